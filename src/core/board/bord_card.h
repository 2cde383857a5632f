#pragma once
// One board cell. Its number is its index in the board's cell list.
#include <string_view>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"

namespace core {

// Every chip object's name contains this text; a board reset destroys the
// cell children that carry it.
inline constexpr std::string_view kChipNameMark = "Puck";

class BordCard : public engine::Component {
 public:
  const char* TypeName() const override { return "BordCard"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("CardIndex", CardIndex);
    r.Field("isUsed", isUsed);
    r.Field("isUsedInSequance", isUsedInSequance);
    r.Field("isColorBlue", isColorBlue);
    r.Field("isJokerPlaced", isJokerPlaced);
    r.Field("coin", coin);
    r.Field("usedByMain", usedByMain);
    r.Field("particleHint", particleHint);
    r.Field("anim", anim);
  }

  // 0 for a free cell, 1 to 104 in card mode (n and n + 52 share a face),
  // the cell's number 2 to 12 in dice mode.
  int CardIndex = 0;
  bool isUsed = false;
  bool isUsedInSequance = false;  // never set on a free cell
  bool isColorBlue = false;       // a legal target of the selected card or roll
  bool isJokerPlaced = false;
  engine::Ref<engine::GameObject> coin;  // the chip on the cell
  int usedByMain = 0;                    // owner code: 0 none, 1 and 2 the two sides
  engine::Ref<engine::GameObject> particleHint;
  engine::Ref<engine::Animator> anim;  // enabled while the cell is a legal target

  int GetOwner() const { return usedByMain; }
  void SetOwner(int owner) { usedByMain = owner; }
  // The cell's sprite renderer, looked up on first use and kept.
  engine::SpriteRenderer* GetSpriteRenderer();
  // The player's tap (core::TapCell).
  void OnMouseDown() override;

 private:
  engine::Ref<engine::SpriteRenderer> spriteRenderer_;
  bool spriteRendererLookedUp_ = false;
};

// One row, column or diagonal: neighbouring cells in order.
struct EachLine {
  std::vector<engine::Ref<BordCard>> line;

  void Reflect(engine::Reflector& r) { r.Field("line", line); }
};

}  // namespace core
