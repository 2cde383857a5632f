#pragma once
#include <string>

#include "platform/engine/game_object.h"

namespace engine {

// Sorting layers in drawing order; world sprites and canvases share them.
int SortingLayerIndex(const std::string& name);

// A world sprite: a named sprite definition drawn size world units wide.
class SpriteRenderer final : public Component {
 public:
  const char* TypeName() const override { return "SpriteRenderer"; }
  void Reflect(Reflector& r) override {
    r.Field("sprite", sprite);
    r.Field("color", color);
    r.Field("size", size);
    r.Field("sortingLayer", sortingLayer);
    r.Field("sortingOrder", sortingOrder);
  }
  std::string sprite;
  Color color = Color::White();
  Vec2 size{1, 1};
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
};

// Text in the world (the numbers on dice cells, labels on the board).
class TextMesh final : public Component {
 public:
  const char* TypeName() const override { return "TextMesh"; }
  void Reflect(Reflector& r) override {
    r.Field("text", text);
    r.Field("color", color);
    r.Field("height", height);
    r.Field("bold", bold);
    r.Field("sortingLayer", sortingLayer);
    r.Field("sortingOrder", sortingOrder);
  }
  std::string text;
  Color color = Color::White();
  float height = 0.5f;  // world units
  bool bold = false;
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
};

}  // namespace engine
