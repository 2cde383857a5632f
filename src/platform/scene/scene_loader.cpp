#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/engine/animator.h"
#include "platform/engine/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/field_io.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/services/sign_in.h"
#include "platform/services/store.h"
#include "platform/util/json_read.h"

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
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    errors.push_back(p.string() + ": cannot be read");
    return false;
  }
  // Read whole into one buffer: the parser is fastest over contiguous text.
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
    text.resize(static_cast<size_t>(in.gcount()));
  }
  if (!util::ParseAllowingComments(text, out)) {
    errors.push_back(p.string() + ": not valid JSON");
    return false;
  }
  return true;
}

struct Parsed {
  json doc;
  std::vector<std::string> errors;
  bool ok = false;
};

// Parsing is most of a load, and every file parses on its own: a few
// threads share the files, the largest first. The results keep the order of
// paths, so the documents and their messages come out as from one thread.
std::vector<Parsed> ParseAll(const std::vector<const fs::path*>& paths) {
  std::vector<Parsed> parsed(paths.size());
  std::vector<std::pair<std::uintmax_t, size_t>> bySize;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(*paths[i], ec);
    bySize.emplace_back(ec ? 0 : size, i);
  }
  std::sort(bySize.begin(), bySize.end(), std::greater<>());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < bySize.size();) {
      Parsed& p = parsed[bySize[k].second];
      p.ok = ReadFile(*paths[bySize[k].second], p.doc, p.errors);
    }
  };
  constexpr unsigned kMaxThreads = 4;
  const size_t helpers =
      std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), kMaxThreads, paths.size()});
  {
    std::vector<std::jthread> threads;
    for (size_t t = 1; t < helpers; ++t) {
      try {
        threads.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // fewer threads share the files
      }
    }
    work();
  }
  return parsed;
}

// Both arms of a choice between a list and this are references, so the
// list is read in place, never copied with every object below it.
const json kNoItems = json::array();

const std::vector<std::string> kObjectKeys = {"name", "active", "layer", "tag", "transform", "rect", "components", "children"};

}  // namespace

engine::GameObject* SceneLoader::BuildObject(engine::Scene& scene, const json& spec, engine::GameObject* parent,
                                             const std::string& file, std::vector<std::string>& errors,
                                             const std::string* givenName) {
  if (!spec.is_object()) {
    errors.push_back(file + ": an object must be a JSON object");
    return nullptr;
  }
  const auto named = spec.find("name");
  const bool nameIsText = givenName || named == spec.end() || named->is_string();
  const std::string name = givenName                                   ? *givenName
                           : named != spec.end() && named->is_string() ? named->get<std::string>()
                                                                       : "GameObject";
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
    for (const json& c : comps.is_array() ? comps : kNoItems) {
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
      if (const auto enabled = c.find("enabled"); enabled != c.end()) {
        if (enabled->is_boolean())
          comp->SetEnabled(enabled->get<bool>());
        else
          errors.push_back(where + " [" + type + "]: enabled must be true or false");
      }
      std::vector<engine::PendingRef> refs;
      engine::JsonFieldReader reader(c, where + " [" + type + "]", &errors, &refs);
      reader.Consumed("type");
      reader.Consumed("enabled");
      comp->Reflect(reader);
      reader.Finish();
      for (auto& r : refs) pending_.push_back({std::move(r), go});
    }
  }
  if (spec.contains("children")) {
    const json& kids = spec["children"];
    if (!kids.is_array()) errors.push_back(where + ": children must be an array");
    for (const json& k : kids.is_array() ? kids : kNoItems) BuildObject(scene, k, go, file, errors);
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
  // A prefab is named after its file, whatever its "name" says.
  for (auto& [name, doc] : prefabs) BuildObject(scene, doc, scene.PrefabRoot(), "prefab " + name, errors, &name);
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
  const std::vector<fs::path> prefabPaths = listJson(fs::path(dir) / "prefabs");
  const std::vector<fs::path> filePaths = listJson(dir);
  std::vector<const fs::path*> paths;
  for (const auto* list : {&prefabPaths, &filePaths})
    for (const fs::path& p : *list) paths.push_back(&p);
  std::vector<Parsed> parsed = ParseAll(paths);
  std::vector<std::pair<std::string, json>> prefabs, files;
  for (size_t i = 0; i < parsed.size(); ++i) {
    errors.insert(errors.end(), parsed[i].errors.begin(), parsed[i].errors.end());
    if (!parsed[i].ok) continue;
    if (i < prefabPaths.size())
      prefabs.emplace_back(paths[i]->stem().string(), std::move(parsed[i].doc));
    else
      files.emplace_back(paths[i]->filename().string(), std::move(parsed[i].doc));
  }
  if (files.empty()) errors.push_back(dir + ": no scene files");
  const bool ok = errors.empty();
  return LoadDocuments(scene, prefabs, files, errors) && ok;
}

}  // namespace scene
