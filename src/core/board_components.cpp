/*
 * Enters the component types of the board, the match, the tutorial overlay, the cards and the
 * small widgets in the engine's global component registry, all in one call that keeps no state of
 * its own.
 */
#include "core/game_components.h"

#include "core/board/bord_card.h"
#include "core/board/game_board.h"
#include "core/emot_manager.h"
#include "core/match/game_manager.h"
#include "core/bording_handler.h"
#include "core/board_grid_builder.h"
#include "core/camera_grid_fit.h"
#include "core/cards/card_face_view.h"
#include "core/cards/card_value_table.h"
#include "core/widgets/small_widgets.h"
#include "platform/engine/scene.h"

namespace core {

// Each type is passed as a template argument, so a new component needs its header included above
// as well as a line here.
void RegisterBoardComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<BordCard>();
  r.Register<GameBoard>();
  r.Register<GameManager>();
  r.Register<EmotManager>();
  r.Register<BordingHandler>();
  r.Register<CameraGridFit>();
  r.Register<BoardGridBuilder>();
  r.Register<CardValueTable>();
  r.Register<CardFaceView>();
  r.Register<PlayerCardDataScript>();
  r.Register<AnimLobbyScript>();
  r.Register<SpinnerRotator>();
  r.Register<ShineRotateScript>();
  r.Register<DotsTextAnimator>();
  r.Register<ConnectingTextAnimator>();
  r.Register<LobbyInfoAnim>();
  r.Register<PasswordFieldToggle>();
  r.Register<EmptyBehaviour>();
  r.Register<ScaleAnimScript>();
  r.Register<RematchTimerScript>();
}

}  // namespace core
