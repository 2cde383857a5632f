#pragma once
// Loads a scene directory: prefabs from DIR/prefabs/*.json, then the scene
// files DIR/*.json in name order. Every problem (unknown type or field, bad
// value, unresolved reference, failed validation) is collected with its file
// and object path, so one run reports them all.
//
// A scene file:
//   { "parent": "/Canvas",            optional: where its objects go
//     "objects": [ OBJECT, ... ] }
// A prefab file holds one OBJECT; it is named after the file.
// OBJECT:
//   { "name": "Cell", "active": true, "layer": 0, "tag": "",
//     "transform": { "position": [x, y, z], "scale": [...], "rotation": [...] },
//     "rect": { "anchorMin": [..], "anchorMax": [..], "pivot": [..],
//               "anchoredPosition": [..], "sizeDelta": [..] },      (a UI object)
//     "components": [ { "type": "Image", "enabled": true, FIELD: VALUE, ... } ],
//     "children": [ OBJECT, ... ] }
// A reference is a path: "/Root/Child" from the scene roots, "./Child" or
// "../Sibling" from the object that holds the field, "." for that object,
// "prefab:name" or "prefab:name/Child" for a prefab, null for none.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/field_io.h"
#include "platform/engine/scene.h"

namespace scene {

using Validator = std::function<void(engine::Scene&, std::vector<std::string>& errors)>;

class SceneLoader {
 public:
  // Checks run after binding, before Awake (the game adds its own rules).
  // They run side by side, so each may only read the scene; each adds to a
  // list of its own, and the lists come out in the order they were added.
  void AddValidator(Validator v) { validators_.push_back(std::move(v)); }

  // Loads into scene. On failure the scene holds what could be built and
  // errors says why; the caller should not run it.
  bool LoadDirectory(engine::Scene& scene, const std::string& dir, std::vector<std::string>& errors);

  // Loads documents already parsed (tests): prefabs by name, then scene files.
  bool LoadDocuments(engine::Scene& scene, const std::vector<std::pair<std::string, nlohmann::json>>& prefabs,
                     const std::vector<std::pair<std::string, nlohmann::json>>& files,
                     std::vector<std::string>& errors);

 private:
  struct Pending {
    engine::PendingRef ref;
    engine::GameObject* owner;
  };
  using Documents = std::vector<std::pair<std::string, engine::JsonView>>;
  bool Load(engine::Scene& scene, const Documents& prefabs, const Documents& files, std::vector<std::string>& errors);
  // The steps of a load, inside the scene's batch.
  void BuildPrefab(engine::Scene& scene, const std::string& name, engine::JsonView doc, std::vector<std::string>& errors);
  void BuildFile(engine::Scene& scene, const std::string& file, engine::JsonView doc, std::vector<std::string>& errors);
  // Binds the references, runs the validators and ends the batch.
  void Finish(engine::Scene& scene, std::vector<std::string>& errors);
  // givenName, when set, names the object instead of its "name"; parentPath,
  // when set, is the path of parent.
  engine::GameObject* BuildObject(engine::Scene& scene, engine::JsonView spec, engine::GameObject* parent,
                                  const std::string& file, std::vector<std::string>& errors,
                                  const std::string* givenName = nullptr, const std::string* parentPath = nullptr);
  void BindAll(engine::Scene& scene, std::vector<std::string>& errors);
  void Validate(engine::Scene& scene, std::vector<std::string>& errors);

  std::vector<Pending> pending_;
  std::vector<Validator> validators_;
};

// Resolves a reference path from the object that holds the field.
engine::GameObject* ResolvePath(engine::Scene& scene, engine::GameObject* owner, const std::string& path);

// Registers the engine's and the UI's own component types.
void RegisterPlatformComponents();

}  // namespace scene
