#include "platform/util/log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace util {
namespace {

std::atomic<bool> gEnabled{true};

// Guards the sink and serialises lines, so lines from the network thread and
// the main thread never interleave. A sink must not log itself.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

std::function<void(LogLevel, const std::string&)>& Sink() {
  static std::function<void(LogLevel, const std::string&)> sink;
  return sink;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "[info] ";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
  }
  return "";
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Member names whose values are credentials, compared without case. Exact
// names only: "tokenCount" or "gameCode" are ordinary data and stay visible.
constexpr std::array<std::string_view, 10> kSecretNames = {
    "token",   "access_token", "accesstoken", "refresh_token", "refreshtoken",
    "idtoken", "id_token",     "password",    "secret",        "authorization"};

bool IsSecretName(std::string_view name) {
  for (std::string_view secret : kSecretNames) {
    if (EqualsIgnoreCase(name, secret)) return true;
  }
  return false;
}

// Characters a bearer credential is made of (RFC 6750 b64token).
bool IsTokenChar(char c) {
  return IsWordChar(c) || c == '-' || c == '.' || c == '~' || c == '+' || c == '/' || c == '=';
}

// "Bearer <credential>" anywhere in the text, in any case.
std::string MaskBearer(std::string_view text) {
  constexpr std::string_view kBearer = "bearer";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const bool atWord = (i == 0 || !IsWordChar(text[i - 1])) && text.size() - i > kBearer.size() &&
                        EqualsIgnoreCase(text.substr(i, kBearer.size()), kBearer);
    if (atWord) {
      size_t j = i + kBearer.size();
      size_t k = j;
      while (k < text.size() && IsBlank(text[k])) ++k;
      size_t end = k;
      while (end < text.size() && IsTokenChar(text[end])) ++end;
      if (k > j && end > k) {
        out.append(text.substr(i, k - i));
        out.append("***");
        i = end;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// End of a quoted value that starts at `open` (the opening quote), past the
// closing quote; backslash escapes are skipped.
size_t EndOfQuoted(std::string_view text, size_t open) {
  const char quote = text[open];
  size_t k = open + 1;
  while (k < text.size() && text[k] != quote) {
    k += (text[k] == '\\') ? 2 : 1;
  }
  return k < text.size() ? k + 1 : text.size();
}

// The span of a value starting at `start`, and what replaces it; false when
// there is no scalar value there (nothing, an object or an array).
bool FindValue(std::string_view text, size_t start, bool toEndOfLine, size_t& end,
               std::string_view& replacement) {
  if (start >= text.size()) return false;
  const char c = text[start];
  if (c == '"' || c == '\'') {
    end = EndOfQuoted(text, start);
    replacement = (c == '"') ? "\"***\"" : "'***'";
    return true;
  }
  // A JSON text carried inside a JSON string: its quotes arrive escaped.
  if (c == '\\' && start + 1 < text.size() && text[start + 1] == '"') {
    const size_t close = text.find("\\\"", start + 2);
    end = (close == std::string_view::npos) ? text.size() : close + 2;
    replacement = "\\\"***\\\"";
    return true;
  }
  if (c == '{' || c == '[') return false;
  end = start;
  if (toEndOfLine) {
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  } else {
    constexpr std::string_view kStops = " \t\r\n,&;}])\"'";
    while (end < text.size() && kStops.find(text[end]) == std::string_view::npos) ++end;
  }
  replacement = "***";
  return end > start;
}

// `name: value`, `name=value` and `"name": value` for the credential names.
std::string MaskMembers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!IsWordChar(text[i]) || (i > 0 && IsWordChar(text[i - 1]))) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && IsWordChar(text[j])) ++j;
    const std::string_view name = text.substr(i, j - i);
    out.append(name);
    i = j;
    if (!IsSecretName(name)) continue;

    size_t k = j;
    if (k < text.size() && (text[k] == '"' || text[k] == '\'')) {
      ++k;
    } else if (k + 1 < text.size() && text[k] == '\\' && text[k + 1] == '"') {
      k += 2;
    }
    while (k < text.size() && IsBlank(text[k])) ++k;
    if (k >= text.size() || (text[k] != ':' && text[k] != '=')) continue;
    ++k;
    while (k < text.size() && IsBlank(text[k])) ++k;

    // A header value runs to the end of its line ("Basic abc", "Bearer abc").
    const bool header = EqualsIgnoreCase(name, "authorization");
    size_t end = 0;
    std::string_view replacement;
    if (!FindValue(text, k, header, end, replacement)) continue;
    out.append(text.substr(j, k - j));
    out.append(replacement);
    i = end;
  }
  return out;
}

}  // namespace

void Log::SetEnabled(bool on) { gEnabled.store(on, std::memory_order_relaxed); }

bool Log::Enabled() { return gEnabled.load(std::memory_order_relaxed); }

void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) {
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}

void Log::ResetSink() { SetSink(nullptr); }

void Log::Write(LogLevel level, std::string_view message) {
  const std::string line = Redact(message);
  std::lock_guard lock(SinkMutex());
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
}

std::string Log::Redact(std::string_view text) { return MaskMembers(MaskBearer(text)); }

}  // namespace util
