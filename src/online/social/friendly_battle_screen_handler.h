#pragma once
#include <string>

#include "online/messages/socket_receive_data.h"
#include "platform/engine/game_object.h"

namespace online {

// Friendly battles: the invite to a friend and the answer to one.
// Operations other subsystems call are virtual so tests can observe them.
class FriendlyBattleScreenHandler : public engine::Component {
 public:
  static FriendlyBattleScreenHandler* instance;
  const char* TypeName() const override { return "FriendlyBattleScreenHandler"; }
  void Reflect(engine::Reflector& r) override { r.Field("sentScreen", sentScreen); }
  void Awake() override;
  void OnDestroy() override;

  // The invite-sent screen.
  engine::Ref<engine::GameObject> sentScreen;

  // A friend's invite arrived.
  virtual void OnBattleRequestReceived(const FriendBattleReqReceiveData& invite);
  // The server reports the invited friend unavailable.
  virtual void OnBattleRequestError(const std::string& message);
  virtual void HideReceivePopup();
  virtual void ReturnToHome();
};

}  // namespace online
