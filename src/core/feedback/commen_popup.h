#pragma once
// The one generic popup, with one or two buttons. Which popup is showing is
// told by its title: every kind that code must recognise has its own title.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"

namespace core {

// Titles of the popups that code recognises; each is distinct.
inline constexpr std::string_view kLeaveMatchPopupTitle = "Leave Match?";
inline constexpr std::string_view kAccountBlockedPopupTitle = "Account Blocked";
inline constexpr std::string_view kSocketAccountBlockedPopupTitle = "Account Suspended";
inline constexpr std::string_view kSignedInElsewherePopupTitle = "Signed In Elsewhere";
inline constexpr std::string_view kAccountLinkErrorPopupTitle = "Link Failed";
inline constexpr std::string_view kNoAdsPopupTitle = "Ads Removed";
inline constexpr std::string_view kDeleteAccountPopupTitle = "Delete Account?";
inline constexpr std::string_view kFreeCoinsPopupTitle = "Free Coins";
inline constexpr std::string_view kSignOutPopupTitle = "Sign Out?";
inline constexpr std::string_view kQuitAppPopupTitle = "Quit Game?";

inline constexpr float kPopupWidth = 900;

class CommenPopup : public engine::Component {
 public:
  static CommenPopup* Instance;
  const char* TypeName() const override { return "CommenPopup"; }
  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  engine::Ref<engine::GameObject> popUp;
  engine::Ref<engine::Transform> popupRt;
  engine::Ref<ui::Text> titleText;
  engine::Ref<ui::Text> descriptionText;
  engine::Ref<engine::GameObject> singleButtonPanel;
  engine::Ref<ui::Button> singleButton;
  engine::Ref<ui::Text> singleButtonText;
  engine::Ref<engine::GameObject> doubleButtonPanel;
  engine::Ref<ui::Button> positiveButton;
  engine::Ref<ui::Button> negativeButton;
  engine::Ref<ui::Text> positiveButtonText;
  engine::Ref<ui::Text> negativeButtonText;
  engine::Ref<engine::GameObject> dpButtonPanel;

  using Action = std::function<void()>;

  // A popup shown while another shows replaces it, except the blocked-account
  // popup, which nothing but the sign-out warning replaces or closes.
  void ShowMessage(std::string_view title, std::string_view description, float height,
                   std::string_view buttonLabel, Action action);
  void ShowConfirm(std::string_view title, std::string_view description, float height,
                   std::string_view positiveLabel, std::string_view negativeLabel,
                   Action positiveAction, Action negativeAction);
  void HidePopup();

  bool IsLeaveMatchPopupOpen() const;
  // The blocked-account popup, the two socket account notices, the
  // account-link error or the no-ads confirmation.
  bool IsServerNoticeOpen() const;
  // The blocked-account popup or one of the two socket account notices.
  bool IsAccountLockPopupOpen() const;
  bool IsSocketAccountPopupOpen() const;
  bool IsDeleteAccountPopupOpen() const;
  bool IsFreeCoinsPopupOpen() const;
  bool IsSignOutPopupOpen() const;
  bool IsQuitAppPopupOpen() const;
  bool IsAccountLinkErrorPopupOpen() const;
  // False only while the blocked-account popup shows.
  bool CanClose() const;

 private:
  bool ShowingTitle(std::string_view title) const;
  // Opens the popup with its texts and the wanted button panel; false when
  // the blocked-account popup holds the screen.
  bool Open(std::string_view title, std::string_view description, float height,
            engine::GameObject* buttonPanel);
  void Bind(ui::Button* button, Action action);
  int shownCount_ = 0;
};

}  // namespace core
