#pragma once
// Pieces of the match screen the card and dice matches draw alike: the
// connection banners, the clock ring of the side to move, the add-friend
// button and the stake table's emblem.
#include <functional>

#include "platform/engine/game_object.h"
#include "platform/ui/graphics.h"

namespace core {

// Where a connection banner rests put away and shown, and how long it slides.
struct BannerSlide {
  engine::Vec2 hidden;
  engine::Vec2 shown;
  float seconds = 0;
};

// Slides banner in or out (or puts it there at once unless animate), first
// hiding other, the opposite banner. An animated slide out ends in onHidden,
// which is expected to deactivate the banner; a banner that is missing does nothing.
void ShowConnectionBanner(engine::Transform* banner, engine::Transform* other, bool show, bool animate,
                          const BannerSlide& slide, std::function<void()> onHidden);

// Deactivates the banner's object, if there is a banner.
void HideBanner(engine::Transform* banner);

// Redraws the ring of the side to move from its clock's time left: green
// and of the main clock when mainPhase, else red and of the extra clock.
void UpdateTurnTimer(ui::Image* playerRing, ui::Image* opponentRing, float time, bool mainPhase);

// The add-friend button (child 0 its send state, child 1 its request-sent
// state): shown ready to send, or hidden.
void ShowAddFriendButton(engine::GameObject* button, bool show);
// The add-friend button after a request went out: shown, sent, no longer tappable.
void ShowFriendRequestSent(engine::GameObject* button);

// The stake table's emblem for a new match: hidden for practice and an
// unknown table; a known table shows it and adds xp to the pending experience.
void ShowTableEmblem(ui::Image* emblem, bool practice, int xp);

}  // namespace core
