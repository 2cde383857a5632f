#pragma once
// Lays a grid of cell objects out in the scene from a template. The cells it
// makes are not entered into a board's cell list: that list is configuration.
#include "platform/engine/game_object.h"

namespace core {

class BoardGridBuilder : public engine::Component {
 public:
  const char* TypeName() const override { return "BoardGridBuilder"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("Row", Row);
    r.Field("Column", Column);
    r.Field("cellTemplate", cellTemplate);
    r.Field("horzontaloffset", horzontaloffset);
    r.Field("verticaloffset", verticaloffset);
    r.Field("StartInstPosition", StartInstPosition);
    r.Field("CardsParent", CardsParent);
  }
  void Awake() override;

  int Row = 0;
  int Column = 0;
  engine::Ref<engine::GameObject> cellTemplate;
  engine::Vec3 horzontaloffset;
  engine::Vec3 verticaloffset;
  // Where the next cell goes; after the build it holds the position past the last row.
  engine::Vec3 StartInstPosition;
  engine::Ref<engine::Transform> CardsParent;
};

}  // namespace core
