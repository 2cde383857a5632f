#pragma once
// Small display components placed on screens. Each is driven only by its own
// configuration, by being enabled or disabled, by the frame loop or by a
// button; none carries game state.
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/input_field.h"

namespace core {

// The dot texts the waiting animations cycle through.
inline constexpr const char* kDotTexts[] = {".", "..", "..."};
// The fourth text of the connecting animation.
inline constexpr const char* kConnectingLastText = "....";

// Rises 300 units into place while fading in, whenever it is enabled.
class AnimLobbyScript : public engine::Component {
 public:
  const char* TypeName() const override { return "AnimLobbyScript"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("rt", rt);
    r.Field("cg", cg);
    r.Field("targetVector", targetVector);
    r.Field("duration", duration);
  }
  void OnEnable() override;

  engine::Ref<engine::Transform> rt;
  engine::Ref<ui::CanvasGroup> cg;
  engine::Vec2 targetVector;  // anchored position
  float duration = 0.3f;
};

// Turns its object about z by speed degrees a second.
class SpinnerRotator : public engine::Component {
 public:
  const char* TypeName() const override { return "SpinnerRotator"; }
  void Reflect(engine::Reflector& r) override { r.Field("speed", speed); }
  void Update() override;
  float speed = 300;
};

class ShineRotateScript : public engine::Component {
 public:
  const char* TypeName() const override { return "ShineRotateScript"; }
  void Reflect(engine::Reflector& r) override { r.Field("speed", speed); }
  void Update() override;
  float speed = 30;
};

// Cycles its own text through the empty text and the three dot texts.
class DotsTextAnimator : public engine::Component {
 public:
  const char* TypeName() const override { return "DotsTextAnimator"; }
  void Reflect(engine::Reflector& r) override { r.Field("waitTime", waitTime); }
  void OnEnable() override;
  void OnDisable() override;
  float waitTime = 0.4f;

 private:
  engine::Routine Cycle();
  engine::Ref<ui::Text> text_;
  engine::RoutineHandle routine_;
};

// Cycles a text through the three dot texts and a fourth, then starts over.
class ConnectingTextAnimator : public engine::Component {
 public:
  const char* TypeName() const override { return "ConnectingTextAnimator"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("connectingText", connectingText);
    r.Field("animationTime", animationTime);
  }
  void OnEnable() override;
  void OnDisable() override;
  engine::Ref<ui::Text> connectingText;
  float animationTime = 0.1f;

 private:
  void Restart();
  engine::Routine Cycle();
  engine::RoutineHandle routine_;
};

// A stake-table card that flips to its info panel and back.
class LobbyInfoAnim : public engine::Component {
 public:
  const char* TypeName() const override { return "LobbyInfoAnim"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("rtMain", rtMain);
    r.Field("rtInfo", rtInfo);
    r.Field("isInfoEnable", isInfoEnable);
  }
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  engine::Ref<engine::Transform> rtMain;
  engine::Ref<engine::Transform> rtInfo;
  bool isInfoEnable = false;

  void EnableInfoPanel();
  void DisableInfoPanel();
};

// Shows or hides the typed password of a field.
class PasswordFieldToggle : public engine::Component {
 public:
  const char* TypeName() const override { return "PasswordFieldToggle"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("inputField", inputField);
    r.Field("isPassword", isPassword);
    r.Field("lockImage", lockImage);
  }
  void OnEnable() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  engine::Ref<ui::InputField> inputField;
  bool isPassword = true;
  engine::Ref<ui::Image> lockImage;  // configured, not used

  void ShowPassword();

 private:
  void RefreshField();
};

// Holds nothing and does nothing: a marker for objects found by type.
class EmptyBehaviour : public engine::Component {
 public:
  const char* TypeName() const override { return "EmptyBehaviour"; }
};

// Pulses its scale between two values without end while enabled.
class ScaleAnimScript : public engine::Component {
 public:
  const char* TypeName() const override { return "ScaleAnimScript"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("startScale", startScale);
    r.Field("targetScale", targetScale);
    r.Field("timeDuration", timeDuration);
    r.Field("easeType", easeType);
    r.Field("isLoop", isLoop);
  }
  void OnEnable() override;
  void OnDisable() override;

  engine::Vec3 startScale{1, 1, 1};
  engine::Vec3 targetScale{1.1f, 1.1f, 1.1f};
  float timeDuration = 0.5f;
  std::string easeType = "InOutSine";  // a tween easing by name
  bool isLoop = true;                   // configured, not read: it always loops

 private:
  engine::TweenPtr tween_;
};

// The countdown on a rematch request panel; when it runs out, a received
// request is declined.
class RematchTimerScript : public engine::Component {
 public:
  // Role texts of the two request panels.
  static constexpr const char* kReceivedRole = "received";
  static constexpr const char* kSentRole = "sent";
  static constexpr const char* kRequestText = "Rematch?";
  static constexpr const char* kDeclineText = "No, thanks";
  static constexpr const char* kTimeoutText = "The rematch request timed out";
  static constexpr const char* kEndText = "0";

  const char* TypeName() const override { return "RematchTimerScript"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("fillImage", fillImage);
    r.Field("timerText", timerText);
    r.Field("maxTime", maxTime);
    r.Field("dummyTime", dummyTime);
    r.Field("str", str);
  }
  void OnEnable() override;
  void Update() override;

  engine::Ref<ui::Image> fillImage;
  engine::Ref<ui::Text> timerText;
  float maxTime = 10;
  float dummyTime = 0;
  std::string str;  // its role

 private:
  void RunOut();
};

}  // namespace core
