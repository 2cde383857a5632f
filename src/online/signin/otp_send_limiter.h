#pragma once
#include <string>

#include "platform/engine/game_object.h"

namespace online {

// The device's limits on one-time code e-mails, per server-clock day: three
// to one address and six in all. Its counters are stored preferences; a day's
// total keeps its own key, so a new day starts from nothing.
class OtpSendLimiter : public engine::Component {
 public:
  static constexpr int kMaxSendsPerAddress = 3;
  static constexpr int kMaxSendsPerDay = 6;

  const char* TypeName() const override { return "OtpSendLimiter"; }

  int GetTodayOtpSends() const;
  // Resets the address's count when its day stamp is not today.
  bool CanSendOtpTo(const std::string& address);
  // A send the server accepted.
  void RecordOtpSend(const std::string& address);

  // The server-clock day as the keys carry it, "2026-12-30".
  std::string Today() const;
};

}  // namespace online
