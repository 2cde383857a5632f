#pragma once
// Reading and writing reflected fields as JSON: the scene loader reads scene
// files with it, and Instantiate copies a prefab's fields through it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "platform/engine/reflect.h"

namespace engine {

class GameObject;
class Scene;

// One JSON value to read fields from: an nlohmann value, or an element of a
// simdjson document, so a scene file reads straight from its parse with no
// tree of nlohmann values built and freed. Either reads as the nlohmann
// value of the same text would: a non-negative integer is unsigned, and
// through TakeMember and UnreadMembers of a member named twice the last
// counts and names list in name order, once. It refers to what it views;
// that must outlive it.
class JsonView {
 public:
  enum class Kind { Null, Bool, Unsigned, Integer, Real, Text, Array, Object };

  JsonView() = default;  // null
  JsonView(const nlohmann::json& value) : json_(&value), kind_(KindOf(value)) {}
  JsonView(simdjson::dom::element element) : dom_(element), isDom_(true), kind_(KindOf(element)) {}

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsBool() const { return kind() == Kind::Bool; }
  bool IsText() const { return kind() == Kind::Text; }
  bool IsArray() const { return kind() == Kind::Array; }
  bool IsObject() const { return kind() == Kind::Object; }
  bool IsNumber() const;
  bool IsInteger() const;  // signed or unsigned, as nlohmann's is_number_integer

  bool AsBool() const;
  std::string_view AsText() const;
  std::uint64_t AsUnsigned() const;  // of an unsigned value
  std::int64_t AsInteger() const;    // of either integer kind
  double AsReal() const;             // of any number

  // The first elements of an array, up to max of them, in one walk (a
  // simdjson array has no index); returns how many it has, 0 for anything else.
  size_t Prefix(JsonView* out, size_t max) const;
  // Every element of an array, in order.
  void Elements(std::vector<JsonView>& out) const;
  // Every member of an object as the text has them (a name may come twice).
  void Members(std::vector<struct JsonMember>& out) const;

  nlohmann::json ToJson() const;

 private:
  // Copies: a simdjson result holds its value only while it lives.
  simdjson::dom::array DomArray() const { return dom_.get_array().value_unsafe(); }
  simdjson::dom::object DomObject() const { return dom_.get_object().value_unsafe(); }

  static Kind KindOf(const nlohmann::json& value);
  static Kind KindOf(simdjson::dom::element element);

  const nlohmann::json* json_ = nullptr;
  simdjson::dom::element dom_;
  bool isDom_ = false;
  Kind kind_ = Kind::Null;  // asked for again and again, so found once
};

struct JsonMember {
  std::string_view key;
  JsonView value;
  bool read = false;  // asked for by name, so not unknown
};

// The member named key, marked as read; null when there is none. Of a name
// given twice the last counts, as in an nlohmann value.
JsonMember* TakeMember(std::vector<JsonMember>& members, std::string_view key);
// The names of members not read, in name order (as an nlohmann value lists
// them), each once; "//" members are comments, never unknown.
std::vector<std::string_view> UnreadMembers(const std::vector<JsonMember>& members);

// A reference met while reading, bound once the whole tree exists.
struct PendingRef {
  RefBase* ref;
  nlohmann::json value;  // a copy: the document read may be gone by binding
  std::string where;  // for messages: "<object path> [Type].field"
};

class JsonFieldReader final : public Reflector {
 public:
  // errors collects every problem; refs collects references to bind later.
  JsonFieldReader(JsonView object, std::string where, std::vector<std::string>* errors,
                  std::vector<PendingRef>* refs);
  // With the object's members fetched already, some of them marked read by the caller.
  JsonFieldReader(JsonView object, std::vector<JsonMember> members, std::string where,
                  std::vector<std::string>* errors, std::vector<PendingRef>* refs);
  // Reports members of the top object that no field consumed.
  void Finish();

  void Value(int& v) override;
  void Value(long long& v) override;
  void Value(float& v) override;
  void Value(double& v) override;
  void Value(bool& v) override;
  void Value(std::string& v) override;
  void Value(Vec2& v) override;
  void Value(Vec3& v) override;
  void Value(Color& v) override;
  void Value(RefBase& ref) override;
  using Reflector::Value;

 protected:
  bool EnterMember(const char* name) override;
  void LeaveMember() override;
  size_t EnterArray(size_t currentSize) override;
  void EnterElement(size_t index) override;
  void LeaveElement() override;
  void LeaveArray() override;
  bool EnterRecord() override;
  void LeaveRecord() override;

 private:
  static constexpr size_t kNoIndex = static_cast<size_t>(-1);
  // Field names are literals of the reflection functions, so views of them
  // stay valid; a level's label is spelled out only for a message.
  struct Level {
    JsonView node;
    const char* member = nullptr;  // ".member"
    size_t index = kNoIndex;       // "[index]"
    // Fetched at the first use, as most levels are leaf values.
    bool membersFetched = false;
    std::vector<JsonMember> members = {};  // of an object, each marked once read
    std::vector<JsonView> elements = {};   // of an array being read
  };
  static std::vector<JsonMember>& MembersOf(Level& level);
  const JsonView& Current() const { return stack_.back().node; }
  void Error(const std::string& what);
  std::string Where() const;
  void CheckUnused(Level& level);

  std::vector<Level> stack_;
  std::string where_;
  std::vector<std::string>* errors_;
  std::vector<PendingRef>* refs_;
};

class JsonFieldWriter final : public Reflector {
 public:
  // How a reference is written (a path for files, an identity for clones).
  using RefWriter = std::function<nlohmann::json(const RefBase&)>;
  explicit JsonFieldWriter(RefWriter writeRef);
  nlohmann::json Take() { return std::move(stack_.front()); }

  void Value(int& v) override;
  void Value(long long& v) override;
  void Value(float& v) override;
  void Value(double& v) override;
  void Value(bool& v) override;
  void Value(std::string& v) override;
  void Value(Vec2& v) override;
  void Value(Vec3& v) override;
  void Value(Color& v) override;
  void Value(RefBase& ref) override;
  using Reflector::Value;

 protected:
  bool EnterMember(const char* name) override;
  void LeaveMember() override;
  size_t EnterArray(size_t currentSize) override;
  void EnterElement(size_t index) override;
  void LeaveElement() override;
  void LeaveArray() override;
  bool EnterRecord() override;
  void LeaveRecord() override;

 private:
  void Put(nlohmann::json v);
  std::vector<nlohmann::json> stack_;
  std::vector<std::string> names_;
  RefWriter writeRef_;
};

// Parses "#rrggbb", "#rrggbbaa" or [r, g, b, a] (0..1).
bool ParseColor(JsonView v, Color& out);

// Copies a subtree; used by Scene::Instantiate inside a batch.
GameObject* CloneTree(Scene& scene, GameObject& original, GameObject* parent);

}  // namespace engine
