#pragma once
// E-mail one-time codes: six digits from a CSPRNG, valid ten minutes, used
// once, void after five wrong tries, with the server's own send limits per
// address and per day (the game keeps its own, tighter limits on the device).
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace testserver {

class OneTimeCodes {
 public:
  using Time = std::chrono::system_clock::time_point;

  static constexpr std::chrono::minutes kLifetime{10};
  static constexpr int kMaxWrongTries = 5;
  static constexpr int kMaxSendsPerAddressPerDay = 5;
  static constexpr int kMaxSendsPerDay = 200;

  enum class SendResult { Sent, AddressLimit, DailyLimit };
  enum class CheckResult { Valid, Wrong, NoCode };

  // Makes a new code for the address (the older one is void). `code` is
  // set only when the result is Sent.
  SendResult Send(const std::string& address, Time now, std::string& code);
  // A valid code is used up; a wrong one counts against the code.
  CheckResult Check(const std::string& address, const std::string& code, Time now);
  // The newest live code of an address, for the test control.
  std::optional<std::string> Newest(const std::string& address, Time now) const;
  void Reset();

 private:
  struct Pending {
    std::string code;
    Time expires;
    int wrongTries = 0;
  };
  struct DayCount {
    std::int64_t day = -1;
    int count = 0;
  };
  static std::int64_t DayOf(Time now);
  static int& CountFor(DayCount& counter, std::int64_t day);

  std::map<std::string, Pending> pending_;
  std::map<std::string, DayCount> perAddress_;
  DayCount total_;
};

}  // namespace testserver
