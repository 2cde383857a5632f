/*
 * Turns JSON scene documents into a live object tree. Building comes first, prefabs before scene
 * files: BuildObject creates an object, fills its transform and components, recurses into its
 * children, and queues component references in pending_. Once every document is built, Finish
 * binds those references, runs the validators and ends the scene's batch. Faults in the data are
 * added to a list of messages rather than thrown, so one bad file or field does not stop the rest.
 * Whether documents come from disk or from memory, they pass through the same BuildPrefab,
 * BuildFile and Finish.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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
// Declared by hand, so the signature must stay equal to the definition in namespace ui or the
// program will not link.
void RegisterUiComponents();
}

namespace scene {

namespace fs = std::filesystem;
using nlohmann::json;

void RegisterPlatformComponents() {
  // The registry is global, so this registration belongs to no single scene or loader.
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

// Strips leading "./" and "../" steps while moving cur, then looks the remainder up below cur.
// From an object A under Root, "../B" moves cur to Root and leaves "B" for FindChild. Returns null
// when a step climbs past the top.
engine::GameObject* ResolvePath(engine::Scene& scene, engine::GameObject* owner, const std::string& path) {
  // These forms do not depend on the owner, which is not touched here.
  if (path.starts_with("prefab:") || path.starts_with('/')) return scene.FindByPath(path);
  if (path == ".") return owner;
  engine::GameObject* cur = owner;
  std::string_view rest = path;
  // A null cur ends the walk, so a path with too many "../" steps never reaches FindChild.
  while (cur && !rest.empty()) {
    if (rest.starts_with("./")) {
      rest.remove_prefix(2);
    } else if (rest.starts_with("../")) {
      cur = cur->parent();
      rest.remove_prefix(3);
    } else if (rest == "..") {
      // A final ".." has no slash to strip. For "../.." the first turn removes "../" and this one
      // returns the grandparent.
      return cur->parent();
    } else {
      break;
    }
  }
  if (!cur) return nullptr;
  // A path such as "Root/Child" took no step and is looked up from the scene. The test for a
  // leading dot is needed because "./Child" also leaves cur at the owner, yet must be searched
  // below it.
  if (cur == owner && !path.starts_with('.')) return scene.FindByPath(path);
  return rest.empty() ? cur : cur->FindChild(rest);
}

namespace {

// Reads scene files one after another into the same buffers: each file is
// built from as soon as it is read, so the text, the parser's document and
// their pages stay the same, warm, from file to file.
class FileReader {
 public:
  // The file's value, straight from simdjson where it takes the text, else
  // (comments, a number past 64 bits) as the nlohmann value; it lasts until
  // the next Read. False, with the reason in errors, when there is none.
  bool Read(const fs::path& p, engine::JsonView& root, std::vector<std::string>& errors) {
    // Binary mode keeps the size found by seeking equal to the bytes read, with no newline
    // translation.
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      errors.push_back(p.string() + ": cannot be read");
      return false;
    }
    // Read whole into one buffer with simdjson's padding after it, so the
    // parser reads the file where it lies.
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure. That case and an empty file both skip the read below and leave
    // length at 0.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // Grows to at least twice the old size, so a run of slightly larger files does not reallocate
    // each time: with a 10 KB buffer, a 12 KB file gives 20 KB and a 50 KB file gives 50 KB.
    if (size > 0 && static_cast<size_t>(size) > text_.size())
      text_ = simdjson::padded_string(std::max(static_cast<size_t>(size), 2 * text_.size()));
    size_t length = 0;
    if (size > 0) {
      in.read(text_.data(), size);
      // Counts the bytes that really arrived. The buffer is often longer than the file and may
      // still hold the end of an earlier one, so the parsers must be given this length and not
      // text_.size().
      length = static_cast<size_t>(in.gcount());
    }
    simdjson::dom::element element;
    // The false tells simdjson that the padding is already there, so it does not copy the text
    // into a buffer of its own.
    if (parser_.parse(text_.data(), length, false).get(element) == simdjson::SUCCESS) {
      root = engine::JsonView(element);
      return true;
    }
    if (!util::ParseAllowingComments(std::string_view(text_.data(), length), slow_)) {
      errors.push_back(p.string() + ": not valid JSON");
      return false;
    }
    root = engine::JsonView(slow_);
    return true;
  }

 private:
  // Owns the document that a fast-path view points into, so the reader must outlive the views it
  // hands out.
  simdjson::dom::parser parser_;
  simdjson::padded_string text_;
  json slow_;
};

// Every key BuildObject understands. A key it reads but that is absent here would be reported as
// unknown.
const std::vector<std::string_view> kObjectKeys = {"name", "active", "layer", "tag", "transform", "rect", "components", "children"};

}  // namespace

// Returns null only when spec is not a JSON object. Any later fault is reported and the object
// stays in the scene with whatever could be read.
engine::GameObject* SceneLoader::BuildObject(engine::Scene& scene, engine::JsonView spec, engine::GameObject* parent,
                                             const std::string& file, std::vector<std::string>& errors,
                                             const std::string* givenName, const std::string* parentPath) {
  if (!spec.IsObject()) {
    errors.push_back(file + ": an object must be a JSON object");
    return nullptr;
  }
  std::vector<engine::JsonMember> members;
  spec.Members(members);
  const auto take = [&](std::string_view key) { return engine::TakeMember(members, key); };
  const engine::JsonMember* named = take("name");
  // A missing name is allowed and becomes "GameObject"; only a name of another kind is an error.
  // It is reported further down, once the path for the message is known.
  const bool nameIsText = givenName || !named || named->value.IsText();
  const std::string name = givenName                  ? *givenName
                           : named && named->value.IsText() ? std::string(named->value.AsText())
                                                            : "GameObject";
  engine::GameObject* go = scene.CreateObject(name, parent);
  // The parent's path is known here already; the object's own walk would repeat it.
  const std::string path = parentPath ? *parentPath + "/" + name : go->Path();
  const std::string where = file + ": " + path;
  if (!nameIsText) errors.push_back(where + ": name must be a text");
  // Marks the known keys as read first, so that what UnreadMembers still lists is unknown. The
  // later take calls find the same members again.
  for (const std::string_view key : kObjectKeys) take(key);
  for (const std::string_view key : engine::UnreadMembers(members))
    errors.push_back(where + ": unknown object key '" + std::string(key) + "'");
  if (const engine::JsonMember* m = take("layer")) {
    // Compared as the parsed 64-bit value, so a huge number cannot wrap into range.
    const engine::JsonView& layer = m->value;
    // Unsigned values are compared as unsigned, because one of 2^63 or more has no signed 64-bit
    // counterpart. As examples, 31 passes, while 32, -1 and 4294967296 are refused; a plain cast
    // to int would turn the last into 0.
    const bool inRange = layer.kind() == engine::JsonView::Kind::Unsigned
                             ? layer.AsUnsigned() < 32
                             : layer.IsInteger() && layer.AsInteger() >= 0 && layer.AsInteger() < 32;
    if (inRange)
      go->layer = static_cast<int>(layer.AsInteger());
    else
      errors.push_back(where + ": layer must be an integer 0 to 31");
  }
  if (const engine::JsonMember* tag = take("tag")) {
    if (tag->value.IsText())
      go->tag = tag->value.AsText();
    else
      errors.push_back(where + ": tag must be a text");
  }

  auto readTransform = [&](engine::JsonView fields, bool rect) {
    // Local to this call: only references from component fields are queued in pending_.
    std::vector<engine::PendingRef> refs;
    engine::JsonFieldReader reader(fields, where + " [Transform]", &errors, &refs);
    go->transform().Reflect(reader);
    reader.Finish();
    if (rect) go->transform().isRect = true;
  };
  if (const engine::JsonMember* transform = take("transform")) readTransform(transform->value, false);
  // Read after "transform" into the same object, so for a field given under both keys this value
  // is the last one read.
  if (const engine::JsonMember* rect = take("rect")) readTransform(rect->value, true);

  std::vector<engine::JsonView> items;
  if (const engine::JsonMember* comps = take("components")) {
    if (!comps->value.IsArray()) errors.push_back(where + ": components must be an array");
    comps->value.Elements(items);
    std::vector<engine::JsonMember> fields;
    for (const engine::JsonView& c : items) {
      // The previous turn may have moved this vector into its reader, so it is filled anew for
      // each component.
      c.Members(fields);
      const engine::JsonMember* typeName = engine::TakeMember(fields, "type");
      if (!typeName || !typeName->value.IsText()) {
        errors.push_back(where + ": a component needs a \"type\"");
        continue;
      }
      const std::string type(typeName->value.AsText());
      engine::Component* comp = go->AddComponentByName(type);
      if (!comp) {
        errors.push_back(where + ": unknown component type '" + type + "'");
        continue;
      }
      if (const engine::JsonMember* enabled = engine::TakeMember(fields, "enabled")) {
        if (enabled->value.IsBool())
          comp->SetEnabled(enabled->value.AsBool());
        else
          errors.push_back(where + " [" + type + "]: enabled must be true or false");
      }
      std::vector<engine::PendingRef> refs;
      // "type" and "enabled" are marked read already.
      engine::JsonFieldReader reader(c, std::move(fields), where + " [" + type + "]", &errors, &refs);
      comp->Reflect(reader);
      reader.Finish();
      // Binding has to wait, since the path may name an object that is built later. The owner is
      // kept because "./" and "../" start from it.
      for (auto& r : refs) pending_.push_back({std::move(r), go});
    }
  }
  if (const engine::JsonMember* kids = take("children")) {
    if (!kids->value.IsArray()) errors.push_back(where + ": children must be an array");
    // Reuses the vector that held the components, so this relies on Elements replacing the
    // contents rather than appending.
    kids->value.Elements(items);
    // Handing down the path spares each child a walk to the root: below "/Root", a child "Cell"
    // gets "/Root/Cell" by appending.
    for (const engine::JsonView& k : items) BuildObject(scene, k, go, file, errors, nullptr, &path);
  }
  // Applied last, when the components and children are already attached.
  if (const engine::JsonMember* active = take("active")) {
    if (active->value.IsBool())
      go->SetActive(active->value.AsBool());
    else
      errors.push_back(where + ": active must be true or false");
  }
  return go;
}

// Must run after all documents are built, so a reference may point forward into a later file. A
// reference that fails is reported and the others are still bound.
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
  // The loader can be used again, and the next load must not bind these entries a second time.
  pending_.clear();
}

// Each validator writes only to its own slot of found, which is sized beforehand, so no lock is
// needed and the merged messages keep the order in which the validators were added.
void SceneLoader::Validate(engine::Scene& scene, std::vector<std::string>& errors) {
  // Each check walks the whole tree, and they are independent: one thread each.
  std::vector<std::vector<std::string>> found(validators_.size());
  {
    // The jthread destructors join at the end of this block, so every list is complete before it
    // is merged.
    std::vector<std::jthread> threads;
    // Starts at 1 because the calling thread runs validator 0 itself: three validators need two
    // extra threads.
    for (size_t i = 1; i < validators_.size(); ++i) {
      try {
        // The index is captured by value, as the loop changes it while the thread runs. An
        // exception that escapes a validator here would end the program through std::terminate.
        threads.emplace_back([&, i] { validators_[i](scene, found[i]); });
      } catch (const std::system_error&) {
        validators_[i](scene, found[i]);  // no thread to spare: here, then
      }
    }
    if (!validators_.empty()) validators_[0](scene, found[0]);
  }
  for (auto& list : found) errors.insert(errors.end(), list.begin(), list.end());
}

bool SceneLoader::LoadDocuments(engine::Scene& scene, const std::vector<std::pair<std::string, json>>& prefabs,
                                const std::vector<std::pair<std::string, json>>& files,
                                std::vector<std::string>& errors) {
  Documents prefabViews, fileViews;
  for (auto& [name, doc] : prefabs) prefabViews.emplace_back(name, doc);
  for (auto& [file, doc] : files) fileViews.emplace_back(file, doc);
  return Load(scene, prefabViews, fileViews, errors);
}

bool SceneLoader::Load(engine::Scene& scene, const Documents& prefabs, const Documents& files,
                       std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so success is judged by what this load adds.
  const size_t before = errors.size();
  // Finish ends this batch, so no path between the two may return early.
  scene.BeginBatch();
  for (auto& [name, doc] : prefabs) BuildPrefab(scene, name, doc, errors);
  for (auto& [file, doc] : files) BuildFile(scene, file, doc, errors);
  Finish(scene, errors);
  return errors.size() == before;
}

void SceneLoader::BuildPrefab(engine::Scene& scene, const std::string& name, engine::JsonView doc,
                              std::vector<std::string>& errors) {
  // A prefab is named after its file, whatever its "name" says.
  BuildObject(scene, doc, scene.PrefabRoot(), "prefab " + name, errors, &name);
}

// A missing "objects" array or a bad "parent" skips the whole file; an unknown key is only
// reported.
void SceneLoader::BuildFile(engine::Scene& scene, const std::string& file, engine::JsonView doc,
                            std::vector<std::string>& errors) {
  std::vector<engine::JsonMember> members;
  doc.Members(members);
  const engine::JsonMember* list = engine::TakeMember(members, "objects");
  if (!list || !list->value.IsArray()) {
    errors.push_back(file + ": a scene file needs an \"objects\" array");
    return;
  }
  const engine::JsonMember* parentPath = engine::TakeMember(members, "parent");
  for (const std::string_view key : engine::UnreadMembers(members))
    errors.push_back(file + ": unknown key '" + std::string(key) + "'");
  engine::GameObject* parent = nullptr;
  if (parentPath) {
    if (!parentPath->value.IsText()) {
      errors.push_back(file + ": parent must be a path text");
      return;
    }
    const std::string path(parentPath->value.AsText());
    // Looked up at once, unlike a reference, so the parent must come from an earlier file:
    // 20_hud.json can hang its objects under one made in 10_canvas.json, but not the other way
    // round.
    parent = scene.FindByPath(path);
    if (!parent) {
      errors.push_back(file + ": parent '" + path + "' does not exist (files load in name order)");
      return;
    }
  }
  std::vector<engine::JsonView> objects;
  list->value.Elements(objects);
  for (const engine::JsonView& spec : objects) BuildObject(scene, spec, parent, file, errors);
}

// The order matters: validators expect bound references, and they have all finished before
// EndBatch touches the scene.
void SceneLoader::Finish(engine::Scene& scene, std::vector<std::string>& errors) {
  BindAll(scene, errors);
  Validate(scene, errors);
  scene.EndBatch();
}

// Expects errors to be empty on entry, because a message already in it makes the result false.
bool SceneLoader::LoadDirectory(engine::Scene& scene, const std::string& dir, std::vector<std::string>& errors) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(dir + ": scene directory not found");
    return false;
  }
  auto listJson = [](const fs::path& d) {
    std::vector<fs::path> out;
    std::error_code e;
    // A missing prefabs directory gives an empty list and no error.
    if (!fs::is_directory(d, e)) return out;
    // Does not descend into subdirectories, so listing the scene files leaves out those under
    // prefabs.
    for (auto& entry : fs::directory_iterator(d, e))
      if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path());
    // Directory iteration has no set order; sorting makes loads repeatable and lets a file rely on
    // parents from earlier ones.
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<fs::path> prefabPaths = listJson(fs::path(dir) / "prefabs");
  const std::vector<fs::path> filePaths = listJson(dir);
  // The files' own faults come first, in name order, then what building
  // found: as when every file was read before the first was built from.
  std::vector<std::string> built;
  FileReader reader;
  engine::JsonView doc;
  size_t files = 0;
  scene.BeginBatch();
  // The stem names the prefab, so cell.json becomes "cell". Each document is built before the next
  // Read overwrites what doc refers to.
  for (const fs::path& p : prefabPaths)
    if (reader.Read(p, doc, errors)) BuildPrefab(scene, p.stem().string(), doc, built);
  for (const fs::path& p : filePaths) {
    if (!reader.Read(p, doc, errors)) continue;
    // Counts only files that could be read, so a directory whose single file is broken reports
    // both that file and the lack of scene files.
    ++files;
    BuildFile(scene, p.filename().string(), doc, built);
  }
  if (files == 0) errors.push_back(dir + ": no scene files");
  const bool ok = errors.empty();
  // Runs even after failures, so that unresolved references are reported in the same pass and the
  // batch is ended.
  Finish(scene, built);
  errors.insert(errors.end(), built.begin(), built.end());
  return ok && built.empty();
}

}  // namespace scene
