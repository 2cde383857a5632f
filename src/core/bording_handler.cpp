#include "core/bording_handler.h"

#include "platform/engine/scene.h"
#include "platform/storage/preference_store.h"

namespace core {

BordingHandler* BordingHandler::instance = nullptr;

void BordingHandler::Awake() { instance = this; }

void BordingHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int BordingHandler::GetCardTutorialStep() const { return scene().prefs().GetInt(kCardTutorialStepKey, 0); }
void BordingHandler::SetCardTutorialStep(int step) { scene().prefs().SetInt(kCardTutorialStepKey, step); }
void BordingHandler::UpdateCardTutorialLayers(GameStatus) {}
void BordingHandler::ShowTutorialPopup(const std::string&, const std::string&, bool, const std::string&) {}
void BordingHandler::MoveTutorialPopup(float, float) {}
void BordingHandler::ShowHandPointers(const std::vector<engine::Vec3>&) {}
int BordingHandler::GetDiceTutorialStep() const { return scene().prefs().GetInt(kDiceTutorialStepKey, 0); }
void BordingHandler::SetDiceTutorialStep(int step) { scene().prefs().SetInt(kDiceTutorialStepKey, step); }
void BordingHandler::UpdateDiceTutorialLayers(GameStatus) {}
void BordingHandler::HideTutorialPopup() {}
void BordingHandler::HideHandPointers() {}
bool BordingHandler::GetDoubleEyeTipSeen() const { return false; }
bool BordingHandler::GetSingleEyeTipSeen() const { return false; }
void BordingHandler::CardDoubleOkClick() {}
void BordingHandler::CardSingleOkClick() {}

}  // namespace core
