/*
 * Turns JSON animator definitions into named state machines and plays them on components. Load
 * fills one library shared by the whole program, and an Animator looks its definition up there by
 * controller name at each use, so it keeps no pointer into it. SetTrigger and SetBool only pick a
 * state through Play; Update then advances that state's time and leaves the scale, alpha, rotation
 * and offset that drawing reads.
 */
#include "platform/engine/animator.h"

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace engine {

AnimatorLibrary& AnimatorLibrary::Global() {
  static AnimatorLibrary lib;
  return lib;
}

// Stops at the first bad definition and returns false with the reason in error. Definitions
// handled before it stay stored, and one whose name is already known is replaced.
bool AnimatorLibrary::Load(const nlohmann::json& doc, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (!doc.is_object()) return fail("animator definitions must be an object");
  auto text = [](const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto number = [](const nlohmann::json& o, const char* key, float def) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<float>() : def;
  };
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& d = it.value();
    if (!d.is_object()) return fail(it.key() + ": must be an object");
    AnimatorDefinition def;
    def.defaultState = text(d, "default");
    if (auto states = d.find("states"); states != d.end() && states->is_array()) {
      for (const auto& s : *states) {
        if (!s.is_object()) return fail(it.key() + ": a state must be an object");
        AnimatorState st;
        st.name = text(s, "name");
        st.effect = text(s, "effect");
        st.period = number(s, "period", 1.0f);
        st.amount = number(s, "amount", 0.1f);
        auto loop = s.find("loop");
        // Looping is the default: only an explicit false turns it off.
        st.loop = loop == s.end() || !loop->is_boolean() || loop->get<bool>();
        st.next = text(s, "next");
        def.states.push_back(st);
      }
    }
    if (auto triggers = d.find("triggers"); triggers != d.end() && triggers->is_object())
      for (auto t = triggers->begin(); t != triggers->end(); ++t) {
        if (!t->is_string()) return fail(it.key() + ": trigger " + t.key() + " must name a state");
        def.triggers[t.key()] = t->get<std::string>();
      }
    if (auto bools = d.find("bools"); bools != d.end() && bools->is_object())
      for (auto b = bools->begin(); b != bools->end(); ++b) {
        if (!b->is_array() || b->size() != 2 || !(*b)[0].is_string() || !(*b)[1].is_string())
          return fail(it.key() + ": bool " + b.key() + " must be [state when true, state when false]");
        def.bools[b.key()] = {(*b)[0].get<std::string>(), (*b)[1].get<std::string>()};
      }
    defs_[it.key()] = std::move(def);
  }
  return true;
}

const AnimatorDefinition* AnimatorLibrary::Find(const std::string& name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : &it->second;
}

const AnimatorDefinition* Animator::Def() const { return AnimatorLibrary::Global().Find(controller); }

void Animator::OnEnable() {
  if (const AnimatorDefinition* d = Def()) {
    // A state chosen before enabling is kept; only its clock restarts.
    if (state_.empty()) state_ = d->defaultState;
  } else if (!controller.empty()) {
    util::LogWarning("animator controller '", controller, "' not defined");
  }
  stateTime_ = 0;
}

void Animator::SetTrigger(const std::string& name) {
  if (const AnimatorDefinition* d = Def()) {
    auto it = d->triggers.find(name);
    if (it != d->triggers.end()) Play(it->second);
  }
}

void Animator::SetBool(const std::string& name, bool value) {
  // The value is kept even when the definition has no such bool, so GetBool can still answer for
  // it.
  bools_[name] = value;
  if (const AnimatorDefinition* d = Def()) {
    auto it = d->bools.find(name);
    if (it != d->bools.end()) Play(value ? it->second.first : it->second.second);
  }
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::Play(const std::string& state) {
  state_ = state;
  stateTime_ = 0;
}

int Animator::ClipCount() const {
  const AnimatorDefinition* d = Def();
  return d ? static_cast<int>(d->states.size()) : 0;
}

void Animator::Update() {
  // Effects start neutral each frame, so an unknown controller or state draws unchanged.
  scale_ = 1;
  alpha_ = 1;
  rotation_ = 0;
  offsetY_ = 0;
  const AnimatorDefinition* d = Def();
  if (!d) return;
  const AnimatorState* st = nullptr;
  for (auto& s : d->states)
    if (s.name == state_) st = &s;
  if (!st) return;
  stateTime_ += scene().time().deltaTime;
  // A zero or negative period counts as one second, which keeps the divisions below defined.
  const float period = st->period > 0 ? st->period : 1;
  if (!st->loop && stateTime_ >= period) {
    // The next state shows from the following frame; this frame keeps the neutral values. Without
    // a next state they stay neutral.
    if (!st->next.empty()) Play(st->next);
    return;
  }
  const float phase = std::fmod(stateTime_, period) / period;
  // The wave goes from 0 to 1 and back once per period. A pulse of period 2 and amount 0.1 has
  // phase 0.25, wave 0.5 and scale 1.05 after 0.5 s, then scale 1.1 at 1 s.
  const float wave = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
  if (st->effect == "pulse") scale_ = 1 + st->amount * wave;
  else if (st->effect == "blink") alpha_ = 1 - st->amount * wave;
  else if (st->effect == "spin") rotation_ = st->amount * stateTime_;
  else if (st->effect == "bob") offsetY_ = st->amount * wave;
  else if (st->effect == "fade") alpha_ = 1 - phase;
  else if (st->effect == "pop") scale_ = 1 + st->amount * std::sin(phase * 3.14159265f);
}

}  // namespace engine
