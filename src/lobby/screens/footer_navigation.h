#pragma once
// The footer over the five lobby pages: page 2 is home, 1 friends, 4
// statistics. The selection bar follows the pages as they scroll.
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/scroll_snap.h"

namespace lobby {

inline constexpr int kHomePageIndex = 2;
inline constexpr int kFriendsPageIndex = 1;
inline constexpr int kShopPageIndex = 0;  // where a player short of coins can get some
inline constexpr int kStatisticsPageIndex = 4;
inline constexpr float kFooterSelectionHeight = 235;
inline constexpr float kFooterIconLift = 30;
inline constexpr float kFooterIconScale = 1.2f;
inline constexpr float kFooterIconSeconds = 0.2f;

class FooterNavigation : public engine::Component {
 public:
  const char* TypeName() const override { return "FooterNavigation"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("snap", snap);
    r.Field("btns", btns);
    r.Field("homeTitles", homeTitles);
    r.Field("rtFooterSelection", rtFooterSelection);
  }
  void Start() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  // The pages side by side; its startingPanel is the page shown first.
  engine::Ref<ui::PagedScrollSnap> snap;
  // The footer buttons, one per page, each with its icon as first child.
  std::vector<engine::Ref<engine::Transform>> btns;
  std::vector<engine::Ref<engine::GameObject>> homeTitles;  // one header title per page
  engine::Ref<engine::Transform> rtFooterSelection;
  float marginBtns = 0;  // x distance between two footer buttons
  float multiplier = 0;  // 1 divided by the number of buttons
  int currentPageIndex = kHomePageIndex;
  bool skipPageSound = false;

  // Snaps to home without the page sound.
  void GoToHome();
  // Snaps to a page (also the footer buttons' handler, "GoToPanel(n)").
  void GoToPanel(int index);
  // The page scroll's progress: the bar slides with it.
  void MoveSelectionBar(float transition);
  // A page came to rest in the centre.
  void OnPageCentred(int newPage, int leftPage);
  void ShowPageTitle(int index);

 private:
  engine::Transform* Icon(int page) const;
  int StartingPanel() const { return snap ? snap->startingPanel : kHomePageIndex; }
  int transitionListener_ = 0, indexListener_ = 0;
};

}  // namespace lobby
