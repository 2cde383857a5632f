#pragma once
// Reading sprite definitions: colours (hex, palette names, "@alpha") and
// shapes, each checked with a message naming where the fault is.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/render/sdl/sprite_shape.h"

namespace render {

class DefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void FailDefinition(const std::string& where, const std::string& what);

class Parser {
 public:
  explicit Parser(const Palette& palette) : palette_(palette) {}

  Color ParseColor(const nlohmann::json& v, const std::string& where) const;
  Shape ParseShape(const nlohmann::json& o, const std::string& where) const;

 private:
  static double Num(const nlohmann::json& o, const char* key, const std::string& where, std::optional<double> def = {});
  static void ReadCentre(const nlohmann::json& o, Shape& s, const std::string& where);
  static std::vector<std::array<double, 2>> ParsePoints(const nlohmann::json& o, const std::string& where);
  static std::vector<PathOp> ParsePathData(const std::string& d, const std::string& where);

  const Palette& palette_;
};

}  // namespace render
