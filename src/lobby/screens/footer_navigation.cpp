#include "lobby/screens/footer_navigation.h"

#include <charconv>

#include "core/feedback/sound_manager.h"
#include "lobby/progression/statistic_screen_script.h"
#include "lobby/screens/ui_manager.h"
#include "online/social/friend_panel_handler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/util/log.h"

namespace lobby {

namespace {

// "GoToPanel(3)" -> 3; -1 when the name is not a page button.
int PanelArgument(std::string_view name) {
  constexpr std::string_view kPrefix = "GoToPanel(";
  if (!name.starts_with(kPrefix) || !name.ends_with(")")) return -1;
  const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1);
  int value = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

}  // namespace

bool FooterNavigation::CallMethod(std::string_view name, bool dryRun) {
  const int page = PanelArgument(name);
  if (page < 0 || page >= static_cast<int>(btns.size())) return false;
  if (!dryRun) GoToPanel(page);
  return true;
}

void FooterNavigation::Start() {
  const int start = StartingPanel();
  const int count = static_cast<int>(btns.size());
  multiplier = count > 0 ? 1.0f / static_cast<float>(count) : 0;
  if (count >= 2 && btns[0] && btns[1]) marginBtns = btns[1]->anchoredPosition.x - btns[0]->anchoredPosition.x;
  if (rtFooterSelection && start >= 0 && start < count && btns[start]) {
    rtFooterSelection->sizeDelta = {btns[start]->sizeDelta.x, kFooterSelectionHeight};
    // The bar's anchor sits on the first button.
    rtFooterSelection->anchoredPosition = {marginBtns * static_cast<float>(start), 0};
  }
  currentPageIndex = start;
  if (engine::Transform* icon = Icon(start)) {
    icon->anchoredPosition = {0, kFooterIconLift};
    icon->localScale = {kFooterIconScale, kFooterIconScale, 1};
  }
  ShowPageTitle(start);
  if (!snap) return;
  engine::Ref<FooterNavigation> self(this);
  const std::string startName = std::to_string(start);
  transitionListener_ = snap->onTransition.AddListener([self, startName](engine::GameObject* page, float value) {
    if (self && page && page->name == startName) self->MoveSelectionBar(value);
  });
  indexListener_ = snap->onIndexChanged.AddListener([self](int now, int before) {
    if (self) self->OnPageCentred(now, before);
  });
}

void FooterNavigation::OnDestroy() {
  if (!snap) return;
  snap->onTransition.RemoveListener(transitionListener_);
  snap->onIndexChanged.RemoveListener(indexListener_);
}

engine::Transform* FooterNavigation::Icon(int page) const {
  if (page < 0 || page >= static_cast<int>(btns.size()) || !btns[page] || btns[page]->childCount() == 0) return nullptr;
  return btns[page]->GetChild(0);
}

void FooterNavigation::GoToHome() {
  skipPageSound = true;
  GoToPanel(kHomePageIndex);
}

void FooterNavigation::GoToPanel(int index) {
  if (snap) snap->GoToPanel(index);
}

// The transition of the starting page: how far, in pages, it is from the centre.
void FooterNavigation::MoveSelectionBar(float transition) {
  if (!rtFooterSelection) return;
  const engine::Transform* view = snap ? (snap->viewport ? snap->viewport.get() : &snap->transform()) : nullptr;
  const float viewWidth = view ? view->CanvasRect().w : 0;
  const float pages = viewWidth > 0 ? transition / viewWidth : transition;
  rtFooterSelection->anchoredPosition.x =
      marginBtns * static_cast<float>(StartingPanel()) - marginBtns * pages;
}

void FooterNavigation::OnPageCentred(int newPage, int leftPage) {
  util::LogInfo("footer page ", newPage, " (from ", leftPage, ")");
  auto& tweens = scene().tweens();
  engine::Transform* newIcon = Icon(newPage);
  engine::Transform* leftIcon = Icon(leftPage);
  if (newIcon) tweens.KillTarget(newIcon);
  if (leftIcon) tweens.KillTarget(leftIcon);
  if (newIcon) {
    newIcon->anchoredPosition = {0, kFooterIconLift};
    engine::DOScale(*newIcon, kFooterIconScale, kFooterIconSeconds);
  }
  if (leftPage == kHomePageIndex)
    if (auto* screens = UiManager::instance) screens->HomePracticeBackClick(false);
  auto* friends = online::FriendPanelHandler::instance;
  if (newPage == kFriendsPageIndex) {
    if (friends) {
      friends->RequestInbox();
      friends->HeaderFriendListBtnClick();
    }
  } else if (newPage != currentPageIndex) {
    if (newPage == kStatisticsPageIndex)
      if (auto* statistics = StatisticScreenScript::instance) statistics->LoadStatistics();
    if ((newPage == kShopPageIndex || newPage == kHomePageIndex) && friends) friends->ShowFriendListPanel();
    if (friends) friends->StopFriendListRefresh();
    if (skipPageSound) {
      skipPageSound = false;
    } else if (auto* sound = core::SoundManager::Instance) {
      sound->PlayPageOpen();
    }
  }
  currentPageIndex = newPage;
  if (leftIcon) {
    leftIcon->anchoredPosition = {0, 0};
    engine::DOScale(*leftIcon, 1, kFooterIconSeconds);
  }
  ShowPageTitle(newPage);
}

void FooterNavigation::ShowPageTitle(int index) {
  for (int i = 0; i < static_cast<int>(homeTitles.size()); ++i)
    if (homeTitles[i]) homeTitles[i]->SetActive(i == index);
}

}  // namespace lobby
