/*
 * Maps card numbers to faces, suits and labels, and gathers what a card view shows.
 * ResolveCardFace takes the label from the scene's table and the sprite from the running card
 * match.
 */
#include "core/cards/card_value_table.h"

#include <algorithm>

#include "core/match/game_manager.h"
#include "platform/util/log.h"

namespace core {

CardValueTable* CardValueTable::Instance = nullptr;

namespace {
constexpr int kFacesPerSuit = 13;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

// With 11 in the list, card 63 also matches, since 63 - 52 = 11.
bool IsJackOf(int n, const std::vector<int>& jackFaces) {
  return Contains(jackFaces, n) || (n > kFaceCount && Contains(jackFaces, n - kFaceCount));
}

int CardValueTable::SuitOf(int cardNumber) {
  if (!IsCardNumber(cardNumber)) {
    util::LogWarning("CardValueTable: no suit for card number ", cardNumber);
    return -1;
  }
  // Card 66 has face 14, and (14 - 1) / 13 gives suit 1.
  return (FaceOfCard(cardNumber) - 1) / kFacesPerSuit;
}

const std::string* CardValueTable::FaceLabel(int face) const {
  if (!IsFaceNumber(face) || face >= static_cast<int>(CardsValuestring.size())) {
    util::LogWarning("CardValueTable: no label for face ", face);
    return nullptr;
  }
  // Points into the list, so it must not be kept across a change to it.
  return &CardsValuestring[static_cast<size_t>(face)];
}

bool ResolveCardFace(int n, CardFace& out) {
  if (!IsCardNumber(n)) {
    util::LogWarning("card face: ", n, " is not a card number");
    return false;
  }
  const CardValueTable* table = CardValueTable::Instance;
  if (!table) {
    util::LogError("card face: no card value table in the scene");
    return false;
  }
  const int face = FaceOfCard(n);
  const std::string* label = table->FaceLabel(face);
  if (!label) return false;
  out.label = *label;
  // Clears a reused out; without a card match the sprite stays empty.
  out.sprite.clear();
  // The card mode knows its jacks and the hand row's suit sprites.
  const GameManager* match = GameManager::instance;
  if (const CardMatchMode* cards = match ? match->CardMode() : nullptr) out.sprite = cards->FaceSprite(face);
  return true;
}

}  // namespace core
