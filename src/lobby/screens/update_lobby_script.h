#pragma once
// The stake-table carousel of a table selection screen: it opens on the card
// the balance affords, and its arrows step one card at a time.
#include <string_view>
#include <vector>

#include "core/widgets/small_widgets.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/scroll_snap.h"

namespace lobby {

inline constexpr float kCarouselStepSeconds = 0.2f;
inline constexpr float kCarouselAutoScrollDelay = 0.02f;

// The card the balance opens the carousel on: below 1500 the first, then at
// 1500, 4000, 15000, 40000, 150000 and 350000 one card on.
int CarouselCardForBalance(int balance);

class UpdateLobbyScript : public engine::Component {
 public:
  const char* TypeName() const override { return "UpdateLobbyScript"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("tableScroller", tableScroller);
    r.Field("elements", elements);
    r.Field("nextObj", nextObj);
    r.Field("prevObj", prevObj);
    r.Field("allInfoAnims", allInfoAnims);
    r.Field("arrowImage", arrowImage);
  }
  void OnEnable() override;
  bool CallMethod(std::string_view name, bool dryRun = false) override;

  engine::Ref<ui::SnappingCarousel> tableScroller;
  std::vector<engine::Ref<engine::GameObject>> elements;  // the table cards, in table order
  engine::Ref<engine::GameObject> nextObj, prevObj;
  std::vector<engine::Ref<core::LobbyInfoAnim>> allInfoAnims;
  engine::Ref<ui::Image> arrowImage;  // optional: tinted like the centred card
  engine::Ref<engine::GameObject> selectedElement;
  bool isScrolling = false;

  void ScrollToNext();
  void ScrollToPrevious();
  void ScrollCompleteCallback();

 private:
  engine::Routine LobbyAutoScrollRoutine();
  void ScrollBy(int steps);
  void TintArrowLike(engine::GameObject* card);
  void FlipInfoPanelsBack();
};

}  // namespace lobby
