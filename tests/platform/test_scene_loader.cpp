// Scene files: building the tree, binding references, reporting problems.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/camera.h"
#include "platform/engine/field_io.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/scene/scene_loader.h"

namespace {

using nlohmann::json;

// Feeds the scene loader JSON written inside the tests, then checks the objects it builds, the
// values it puts in component fields and the exact text of the errors it returns. Two components
// declared here are registered once by type name, so that documents can ask for them and the tests
// can read back what was bound. Tests use the fixture's own scene and loader, or build a separate
// pair for each table row where leftovers from one row would disturb the next. The last test loads
// the same text from a directory and from memory, turns both scenes into JSON and compares the
// two.
class Holder final : public engine::Component {
 public:
  // Static because the loader creates the component itself and the test has no instance to ask
  // beforehand. The value outlives a test, so a test that reads it has to reset it first.
  static int awakeSawTarget;
  const char* TypeName() const override { return "LoaderHolder"; }
  // The names given here are both the keys a document uses and the names in error texts, such as
  // "[LoaderHolder].count". DumpTree calls the same method to write the fields out, so a field
  // left out here is neither loaded nor compared.
  void Reflect(engine::Reflector& r) override {
    r.Field("count", count);
    r.Field("target", target);
    r.Field("camera", camera);
    r.Field("list", list);
    r.Field("prefab", prefab);
  }
  void Awake() override {
    // Counts only when the reference is already bound. If Awake ran before binding, the counter
    // would stay at 0.
    if (target) ++awakeSawTarget;
  }
  int count = 0;
  engine::Ref<engine::GameObject> target;
  // A document gives the path of an object, and the loader looks for a component of this type on
  // it: "/Cam" binds that object's Camera, while the path of an object without one is an error.
  engine::Ref<engine::Camera> camera;
  // A null element keeps its place, so ["../B", ".", null] gives three entries with the last one
  // empty.
  std::vector<engine::Ref<engine::GameObject>> list;
  engine::Ref<engine::GameObject> prefab;
};
int Holder::awakeSawTarget = 0;

// A field of every kind the reader knows, records and lists of them included.
class Kinds final : public engine::Component {
 public:
  // A plain record, not a component: its own Reflect is what lets it be read as a nested JSON
  // object, both alone in "first" and as an element of "steps".
  struct Step {
    float at = 0;
    engine::Color tint;
    void Reflect(engine::Reflector& r) {
      r.Field("at", at);
      r.Field("tint", tint);
    }
  };
  const char* TypeName() const override { return "LoaderKinds"; }
  void Reflect(engine::Reflector& r) override {
    r.Field("whole", whole);
    r.Field("big", big);
    r.Field("real", real);
    r.Field("flag", flag);
    r.Field("text", text);
    r.Field("flat", flat);
    r.Field("first", first);
    r.Field("steps", steps);
    r.Field("flags", flags);
  }
  // The number and flag fields need these starting values. A document may omit a field or give it
  // a faulty value, and an indeterminate value left behind would make the tree comparison differ
  // from run to run.
  int whole = 0;
  long long big = 0;
  double real = 0;
  bool flag = false;
  std::string text;
  engine::Vec2 flat;
  Step first;
  std::vector<Step> steps;
  // std::vector<bool> hands out proxy objects instead of bool references, so a reader cannot fill
  // its elements the way it fills other lists. This field keeps that case covered.
  std::vector<bool> flags;
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, because the registry is shared by the whole
  // process. It has to come before any load, since documents name components by their registered
  // type names.
  static void SetUpTestSuite() {
    scene::RegisterPlatformComponents();
    engine::ComponentRegistry::Global().Register<Holder>();
    engine::ComponentRegistry::Global().Register<Kinds>();
  }
  // Loads one document under the name "main.json", which is why expected messages start with
  // "main.json: ". A prefab, if given, is called "chip" and is reached as "prefab:chip".
  bool Load(const json& file, std::vector<std::string>& errors, const json& prefab = nullptr) {
    std::vector<std::pair<std::string, json>> prefabs;
    // The default argument becomes a JSON null, which here means that there is no prefab.
    if (!prefab.is_null()) prefabs.emplace_back("chip", prefab);
    return loader.LoadDocuments(scene, prefabs, {{"main.json", file}}, errors);
  }
  // googletest builds a new fixture for every test, so objects and added validators do not carry
  // over. The loader is declared after the scene and is therefore destroyed before it.
  engine::Scene scene;
  scene::SceneLoader loader;
};

TEST_F(SceneLoaderTest, BuildsTheTreeAndBindsEveryKindOfReferenceBeforeAwake) {
  // Other tests also load holders with bound targets, so without this reset the count would depend
  // on which tests ran earlier in the process.
  Holder::awakeSawTarget = 0;
  // Covers each form of path: "./Child" starts at the holder's own object, "../B" goes through its
  // parent, "." is the object itself and "/Cam" starts at the root. B stands after A in the file,
  // so A's list can only be bound once later objects exist too.
  const json file = json::parse(R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 7}]},
    {"name": "Root", "children": [
      {"name": "A", "components": [{"type": "LoaderHolder", "count": 3, "target": "./Child",
                                     "camera": "/Cam", "list": ["../B", ".", null], "prefab": "prefab:chip"}],
       "children": [{"name": "Child"}]},
      {"name": "B", "active": false}
    ]}
  ]})");
  std::vector<std::string> errors;
  // The prefab document has no name of its own; it is found by the name it was passed under. The
  // message after the assertion is evaluated only on failure, so errors.front() is not called on
  // the empty list of a good load.
  ASSERT_TRUE(Load(file, errors, json::parse(R"({"components": [{"type": "SpriteRenderer", "sprite": "chip:blue"}]})")))
      << errors.front();
  auto* holder = scene.FindByPath("/Root/A")->GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->count, 3);
  EXPECT_EQ(holder->target.get(), scene.FindByPath("/Root/A/Child"));
  EXPECT_EQ(holder->camera->orthographicSize, 7);
  ASSERT_EQ(holder->list.size(), 3u);
  EXPECT_EQ(holder->list[0].get(), scene.FindByPath("/Root/B"));
  // "." stands for the object that carries the component, not for the component.
  EXPECT_EQ(holder->list[1].get(), holder->gameObject());
  EXPECT_EQ(holder->list[2].get(), nullptr);
  ASSERT_NE(holder->prefab.get(), nullptr);
  EXPECT_FALSE(holder->prefab->activeInHierarchy()) << "prefab originals never run";
  EXPECT_FALSE(scene.FindByPath("/Root/B")->activeSelf());
  // The document holds a single LoaderHolder, so 1 means that its Awake ran once and already saw
  // the target.
  EXPECT_EQ(Holder::awakeSawTarget, 1) << "fields are bound before Awake";
  // A prefab instance is a live copy of the original.
  engine::GameObject* copy = scene.Instantiate(holder->prefab.get(), holder->gameObject());
  // The copy hangs under the active object A, so it is active in the hierarchy although its
  // original is not.
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->sprite, "chip:blue");
}

// One load has to collect problems from three objects instead of stopping at the first.
TEST_F(SceneLoaderTest, ReportsEveryProblemAtOnceWithFileAndPath) {
  const json file = json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}]},
    {"name": "B", "components": [{"type": "LoaderHolder", "count": "three", "colour": 1, "target": "/Missing"}]},
    {"name": "C", "components": [{"type": "LoaderHolder", "camera": "/A"}], "flavour": 1}
  ]})");
  std::vector<std::string> errors;
  EXPECT_FALSE(Load(file, errors));
  // The last two texts tell two reference faults apart. "/Missing" names no object. "/A" does
  // exist, because an unknown component type does not stop its object from being built, but it has
  // no Camera.
  const std::vector<std::string> expected = {
      "main.json: /A: unknown component type 'Nope'",
      "main.json: /B [LoaderHolder].count: expected an integer",
      "main.json: /B [LoaderHolder]: unknown field 'colour'",
      "main.json: /C: unknown object key 'flavour'",
      "main.json: /B [LoaderHolder].target: unresolved reference '/Missing'",
      "main.json: /C [LoaderHolder].camera: '/A' has no component of the field's type",
  };
  for (const auto& e : expected)
    EXPECT_NE(std::find(errors.begin(), errors.end(), e), errors.end()) << "missing: " << e;
  // All expected texts differ and each was looked for above, so equal sizes leave no room for an
  // extra or repeated message. The order is not checked here.
  EXPECT_EQ(errors.size(), expected.size());
}

// Values of the wrong type or past their field's range are reported like any
// other problem; none may throw or convert out of range.
TEST_F(SceneLoaderTest, TypeFaultsAreReportedNotThrownOrWrapped) {
  // Each row holds a label for failure output, a document and one message it must cause. Many
  // values sit just past a limit: layer 4294967296 is 2^32 and would become 0, a valid layer, if
  // cut to 32 bits; count 2147483648 is one above the largest int; 1e39 fits a double but not a
  // float. The range must be checked before converting, because an out-of-range conversion from
  // floating point to int is undefined in C++.
  const struct {
    const char* name;
    const char* file;
    const char* error;
  } cases[] = {
      {"NameNotText", R"({"objects": [{"name": 5}]})", "main.json: /GameObject: name must be a text"},
      {"NameAnObject", R"({"objects": [{"name": {"first": "A"}}]})", "main.json: /GameObject: name must be a text"},
      {"LayerThatWouldWrap", R"({"objects": [{"name": "L", "layer": 4294967296}]})",
       "main.json: /L: layer must be an integer 0 to 31"},
      {"LayerAReal", R"({"objects": [{"name": "L", "layer": 3.5}]})", "main.json: /L: layer must be an integer 0 to 31"},
      {"TagNotText", R"({"objects": [{"name": "T", "tag": 3}]})", "main.json: /T: tag must be a text"},
      {"ParentNotText", R"({"parent": 7, "objects": []})", "main.json: parent must be a path text"},
      {"IntegerFieldHugeReal", R"({"objects": [{"name": "C", "components": [{"type": "LoaderHolder", "count": 1e10}]}]})",
       "main.json: /C [LoaderHolder].count: expected a whole number from -2147483648 to 2147483647"},
      {"IntegerFieldHugeInteger",
       R"({"objects": [{"name": "C", "components": [{"type": "LoaderHolder", "count": 2147483648}]}]})",
       "main.json: /C [LoaderHolder].count: expected a whole number from -2147483648 to 2147483647"},
      {"IntegerFieldFraction", R"({"objects": [{"name": "C", "components": [{"type": "LoaderHolder", "count": 2.5}]}]})",
       "main.json: /C [LoaderHolder].count: expected a whole number from -2147483648 to 2147483647"},
      {"FloatFieldPastFloat",
       R"({"objects": [{"name": "K", "components": [{"type": "Camera", "orthographicSize": 1e300}]}]})",
       "main.json: /K [Camera].orthographicSize: expected a number in the range of a float"},
      {"VectorPastFloat", R"({"objects": [{"name": "V", "transform": {"position": [1e39, 0, 0]}}]})",
       "main.json: /V [Transform].position: expected [x, y, z]"},
      {"ListElementNotAPath",
       R"({"objects": [{"name": "C", "components": [{"type": "LoaderHolder", "list": [".", 5]}]}]})",
       "main.json: /C [LoaderHolder].list[1]: a reference must be a path text or null"},
      {"EnabledNotBoolean", R"({"objects": [{"name": "C", "components": [{"type": "LoaderHolder", "enabled": 1}]}]})",
       "main.json: /C [LoaderHolder]: enabled must be true or false"},
      {"ColourPastFloat",
       R"({"objects": [{"name": "S", "components": [{"type": "SpriteRenderer", "color": [1e40, 0, 0]}]}]})",
       "main.json: /S [SpriteRenderer].color: expected a colour \"#rrggbb\" or [r, g, b, a]"},
  };
  for (const auto& c : cases) {
    // Several rows reuse object names such as "C" and "L", so each row gets an empty scene and its
    // own loader.
    engine::Scene fresh;
    scene::SceneLoader fresher;
    std::vector<std::string> errors;
    // Starts as true so that a throwing call, which never assigns it, also fails the EXPECT_FALSE
    // below.
    bool loaded = true;
    EXPECT_NO_THROW(loaded = fresher.LoadDocuments(fresh, {}, {{"main.json", json::parse(c.file)}}, errors))
        << c.name;
    EXPECT_FALSE(loaded) << c.name;
    // Only asks that the message is among those reported; a row may cause others as well.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
        << c.name << ": got " << (errors.empty() ? std::string("nothing") : errors.front());
  }
  // In range, each kind still reads.
  std::vector<std::string> errors;
  // The other side of the table: 31 and -2147483648 are the last values inside their ranges, and
  // 3.4e38 is just below the largest float, so a check that is one step too strict fails here.
  ASSERT_TRUE(Load(json::parse(R"({"objects": [{"name": "Ok", "layer": 31, "tag": "t",
      "components": [{"type": "LoaderHolder", "count": -2147483648}, {"type": "Camera", "orthographicSize": 3.4e38}]}]})"),
                   errors))
      << errors.front();
  auto* ok = scene.FindByPath("/Ok");
  EXPECT_EQ(ok->layer, 31);
  EXPECT_EQ(ok->GetComponent<Holder>()->count, -2147483648);
}

// The order of the documents matters: b.json attaches to the Canvas that a.json creates. The
// parent named by c.json exists nowhere, which makes the load fail.
TEST_F(SceneLoaderTest, FilesAttachUnderTheirParentAndRunValidators) {
  std::vector<std::string> errors;
  // Adds a message only if the panel is absent. Run before b.json was attached, it would raise the
  // error count to 2 and fail the size check below.
  loader.AddValidator([](engine::Scene& s, std::vector<std::string>& out) {
    if (!s.FindByPath("/Canvas/Panel")) out.push_back("panel missing");
  });
  const bool ok = loader.LoadDocuments(
      scene, {},
      {{"a.json", json::parse(R"({"objects": [{"name": "Canvas"}]})")},
       {"b.json", json::parse(R"({"parent": "/Canvas", "objects": [{"name": "Panel"}]})")},
       {"c.json", json::parse(R"({"parent": "/Nowhere", "objects": []})")}},
      errors);
  EXPECT_FALSE(ok);
  // Must be an ASSERT, because the next check reads errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("c.json: parent '/Nowhere' does not exist"), std::string::npos);
  // The fault in c.json does not undo what the other documents built.
  EXPECT_NE(scene.FindByPath("/Canvas/Panel"), nullptr);
}

TEST_F(SceneLoaderTest, AFailingValidatorFailsTheLoad) {
  // The document itself has no fault, so this message alone must turn the result to false.
  loader.AddValidator([](engine::Scene&, std::vector<std::string>& out) { out.push_back("jack lists"); });
  std::vector<std::string> errors;
  EXPECT_FALSE(Load(json::parse(R"({"objects": []})"), errors));
  EXPECT_EQ(errors, std::vector<std::string>{"jack lists"});
}

// Validators run side by side; what they find still comes out after the
// loader's own messages, in the order they were added, however long each takes.
TEST_F(SceneLoaderTest, ValidatorsReportInTheOrderTheyWereAdded) {
  json objects = json::array();
  for (int i = 0; i < 300; ++i) objects.push_back({{"name", "Cell" + std::to_string(i)}});
  // The unknown key gives the loader a message of its own to put first, yet the object is still
  // built, which the third validator relies on.
  objects.push_back({{"name", "Odd"}, {"flavour", 1}});
  // The first walks the whole scene again and again, so it ends last.
  loader.AddValidator([](engine::Scene& s, std::vector<std::string>& out) {
    int found = 0;
    // 20 rounds over 300 cells, each found every time, give the 6000 in the expected text. A
    // lookup that missed even once would change the number.
    for (int round = 0; round < 20; ++round)
      for (int i = 0; i < 300; ++i) found += s.FindByPath("/Cell" + std::to_string(i)) != nullptr;
    out.push_back("slow saw " + std::to_string(found));
  });
  loader.AddValidator([](engine::Scene&, std::vector<std::string>& out) { out.push_back("quick"); });
  loader.AddValidator([](engine::Scene& s, std::vector<std::string>& out) {
    // Two messages from one validator must stay together and in order, with nothing from another
    // validator between them.
    out.push_back("two lines, one");
    out.push_back(s.FindByPath("/Odd") ? "two lines, two" : "no odd one");
  });
  std::vector<std::string> errors;
  EXPECT_FALSE(Load({{"objects", objects}}, errors));
  const std::vector<std::string> expected = {"main.json: /Odd: unknown object key 'flavour'", "slow saw 6000", "quick",
                                             "two lines, one", "two lines, two"};
  // Compares whole lists, so the order counts here as well as the content.
  EXPECT_EQ(errors, expected);
}

// Files are read side by side; what they hold and what is wrong with them
// still comes out in name order, prefabs first.
TEST_F(SceneLoaderTest, ADirectoryLoadsInNameOrderAndReportsEveryBadFileInThatOrder) {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the six X characters in place and creates the directory. It therefore needs
  // the string's own writable buffer, and dir holds the real path afterwards.
  std::string dir = (fs::temp_directory_path() / "chiprow-loader-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  fs::create_directory(fs::path(dir) / "prefabs");
  // The table is not in load order: broken.json sorts before chip.json. The number prefixes
  // matter, since 30_cells.json needs the Board from 10_board.json. The name "NotThis" inside the
  // prefab must give way to the file's name, or "prefab:chip/Glow" would not resolve.
  const std::pair<const char*, const char*> files[] = {
      {"prefabs/chip.json", R"({"name": "NotThis", "children": [{"name": "Glow"}]})"},
      {"prefabs/broken.json", "{"},
      {"10_board.json", R"({"objects": [{"name": "Board", "components": [{"type": "LoaderHolder", "prefab": "prefab:chip/Glow"}]}]})"},
      {"20_bad.json", R"({"objects": [)"},
      {"30_cells.json", R"({"parent": "/Board", "objects": [{"name": "Cell"}, {"name": "Cell"}]})"},
      {"40_worse.json", "[1, 2"},
  };
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the loader reads it.
  for (const auto& [name, text] : files) std::ofstream(fs::path(dir) / name) << text;
  std::vector<std::string> errors;
  EXPECT_FALSE(loader.LoadDirectory(scene, dir, errors));
  // A file that does not parse is reported with its full path, and one such file does not stop the
  // ones after it from loading.
  const std::vector<std::string> expected = {(fs::path(dir) / "prefabs/broken.json").string() + ": not valid JSON",
                                             (fs::path(dir) / "20_bad.json").string() + ": not valid JSON",
                                             (fs::path(dir) / "40_worse.json").string() + ": not valid JSON"};
  EXPECT_EQ(errors, expected);
  engine::GameObject* board = scene.FindByPath("/Board");
  ASSERT_NE(board, nullptr);
  // Both children are named "Cell"; siblings with equal names are kept as two objects, not merged.
  EXPECT_EQ(board->children().size(), 2u);
  // Two null pointers would also be equal, so the next check is needed to show that the prefab was
  // found.
  EXPECT_EQ(board->GetComponent<Holder>()->prefab.get(), scene.FindByPath("prefab:chip/Glow"));
  EXPECT_NE(board->GetComponent<Holder>()->prefab.get(), nullptr) << "a prefab is named after its file";
  fs::remove_all(dir);
}

// Every field of every object, references as the paths they point at.
void DumpTree(engine::GameObject& go, nlohmann::json& out) {
  nlohmann::json& node = out[go.Path()];
  node["layer"] = go.layer;
  node["tag"] = go.tag;
  node["active"] = go.activeSelf();
  for (const auto& c : go.components()) {
    // Pointers differ between two scenes even when the scenes match, so a reference is written as
    // the path of its object.
    engine::JsonFieldWriter writer([](const engine::RefBase& r) -> json {
      const engine::Object* o = r.RawObject();
      // dynamic_cast of a null pointer gives null, so an empty reference passes through both casts
      // and ends as JSON null. A component reference is replaced by its owner: a camera on "/B" is
      // written as "/B".
      const auto* target = dynamic_cast<const engine::GameObject*>(o);
      if (const auto* comp = dynamic_cast<const engine::Component*>(o)) target = comp->gameObject();
      return target ? json(target->Path()) : json(nullptr);
    });
    c->Reflect(writer);
    // The first push_back turns the missing entry into an array, so an object without components
    // has no "components" key. Components are listed in the order the object holds them, so a
    // different order counts as a difference.
    node["components"].push_back({{"type", c->TypeName()}, {"enabled", c->enabled()}, {"fields", writer.Take()}});
  }
  for (const auto& child : go.children()) DumpTree(*child, out);
}

// A directory's files read straight from their parse; documents in memory
// read as nlohmann values. Both must build the same scene and say the same
// about every fault, in the same order: numbers of each kind and range, a
// member named twice (the last counts), unknown names out of name order.
TEST_F(SceneLoaderTest, AFileReadsAsTheSameDocumentInMemory) {
  namespace fs = std::filesystem;
  // json::parse keeps the last of repeated keys, so the in-memory side sets the expected result.
  // In NamedTwice the second "objects" list replaces the first, leaving only "Kept" and no
  // complaint about layer 40 or "/Nowhere". In Faults, 9223372036854775808 is one past the largest
  // long long, while -9223372036854775808 is the smallest and still fits.
  const struct {
    const char* name;
    const char* prefab;
    const char* file;
  } cases[] = {
      {"EveryKind", R"({"children": [{"name": "Glow", "tag": "glow"}]})",
       R"({"objects": [{"name": "A", "layer": 7, "tag": "t", "active": false,
            "transform": {"position": [1, -2.5, 3], "scale": [2, 2]},
            "components": [{"type": "LoaderKinds", "whole": -12, "big": 9223372036854775807, "real": 1e-3,
                            "flag": true, "text": "h\u00e9llo", "flat": [0.5, -0], "first": {"at": 2, "tint": "#ff8000"},
                            "steps": [{"at": 1, "tint": [1, 0, 0]}, {"at": 2.5, "tint": "#00ff0080"}],
                            "flags": [true, false, true]},
                           {"type": "LoaderHolder", "enabled": false, "count": 4e0, "target": "../B",
                            "camera": null, "list": [".", "/B", null], "prefab": "prefab:chip/Glow"}],
            "children": [{"name": "Inner", "rect": {"anchorMin": [0, 0], "sizeDelta": [10, 20]}}]},
           {"name": "B", "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]}]})"},
      {"NamedTwice", R"({"name": "x", "children": [], "children": [{"name": "Late"}]})",
       R"({"objects": [{"name": "First", "name": "Second", "layer": 40, "layer": 2,
            "components": [{"type": "LoaderKinds", "whole": "no", "whole": 3, "steps": [{"at": 1}], "steps": []},
                           {"type": "LoaderHolder", "target": "/Nowhere", "target": "."}]}],
           "objects": [{"name": "Kept"}]})"},
      {"Faults",
       R"({"zeta": 1, "alpha": 2, "zeta": 3, "// note": "fine", "components": [{"type": "Camera", "orthographicSize": "big"}]})",
       R"({"objects": [
            {"name": "F", "zz": 1, "aa": 2, "layer": -1, "tag": 3,
             "components": [{"type": "LoaderKinds", "whole": 2147483648, "big": 9223372036854775808, "real": "x",
                             "flag": 1, "text": 5, "flat": [1, 2, 3], "first": {"at": 1e39, "hue": 1, "bad": 2},
                             "steps": {"at": 1}, "flags": [true, 2], "yy": 0, "bb": 1, "yy": 2},
                            {"type": "LoaderHolder", "count": 1.5, "list": "x", "camera": "/F", "target": 5},
                            {"type": "Missing"}, {"kind": "Camera"}, 7],
             "children": {"name": "NotAList"}},
            "NotAnObject",
            {"name": "G", "components": [{"type": "LoaderKinds", "whole": -2147483649, "big": -9223372036854775808,
                                          "flat": [1e39, 0], "first": [1], "steps": [{"tint": "#12345"}, {"tint": [1, 2]}]}]}],
           "extra": true, "another": false})"},
      {"NoObjects", R"({"name": "p", "children": [{"name": "Only"}]})", R"({"objects": {"name": "A"}})"},
  };
  for (const auto& c : cases) {
    std::string dir = (fs::temp_directory_path() / "chiprow-same-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    fs::create_directory(fs::path(dir) / "prefabs");
    std::ofstream(fs::path(dir) / "prefabs" / "chip.json") << c.prefab;
    std::ofstream(fs::path(dir) / "main.json") << c.file;
    // Each side has its own scene, loader and error list; of what the test sets up, they share
    // only the component registry.
    engine::Scene fromFile, fromMemory;
    scene::SceneLoader fileLoader, memoryLoader;
    std::vector<std::string> fileErrors, memoryErrors;
    const bool fileLoaded = fileLoader.LoadDirectory(fromFile, dir, fileErrors);
    // The documents are passed under the names their files have on disk, so that prefab paths and
    // message prefixes can match.
    const bool memoryLoaded = memoryLoader.LoadDocuments(fromMemory, {{"chip", json::parse(c.prefab)}},
                                                         {{"main.json", json::parse(c.file)}}, memoryErrors);
    fs::remove_all(dir);
    // Compares the two results with each other instead of with a fixed value, because some rows
    // load and others are meant to fail.
    EXPECT_EQ(fileLoaded, memoryLoaded) << c.name;
    EXPECT_EQ(fileErrors, memoryErrors) << c.name;
    json fileTree, memoryTree;
    // Prefab originals hang under a root of their own, so dumping only the scene root would miss
    // differences in them.
    for (engine::GameObject* root : {fromFile.Root(), fromFile.PrefabRoot()}) DumpTree(*root, fileTree);
    for (engine::GameObject* root : {fromMemory.Root(), fromMemory.PrefabRoot()}) DumpTree(*root, memoryTree);
    EXPECT_EQ(fileTree, memoryTree) << c.name << "\nfrom the file: " << fileTree.dump(1)
                                    << "\nfrom memory: " << memoryTree.dump(1);
    // The two roots account for at most two entries, so more than two proves that at least one
    // object was built. Without this, two loads that built nothing would compare as equal and
    // pass.
    EXPECT_GT(fileTree.size(), 2u) << c.name << ": the case built nothing to compare";
  }
}

}  // namespace
