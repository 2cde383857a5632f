/*
 * Resolves calls stored as a target and a method name, and checks a scene's stored calls without
 * invoking them. Invoke and the validation walk both go through Receiver, so a call passes
 * validation by the same lookup that later runs it. Errors are appended to the caller's list,
 * which is not cleared first.
 */
#include "platform/ui/event.h"

#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace ui {

engine::Component* PersistentCall::Receiver() const {
  engine::Component* t = target.get();
  if (!t || method.empty()) return nullptr;
  if (t->CallMethod(method, true)) return t;
  // The target has first claim; otherwise the first component in order that accepts the name wins.
  // With components A, B, C and target B, A is asked before C.
  for (const auto& c : t->gameObject()->components())
    if (c.get() != t && c->CallMethod(method, true)) return c.get();
  return nullptr;
}

bool PersistentCall::Invoke() const {
  engine::Component* c = Receiver();
  if (!c) {
    util::LogWarning("persistent call '", method, "' has no receiver on ",
                     target ? target->gameObject()->Path() : std::string("a missing target"));
    return false;
  }
  return c->CallMethod(method);
}

namespace {

void ValidateTree(const engine::GameObject& go, std::vector<PersistentCallOwner::Wired>& wired,
                  std::vector<std::string>& errors) {
  for (const auto& c : go.components()) {
    const auto* owner = dynamic_cast<const PersistentCallOwner*>(c.get());
    if (!owner) continue;
    // One scratch list serves the whole walk; without clearing, the previous owner's calls would
    // be reported again under this one.
    wired.clear();
    owner->ListPersistentCalls(wired);
    for (const auto& w : wired)
      for (size_t i = 0; i < w.calls->size(); ++i) {
        const PersistentCall& call = (*w.calls)[i];
        // Named only in a message: nearly every call is sound.
        const auto where = [&] {
          return go.Path() + " [" + c->TypeName() + "]." + w.event + "[" + std::to_string(i) + "]";
        };
        // Receiver returns null in all three cases, so the earlier tests tell the reasons apart
        // and keep the last message from dereferencing a null target.
        if (!call.target)
          errors.push_back(where() + ": the call to '" + call.method + "' has no target");
        else if (call.method.empty())
          errors.push_back(where() + ": no method named");
        else if (!call.Receiver())
          errors.push_back(where() + ": " + call.target->gameObject()->Path() + " has no method '" + call.method + "'");
      }
  }
  for (const auto& child : go.children()) ValidateTree(*child, wired, errors);
}

}  // namespace

void ValidatePersistentCalls(engine::Scene& scene, std::vector<std::string>& errors) {
  std::vector<PersistentCallOwner::Wired> wired;
  for (engine::GameObject* root : {scene.Root(), scene.PersistentRoot(), scene.PrefabRoot()})
    ValidateTree(*root, wired, errors);
}

}  // namespace ui
