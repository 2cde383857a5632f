#pragma once
// Points in time as the game keeps them: UTC, millisecond texts.
#include <chrono>
#include <string>
#include <string_view>

namespace core {

using DateTime = std::chrono::system_clock::time_point;

// "2024-05-01T12:34:56.789Z": the form the game writes; ParseDateTime reads it back exactly
// to the millisecond.
std::string FormatDateTime(DateTime t);

// Reads an ISO 8601 date-time: a date, optionally followed by 'T' or a space and a time of
// hours and minutes with optional seconds and fraction, then an optional 'Z' or a +hh:mm
// offset. Without an offset the time is taken as UTC. False, leaving `out` alone, for any
// other text.
bool ParseDateTime(std::string_view text, DateTime& out);

// Where the game reads the device's time. The server clock runs on the monotonic reading, so
// a player who sets the device clock does not move it; tests put in a clock they advance.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  // The device's wall clock; the player can change it.
  virtual DateTime UtcNow() const = 0;
  // Seconds that only move forward, whatever happens to the wall clock.
  virtual double MonotonicSeconds() const = 0;
};

// The machine's own clocks.
DeviceClock& SystemDeviceClock();

}  // namespace core
