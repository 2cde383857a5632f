#pragma once
// A stand-in for an animation state machine: named states, triggers and
// bools that move between them, and per-state visible effects (pulse, blink,
// spin, bob, fade) read from the animator definitions in assets.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"

namespace engine {

struct AnimatorState {
  std::string name;
  std::string effect;  // "", "pulse", "blink", "spin", "bob", "fade", "pop"
  float period = 1;    // seconds per cycle
  float amount = 0.1f; // scale change, alpha depth, degrees/s or world bob height
  bool loop = true;
  std::string next;    // state entered when a non-looping state ends
};

struct AnimatorDefinition {
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::map<std::string, std::string> triggers;            // trigger -> state
  std::map<std::string, std::pair<std::string, std::string>> bools;  // bool -> (state when true, when false)
};

class AnimatorLibrary {
 public:
  static AnimatorLibrary& Global();
  // {"name": {"default": "...", "states": [...], "triggers": {...}, "bools": {...}}}
  bool Load(const nlohmann::json& doc, std::string* error);
  const AnimatorDefinition* Find(const std::string& name) const;
  void Add(const std::string& name, AnimatorDefinition def) { defs_[name] = std::move(def); }

 private:
  std::map<std::string, AnimatorDefinition> defs_;
};

class Animator final : public Component {
 public:
  const char* TypeName() const override { return "Animator"; }
  void Reflect(Reflector& r) override { r.Field("controller", controller); }
  void OnEnable() override;
  void Update() override;

  std::string controller;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string&) {}
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void Play(const std::string& state);
  const std::string& CurrentState() const { return state_; }
  int ClipCount() const;
  // The effect's contribution this frame, read by the drawing walk.
  float EffectScale() const { return scale_; }
  float EffectAlpha() const { return alpha_; }
  float EffectRotation() const { return rotation_; }
  float EffectOffsetY() const { return offsetY_; }

 private:
  const AnimatorDefinition* Def() const;
  std::string state_;
  float stateTime_ = 0;
  std::map<std::string, bool> bools_;
  float scale_ = 1, alpha_ = 1, rotation_ = 0, offsetY_ = 0;
};

}  // namespace engine
