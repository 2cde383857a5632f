#pragma once
// Reading and writing reflected fields as JSON: the scene loader reads scene
// files with it, and Instantiate copies a prefab's fields through it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/reflect.h"

namespace engine {

class GameObject;
class Scene;

// A reference met while reading, bound once the whole tree exists.
struct PendingRef {
  RefBase* ref;
  nlohmann::json value;
  std::string where;  // for messages: "<object path> [Type].field"
};

class JsonFieldReader final : public Reflector {
 public:
  // errors collects every problem; refs collects references to bind later.
  JsonFieldReader(const nlohmann::json& object, std::string where, std::vector<std::string>* errors,
                  std::vector<PendingRef>* refs);
  // Counts a member of the top object as read: the caller consumed it.
  void Consumed(const char* name) { stack_.front().used.emplace_back(name); }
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
    const nlohmann::json* node;
    std::vector<std::string_view> used;
    const char* member = nullptr;  // ".member"
    size_t index = kNoIndex;       // "[index]"
  };
  const nlohmann::json& Current() const { return *stack_.back().node; }
  void Error(const std::string& what);
  std::string Where() const;
  void CheckUnused(const Level& level);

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
bool ParseColor(const nlohmann::json& v, Color& out);

// Copies a subtree; used by Scene::Instantiate inside a batch.
GameObject* CloneTree(Scene& scene, GameObject& original, GameObject* parent);

}  // namespace engine
