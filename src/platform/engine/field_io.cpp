#include "platform/engine/field_io.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "platform/engine/scene.h"
#include "platform/util/log.h"

namespace engine {

using nlohmann::json;

namespace {

// A number that a float holds; a larger one would be undefined to convert.
bool AsFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

// A whole number that an int holds, written as an integer or as a real.
bool AsInt(const json& v, int& out) {
  using Limits = std::numeric_limits<int>;
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(Limits::max())) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n < Limits::min() || n > Limits::max()) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!(d >= Limits::min() && d <= Limits::max()) || d != std::trunc(d)) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

}  // namespace

bool ParseColor(const json& v, Color& out) {
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i)
      if (!AsFloat(v[i], c[i])) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    auto hex = [&](size_t i) -> int {
      auto h = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      const int a = h(s[i]), b = h(s[i + 1]);
      return a < 0 || b < 0 ? -1 : a * 16 + b;
    };
    int c[4] = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 255};
    for (int x : c)
      if (x < 0) return false;
    out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- reader

JsonFieldReader::JsonFieldReader(const json& object, std::string where, std::vector<std::string>* errors,
                                 std::vector<PendingRef>* refs)
    : where_(std::move(where)), errors_(errors), refs_(refs) {
  stack_.push_back({&object, {}});
  if (!object.is_object()) Error("expected an object of fields");
}

void JsonFieldReader::Finish() {
  if (!stack_.empty()) CheckUnused(stack_.front());
}

std::string JsonFieldReader::Where() const {
  std::string s = where_;
  for (size_t i = 1; i < stack_.size(); ++i) {
    if (stack_[i].member) {
      s += '.';
      s += stack_[i].member;
    } else if (stack_[i].index != kNoIndex) {
      s += '[' + std::to_string(stack_[i].index) + ']';
    }
  }
  return s;
}

void JsonFieldReader::Error(const std::string& what) {
  if (errors_) errors_->push_back(Where() + ": " + what);
}

void JsonFieldReader::CheckUnused(const Level& level) {
  if (!level.node->is_object()) return;
  for (auto it = level.node->begin(); it != level.node->end(); ++it) {
    if (it.key().starts_with("//")) continue;  // comments in scene files
    if (std::find(level.used.begin(), level.used.end(), it.key()) == level.used.end())
      if (errors_) errors_->push_back(Where() + ": unknown field '" + it.key() + "'");
  }
}

bool JsonFieldReader::EnterMember(const char* name) {
  Level& top = stack_.back();
  if (!top.node->is_object()) return false;
  auto it = top.node->find(name);
  if (it == top.node->end()) return false;
  top.used.emplace_back(name);
  if (it->is_null()) return false;
  stack_.push_back({&*it, {}, name});
  return true;
}

void JsonFieldReader::LeaveMember() { stack_.pop_back(); }

size_t JsonFieldReader::EnterArray(size_t) {
  if (!Current().is_array()) {
    Error("expected an array");
    return kAbsent;
  }
  return Current().size();
}

void JsonFieldReader::EnterElement(size_t index) {
  const json& arr = Current();
  stack_.push_back({&arr[index], {}, nullptr, index});
}

void JsonFieldReader::LeaveElement() { stack_.pop_back(); }
void JsonFieldReader::LeaveArray() {}

bool JsonFieldReader::EnterRecord() {
  if (!Current().is_object()) {
    Error("expected an object");
    return false;
  }
  // The record's own level tracks which of its members were read.
  stack_.push_back({stack_.back().node, {}});
  return true;
}

void JsonFieldReader::LeaveRecord() {
  Level level = std::move(stack_.back());
  stack_.pop_back();
  CheckUnused(level);
}

void JsonFieldReader::Value(int& v) {
  if (!Current().is_number())
    Error("expected an integer");
  else if (!AsInt(Current(), v))
    Error("expected a whole number from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
          std::to_string(std::numeric_limits<int>::max()));
}

void JsonFieldReader::Value(long long& v) {
  const json& j = Current();
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    Error("expected an integer in range");
  else if (j.is_number_integer() || j.is_number_unsigned())
    v = j.get<long long>();
  else
    Error("expected an integer");
}

void JsonFieldReader::Value(float& v) {
  if (!AsFloat(Current(), v)) Error("expected a number in the range of a float");
}

void JsonFieldReader::Value(double& v) {
  if (Current().is_number())
    v = Current().get<double>();
  else
    Error("expected a number");
}

void JsonFieldReader::Value(bool& v) {
  if (Current().is_boolean())
    v = Current().get<bool>();
  else
    Error("expected true or false");
}

void JsonFieldReader::Value(std::string& v) {
  if (Current().is_string())
    v = Current().get<std::string>();
  else
    Error("expected a text");
}

void JsonFieldReader::Value(Vec2& v) {
  const json& j = Current();
  Vec2 read;
  if (j.is_array() && j.size() == 2 && AsFloat(j[0], read.x) && AsFloat(j[1], read.y))
    v = read;
  else
    Error("expected [x, y]");
}

void JsonFieldReader::Value(Vec3& v) {
  const json& j = Current();
  Vec3 read{0, 0, 0};
  if (j.is_array() && (j.size() == 2 || j.size() == 3) && AsFloat(j[0], read.x) && AsFloat(j[1], read.y) &&
      (j.size() == 2 || AsFloat(j[2], read.z)))
    v = read;
  else
    Error("expected [x, y, z]");
}

void JsonFieldReader::Value(Color& v) {
  if (!ParseColor(Current(), v)) Error("expected a colour \"#rrggbb\" or [r, g, b, a]");
}

void JsonFieldReader::Value(RefBase& ref) {
  if (refs_) refs_->push_back({&ref, Current(), Where()});
}

// ---------------------------------------------------------------- writer

JsonFieldWriter::JsonFieldWriter(RefWriter writeRef) : writeRef_(std::move(writeRef)) {
  stack_.push_back(json::object());
}

void JsonFieldWriter::Put(json v) {
  json& top = stack_.back();
  if (top.is_array())
    top.push_back(std::move(v));
  else
    top = std::move(v);
}

bool JsonFieldWriter::EnterMember(const char* name) {
  names_.emplace_back(name);
  stack_.push_back(nullptr);
  return true;
}

void JsonFieldWriter::LeaveMember() {
  json v = std::move(stack_.back());
  stack_.pop_back();
  stack_.back()[names_.back()] = std::move(v);
  names_.pop_back();
}

size_t JsonFieldWriter::EnterArray(size_t currentSize) {
  stack_.back() = json::array();
  return currentSize;
}

void JsonFieldWriter::EnterElement(size_t) { stack_.push_back(nullptr); }

void JsonFieldWriter::LeaveElement() {
  json v = std::move(stack_.back());
  stack_.pop_back();
  stack_.back().push_back(std::move(v));
}

void JsonFieldWriter::LeaveArray() {}

bool JsonFieldWriter::EnterRecord() {
  stack_.back() = json::object();
  return true;
}

void JsonFieldWriter::LeaveRecord() {}

void JsonFieldWriter::Value(int& v) { Put(v); }
void JsonFieldWriter::Value(long long& v) { Put(v); }
void JsonFieldWriter::Value(float& v) { Put(v); }
void JsonFieldWriter::Value(double& v) { Put(v); }
void JsonFieldWriter::Value(bool& v) { Put(v); }
void JsonFieldWriter::Value(std::string& v) { Put(v); }
void JsonFieldWriter::Value(Vec2& v) { Put(json::array({v.x, v.y})); }
void JsonFieldWriter::Value(Vec3& v) { Put(json::array({v.x, v.y, v.z})); }
void JsonFieldWriter::Value(Color& v) { Put(json::array({v.r, v.g, v.b, v.a})); }
void JsonFieldWriter::Value(RefBase& ref) { Put(writeRef_(ref)); }

// ---------------------------------------------------------------- clone

namespace {

struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;
};

GameObject* CloneObjects(Scene& scene, GameObject& src, GameObject* parent, CloneMap& m) {
  GameObject* dst = scene.CreateObject(src.name, parent);
  dst->layer = src.layer;
  dst->tag = src.tag;
  if (!src.activeSelf()) dst->SetActive(false);
  m.map[&src] = dst;
  m.map[&src.transform()] = &dst->transform();
  m.pairs.emplace_back(&src.transform(), &dst->transform());
  for (auto& c : src.components()) {
    if (c.get() == &src.transform()) continue;
    Component* copy = dst->AddComponentByName(c->TypeName());
    if (!copy) {
      util::LogError("Instantiate: component type ", c->TypeName(), " is not registered");
      continue;
    }
    if (!c->enabled()) copy->SetEnabled(false);
    m.map[c.get()] = copy;
    m.pairs.emplace_back(c.get(), copy);
  }
  for (auto& ch : src.children()) {
    if (ch->IsDestroyed()) continue;
    CloneObjects(scene, *ch, dst, m);
  }
  return dst;
}

}  // namespace

GameObject* CloneTree(Scene& scene, GameObject& original, GameObject* parent) {
  CloneMap m;
  GameObject* root = CloneObjects(scene, original, parent, m);
  // The clone starts where the original stands, relative to its new parent.
  for (auto& [src, dst] : m.pairs) {
    JsonFieldWriter writer([](const RefBase& r) -> json {
      const Object* o = r.RawObject();
      return o ? json(reinterpret_cast<std::uintptr_t>(o)) : json(nullptr);
    });
    src->Reflect(writer);
    json fields = writer.Take();
    std::vector<PendingRef> refs;
    std::vector<std::string> errors;
    JsonFieldReader reader(fields, dst->gameObject()->Path(), &errors, &refs);
    dst->Reflect(reader);
    for (auto& e : errors) util::LogError("Instantiate: ", e);
    for (auto& pr : refs) {
      if (!pr.value.is_number_unsigned()) {
        pr.ref->Bind(nullptr);
        continue;
      }
      auto* target = reinterpret_cast<Object*>(pr.value.get<std::uintptr_t>());
      auto it = m.map.find(target);
      pr.ref->Bind(it != m.map.end() ? it->second : target);
    }
  }
  return root;
}

}  // namespace engine
