#pragma once
// The support form: a message in one of four categories to the game server.
#include <string>
#include <string_view>

#include "lobby/screens/account_texts.h"
#include "platform/engine/game_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"

namespace lobby {

// The categories, in the order the first one that is on wins.
inline constexpr std::string_view kCategoryBug = "Bug";
inline constexpr std::string_view kCategorySupport = "Support";
inline constexpr std::string_view kCategoryImprovement = "Improvement";
// The platform the messages come from: the support mail's platform line.
inline constexpr std::string_view kSupportPlatformText = kMailPlatform;
inline constexpr std::string_view kChooseCategoryToast = "Please choose what your message is about.";
inline constexpr std::string_view kSupportSentToast = "Thank you! Your message has been sent.";
// The message field after a message went out.
inline constexpr std::string_view kSupportResetText = "";

class SupportScreenHandler : public engine::Component {
 public:
  const char* TypeName() const override { return "SupportScreenHandler"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("toggleBug", toggleBug);
    r.Field("toggleSupport", toggleSupport);
    r.Field("toggleImprovement", toggleImprovement);
    r.Field("toggleOther", toggleOther);
    r.Field("messageText", messageText);
  }
  // Every showing starts with no category chosen.
  void OnEnable() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  void SubmitClick();
  void OnSubmitResponse(bool ok, const std::string& text);
  // Also the back key while the form shows.
  void CloseClick();

  // The request body SubmitClick would send, or nothing with the toast
  // that refuses it.
  struct Check {
    std::string body;
    std::string_view refusal;
  };
  Check BuildMessage() const;

  engine::Ref<ui::Toggle> toggleBug, toggleSupport, toggleImprovement, toggleOther;
  engine::Ref<ui::InputField> messageText;

 private:
  void FadeOut();
};

}  // namespace lobby
