#pragma once
// Card numbers and faces. The board and the draw pile use card numbers 1 to
// 104; card n and card n + 52 show the same face, so the face number of a
// card is n, or n - 52 above 52. A number outside those ranges is refused
// with a log line and never indexes a table.
#include <string>
#include <vector>

#include "platform/engine/game_object.h"

namespace core {

inline constexpr int kCardNumberCount = 104;
inline constexpr int kFaceCount = 52;

inline bool IsCardNumber(int n) { return n >= 1 && n <= kCardNumberCount; }
inline bool IsFaceNumber(int f) { return f >= 1 && f <= kFaceCount; }
// The face of card number n; a number outside 1 to 104 stays outside 1 to 52.
inline int FaceOfCard(int n) { return n > kFaceCount ? n - kFaceCount : n; }
// Whether card number n is one of the jacks listed by face number.
bool IsJackOf(int n, const std::vector<int>& jackFaces);

// The face labels, and the suit rule every card view uses.
class CardValueTable : public engine::Component {
 public:
  static CardValueTable* Instance;
  const char* TypeName() const override { return "CardValueTable"; }
  void Reflect(engine::Reflector& r) override { r.Field("CardsValuestring", CardsValuestring); }
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Indexed directly by face number 1 to 52; entry 0 is not read.
  std::vector<std::string> CardsValuestring;

  // Suit group of a card or face number: 0 spades, 1 hearts, 2 diamonds,
  // 3 clubs; -1 (logged) outside 1 to 104.
  static int SuitOf(int cardNumber);
  // The label of a face; null (logged) outside 1 to 52 or past the list.
  const std::string* FaceLabel(int face) const;
};

// What a card view shows for a card: its label and the suit or joker image.
struct CardFace {
  std::string label;
  std::string sprite;
};
// The face of card number n from the value table, the jack lists of the card
// controller, the joker images of the screen controller and the suit images
// of the hand row. False (logged) when n is not a card number or the table
// has no label for it.
bool ResolveCardFace(int n, CardFace& out);

}  // namespace core
