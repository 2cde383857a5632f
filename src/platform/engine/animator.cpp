#include "platform/engine/animator.h"

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace engine {

AnimatorLibrary& AnimatorLibrary::Global() {
  static AnimatorLibrary lib;
  return lib;
}

bool AnimatorLibrary::Load(const nlohmann::json& doc, std::string* error) {
  if (!doc.is_object()) {
    if (error) *error = "animator definitions must be an object";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& d = it.value();
    AnimatorDefinition def;
    def.defaultState = d.value("default", std::string());
    for (const auto& s : d.value("states", nlohmann::json::array())) {
      AnimatorState st;
      st.name = s.value("name", std::string());
      st.effect = s.value("effect", std::string());
      st.period = s.value("period", 1.0f);
      st.amount = s.value("amount", 0.1f);
      st.loop = s.value("loop", true);
      st.next = s.value("next", std::string());
      def.states.push_back(st);
    }
    for (auto& [k, v] : d.value("triggers", nlohmann::json::object()).items()) def.triggers[k] = v.get<std::string>();
    for (auto& [k, v] : d.value("bools", nlohmann::json::object()).items())
      def.bools[k] = {v.at(0).get<std::string>(), v.at(1).get<std::string>()};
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
  const float period = st->period > 0 ? st->period : 1;
  if (!st->loop && stateTime_ >= period) {
    if (!st->next.empty()) Play(st->next);
    return;
  }
  const float phase = std::fmod(stateTime_, period) / period;
  const float wave = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
  if (st->effect == "pulse") scale_ = 1 + st->amount * wave;
  else if (st->effect == "blink") alpha_ = 1 - st->amount * wave;
  else if (st->effect == "spin") rotation_ = st->amount * stateTime_;
  else if (st->effect == "bob") offsetY_ = st->amount * wave;
  else if (st->effect == "fade") alpha_ = 1 - phase;
  else if (st->effect == "pop") scale_ = 1 + st->amount * std::sin(phase * 3.14159265f);
}

}  // namespace engine
