/*
 * Supplies the wall and monotonic clocks and turns DateTime values into UTC text and back.
 * ParseDateTime walks one position through the text: Digits and Expect move it only when they
 * match, so the first mismatch ends the parse with the caller's value untouched. The parsed local
 * time less its offset gives UTC, which is range-checked before it is stored.
 */
#include "core/player_data/date_time.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace core {

namespace {

class SystemClock final : public DeviceClock {
 public:
  DateTime UtcNow() const override { return std::chrono::system_clock::now(); }
  double MonotonicSeconds() const override {
    using Seconds = std::chrono::duration<double>;
    // The steady clock's starting point is unspecified, so only the difference of two readings
    // means anything.
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t width, int& out) {
  if (pos + width > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < width; ++i) {
    const char c = s[pos + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  pos += width;
  out = v;
  return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

DeviceClock& SystemDeviceClock() {
  static SystemClock clock;
  return clock;
}

std::string FormatDateTime(DateTime t) {
  using namespace std::chrono;
  // Flooring, unlike a truncating cast, also rounds times before 1970 down: 0.4 ms before the
  // epoch becomes 23:59:59.999 of 1969-12-31, not a negative time of day.
  const auto ms = floor<milliseconds>(t);
  const auto day = floor<days>(ms);
  const year_month_day ymd{day};
  const hh_mm_ss hms{ms - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()),
                static_cast<int>(hms.subseconds().count()));
  return buf;
}

bool ParseDateTime(std::string_view s, DateTime& out) {
  using namespace std::chrono;
  size_t pos = 0;
  int y = 0, mo = 0, d = 0;
  if (!Digits(s, pos, 4, y) || !Expect(s, pos, '-') || !Digits(s, pos, 2, mo) ||
      !Expect(s, pos, '-') || !Digits(s, pos, 2, d)) {
    return false;
  }
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The chrono types hold impossible dates such as 2023-02-30 without complaint; ok() turns them
  // away.
  if (!ymd.ok()) return false;

  int h = 0, mi = 0, sec = 0;
  microseconds fraction{0};
  minutes offset{0};
  // A date alone skips this block and means midnight UTC; an offset is read only after a time.
  if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
    ++pos;
    if (!Digits(s, pos, 2, h) || !Expect(s, pos, ':') || !Digits(s, pos, 2, mi)) return false;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!Digits(s, pos, 2, sec)) return false;
      if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        const size_t start = pos;
        // Counted in microseconds, each digit weighs a tenth of the one before: .789 gives 700000
        // + 80000 + 9000. From the seventh digit on scale is 0, so further digits are accepted but
        // dropped.
        long long scale = 100000;
        long long us = 0;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
          us += (s[pos] - '0') * scale;
          scale /= 10;
          ++pos;
        }
        if (pos == start) return false;
        fraction = microseconds{us};
      }
    }
    if (h > 23 || mi > 59 || sec > 59) return false;
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
      ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
      const int sign = s[pos] == '-' ? -1 : 1;
      ++pos;
      int oh = 0, om = 0;
      if (!Digits(s, pos, 2, oh)) return false;
      if (pos < s.size() && s[pos] == ':') ++pos;
      if (!Digits(s, pos, 2, om) || oh > 23 || om > 59) return false;
      // +05:30 gives 330 minutes; taken off below, 12:00+05:30 becomes 06:30 UTC.
      offset = minutes{sign * (oh * 60 + om)};
    }
  }
  if (pos != s.size()) return false;

  // Worked out in microseconds, which hold every four-digit year; the clock's own
  // duration (nanoseconds here) spans only about 1678 to 2261, and a date past that
  // would wrap to a wrong one.
  const auto local = sys_days{ymd} + hours{h} + minutes{mi} + seconds{sec} + fraction;
  const microseconds since = (local - offset).time_since_epoch();
  using Limits = std::numeric_limits<system_clock::duration::rep>;
  // Casting the limits to microseconds truncates toward zero, so both lie inside the clock's range
  // and the cast back cannot overflow.
  const auto earliest = duration_cast<microseconds>(system_clock::duration{Limits::min()});
  const auto latest = duration_cast<microseconds>(system_clock::duration{Limits::max()});
  if (since < earliest || since > latest) return false;
  out = system_clock::time_point{duration_cast<system_clock::duration>(since)};
  return true;
}

}  // namespace core
