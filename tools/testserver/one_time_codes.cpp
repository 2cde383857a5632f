/*
 * Issues and checks one-time codes, held in memory per address. A send passes the day limits, then
 * replaces the address's pending entry; a check removes that entry on a match, on expiry or after
 * too many wrong tries. Send counts are kept apart from the codes, so using up a code gives no
 * send back.
 */
#include "one_time_codes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>

namespace testserver {

namespace {

std::string SixDigits() {
  // Rejection sampling keeps every code equally likely.
  constexpr std::uint32_t kRange = 1000000;
  // Largest multiple of kRange that fits, 4294000000; draws from there up would favour codes
  // 000000 to 967295.
  constexpr std::uint32_t kLimit = UINT32_MAX - UINT32_MAX % kRange;
  std::uint32_t value = 0;
  do {
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
      throw std::runtime_error("no randomness for one-time codes");
    }
  } while (value >= kLimit);
  char text[8];
  std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(value % kRange));
  return text;
}

}  // namespace

std::int64_t OneTimeCodes::DayOf(Time now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() / 86400;
}

int& OneTimeCodes::CountFor(DayCount& counter, std::int64_t day) {
  // The count restarts on the first use in a different day, with no timer.
  if (counter.day != day) counter = {day, 0};
  return counter.count;
}

OneTimeCodes::SendResult OneTimeCodes::Send(const std::string& address, Time now, std::string& code) {
  const std::int64_t day = DayOf(now);
  int& forAddress = CountFor(perAddress_[address], day);
  int& forDay = CountFor(total_, day);
  // Both limits are tested before either count moves, so a refused send costs nothing and the
  // older code stays valid.
  if (forDay >= kMaxSendsPerDay) return SendResult::DailyLimit;
  if (forAddress >= kMaxSendsPerAddressPerDay) return SendResult::AddressLimit;
  ++forAddress;
  ++forDay;
  code = SixDigits();
  pending_[address] = {code, now + kLifetime, 0};
  return SendResult::Sent;
}

OneTimeCodes::CheckResult OneTimeCodes::Check(const std::string& address, const std::string& code, Time now) {
  const auto it = pending_.find(address);
  if (it == pending_.end() || now >= it->second.expires) {
    if (it != pending_.end()) pending_.erase(it);
    return CheckResult::NoCode;
  }
  // Same length first: the compare itself takes the same time for every guess.
  if (code.size() == it->second.code.size() && CRYPTO_memcmp(code.data(), it->second.code.data(), code.size()) == 0) {
    pending_.erase(it);
    return CheckResult::Valid;
  }
  // The fifth wrong try still returns Wrong but erases the code; a sixth gets NoCode, even with
  // the right digits.
  if (++it->second.wrongTries >= kMaxWrongTries) pending_.erase(it);
  return CheckResult::Wrong;
}

std::optional<std::string> OneTimeCodes::Newest(const std::string& address, Time now) const {
  const auto it = pending_.find(address);
  // An expired entry is only hidden here, not erased.
  if (it == pending_.end() || now >= it->second.expires) return std::nullopt;
  return it->second.code;
}

void OneTimeCodes::Reset() {
  pending_.clear();
  perAddress_.clear();
  total_ = {};
}

}  // namespace testserver
