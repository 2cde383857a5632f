#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/animator.h"
#include "platform/engine/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/field_io.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/services/sign_in.h"
#include "platform/services/store.h"

namespace ui {
void RegisterUiComponents();
}

namespace scene {

namespace fs = std::filesystem;
using nlohmann::json;

void RegisterPlatformComponents() {
  auto& r = engine::ComponentRegistry::Global();
  r.Register<engine::Camera>();
  r.Register<engine::SpriteRenderer>();
  r.Register<engine::TextMesh>();
  r.Register<engine::Animator>();
  r.Register<engine::ParticleSystem>();
  r.Register<engine::AudioSource>();
  r.Register<engine::CircleCollider2D>();
  r.Register<services::StoreSheet>();
  ui::RegisterUiComponents();
  services::RegisterServiceComponents();
}

engine::GameObject* ResolvePath(engine::Scene& scene, engine::GameObject* owner, const std::string& path) {
  if (path.starts_with("prefab:") || path.starts_with('/')) return scene.FindByPath(path);
  if (path == ".") return owner;
  engine::GameObject* cur = owner;
  std::string_view rest = path;
  while (cur && !rest.empty()) {
    if (rest.starts_with("./")) {
      rest.remove_prefix(2);
    } else if (rest.starts_with("../")) {
      cur = cur->parent();
      rest.remove_prefix(3);
    } else if (rest == "..") {
      return cur->parent();
    } else {
      break;
    }
  }
  if (!cur) return nullptr;
  if (cur == owner && !path.starts_with('.')) return scene.FindByPath(path);
  return rest.empty() ? cur : cur->FindChild(rest);
}

namespace {

bool ReadFile(const fs::path& p, json& out, std::vector<std::string>& errors) {
  std::ifstream in(p);
  if (!in) {
    errors.push_back(p.string() + ": cannot be read");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = json::parse(ss.str(), nullptr, false, true);
  if (out.is_discarded()) {
    errors.push_back(p.string() + ": not valid JSON");
    return false;
  }
  return true;
}

const std::vector<std::string> kObjectKeys = {"name", "active", "layer", "tag", "transform", "rect", "components", "children"};

}  // namespace

engine::GameObject* SceneLoader::BuildObject(engine::Scene& scene, const json& spec, engine::GameObject* parent,
                                             const std::string& file, std::vector<std::string>& errors) {
  if (!spec.is_object()) {
    errors.push_back(file + ": an object must be a JSON object");
    return nullptr;
  }
  const auto named = spec.find("name");
  const bool nameIsText = named == spec.end() || named->is_string();
  const std::string name = named != spec.end() && named->is_string() ? named->get<std::string>() : "GameObject";
  engine::GameObject* go = scene.CreateObject(name, parent);
  const std::string where = file + ": " + go->Path();
  if (!nameIsText) errors.push_back(where + ": name must be a text");
  for (auto it = spec.begin(); it != spec.end(); ++it)
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end() && !it.key().starts_with("//"))
      errors.push_back(where + ": unknown object key '" + it.key() + "'");
  if (spec.contains("layer")) {
    // Compared as the parsed 64-bit value, so a huge number cannot wrap into range.
    const json& layer = spec["layer"];
    const bool inRange = layer.is_number_unsigned() ? layer.get<std::uint64_t>() < 32
                                                    : layer.is_number_integer() && layer.get<std::int64_t>() >= 0 &&
                                                          layer.get<std::int64_t>() < 32;
    if (inRange)
      go->layer = static_cast<int>(layer.get<std::int64_t>());
    else
      errors.push_back(where + ": layer must be an integer 0 to 31");
  }
  if (spec.contains("tag")) {
    if (spec["tag"].is_string())
      go->tag = spec["tag"].get<std::string>();
    else
      errors.push_back(where + ": tag must be a text");
  }

  auto readTransform = [&](const json& fields, bool rect) {
    std::vector<engine::PendingRef> refs;
    engine::JsonFieldReader reader(fields, where + " [Transform]", &errors, &refs);
    go->transform().Reflect(reader);
    reader.Finish();
    if (rect) go->transform().isRect = true;
  };
  if (spec.contains("transform")) readTransform(spec["transform"], false);
  if (spec.contains("rect")) readTransform(spec["rect"], true);

  if (spec.contains("components")) {
    const json& comps = spec["components"];
    if (!comps.is_array()) errors.push_back(where + ": components must be an array");
    for (const json& c : comps.is_array() ? comps : json::array()) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        errors.push_back(where + ": a component needs a \"type\"");
        continue;
      }
      const std::string type = c["type"].get<std::string>();
      engine::Component* comp = go->AddComponentByName(type);
      if (!comp) {
        errors.push_back(where + ": unknown component type '" + type + "'");
        continue;
      }
      json fields = c;
      fields.erase("type");
      if (fields.contains("enabled")) {
        if (fields["enabled"].is_boolean())
          comp->SetEnabled(fields["enabled"].get<bool>());
        else
          errors.push_back(where + " [" + type + "]: enabled must be true or false");
        fields.erase("enabled");
      }
      std::vector<engine::PendingRef> refs;
      engine::JsonFieldReader reader(fields, where + " [" + type + "]", &errors, &refs);
      comp->Reflect(reader);
      reader.Finish();
      for (auto& r : refs) pending_.push_back({std::move(r), go});
    }
  }
  if (spec.contains("children")) {
    const json& kids = spec["children"];
    if (!kids.is_array()) errors.push_back(where + ": children must be an array");
    for (const json& k : kids.is_array() ? kids : json::array()) BuildObject(scene, k, go, file, errors);
  }
  if (spec.contains("active")) {
    if (spec["active"].is_boolean())
      go->SetActive(spec["active"].get<bool>());
    else
      errors.push_back(where + ": active must be true or false");
  }
  return go;
}

void SceneLoader::BindAll(engine::Scene& scene, std::vector<std::string>& errors) {
  for (auto& p : pending_) {
    const json& v = p.ref.value;
    if (v.is_null()) {
      p.ref.ref->Bind(nullptr);
      continue;
    }
    if (!v.is_string()) {
      errors.push_back(p.ref.where + ": a reference must be a path text or null");
      continue;
    }
    const std::string path = v.get<std::string>();
    engine::GameObject* target = ResolvePath(scene, p.owner, path);
    if (!target) {
      errors.push_back(p.ref.where + ": unresolved reference '" + path + "'");
      continue;
    }
    if (!p.ref.ref->Bind(target))
      errors.push_back(p.ref.where + ": '" + path + "' has no component of the field's type");
  }
  pending_.clear();
}

bool SceneLoader::LoadDocuments(engine::Scene& scene, const std::vector<std::pair<std::string, json>>& prefabs,
                                const std::vector<std::pair<std::string, json>>& files,
                                std::vector<std::string>& errors) {
  const size_t before = errors.size();
  scene.BeginBatch();
  for (auto& [name, doc] : prefabs) {
    json spec = doc;
    if (spec.is_object()) spec["name"] = name;
    BuildObject(scene, spec, scene.PrefabRoot(), "prefab " + name, errors);
  }
  for (auto& [file, doc] : files) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      errors.push_back(file + ": a scene file needs an \"objects\" array");
      continue;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects" && it.key() != "parent" && !it.key().starts_with("//"))
        errors.push_back(file + ": unknown key '" + it.key() + "'");
    engine::GameObject* parent = nullptr;
    if (doc.contains("parent")) {
      if (!doc["parent"].is_string()) {
        errors.push_back(file + ": parent must be a path text");
        continue;
      }
      const std::string path = doc["parent"].get<std::string>();
      parent = scene.FindByPath(path);
      if (!parent) {
        errors.push_back(file + ": parent '" + path + "' does not exist (files load in name order)");
        continue;
      }
    }
    for (const json& spec : doc["objects"]) BuildObject(scene, spec, parent, file, errors);
  }
  BindAll(scene, errors);
  for (auto& v : validators_) v(scene, errors);
  scene.EndBatch();
  return errors.size() == before;
}

bool SceneLoader::LoadDirectory(engine::Scene& scene, const std::string& dir, std::vector<std::string>& errors) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(dir + ": scene directory not found");
    return false;
  }
  auto listJson = [](const fs::path& d) {
    std::vector<fs::path> out;
    std::error_code e;
    if (!fs::is_directory(d, e)) return out;
    for (auto& entry : fs::directory_iterator(d, e))
      if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::pair<std::string, json>> prefabs, files;
  for (auto& p : listJson(fs::path(dir) / "prefabs")) {
    json doc;
    if (ReadFile(p, doc, errors)) prefabs.emplace_back(p.stem().string(), std::move(doc));
  }
  for (auto& p : listJson(dir)) {
    json doc;
    if (ReadFile(p, doc, errors)) files.emplace_back(p.filename().string(), std::move(doc));
  }
  if (files.empty()) errors.push_back(dir + ": no scene files");
  const bool ok = errors.empty();
  return LoadDocuments(scene, prefabs, files, errors) && ok;
}

}  // namespace scene
