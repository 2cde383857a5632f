#pragma once
// The engine log. One switch turns it on or off (the match state sets it at
// start). Lines pass through Redact() so that a credential that slips into a
// message (an authorisation header, a token member) never reaches the output.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace util {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void SetEnabled(bool on);
  static bool Enabled();
  // Where lines go; default stderr. Tests capture them.
  static void SetSink(std::function<void(LogLevel, const std::string&)> sink);
  static void ResetSink();
  static void Write(LogLevel level, std::string_view message);
  // Masks bearer tokens, authorisation headers and members named like
  // credentials ("token", "access_token", "password", ...).
  static std::string Redact(std::string_view text);
};

namespace detail {
template <typename... Args>
std::string Concat(Args&&... args) {
  std::ostringstream s;
  (s << ... << std::forward<Args>(args));
  return s.str();
}
}  // namespace detail

template <typename... Args>
void LogInfo(Args&&... args) {
  if (Log::Enabled()) Log::Write(LogLevel::Info, detail::Concat(std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarning(Args&&... args) {
  if (Log::Enabled()) Log::Write(LogLevel::Warning, detail::Concat(std::forward<Args>(args)...));
}
// Errors are written even with the log off: they are what a maintainer needs.
template <typename... Args>
void LogError(Args&&... args) {
  Log::Write(LogLevel::Error, detail::Concat(std::forward<Args>(args)...));
}

}  // namespace util
