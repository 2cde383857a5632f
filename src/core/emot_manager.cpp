#include "core/emot_manager.h"

namespace core {

EmotManager* EmotManager::instance = nullptr;

void EmotManager::Awake() { instance = this; }

void EmotManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void EmotManager::ResetEmoteHistory() {}
bool EmotManager::IsChatPanelOpen() const { return false; }
void EmotManager::CloseChatPanel() {}
void EmotManager::ShowEmote(const std::string&, const std::string&) {}

}  // namespace core
