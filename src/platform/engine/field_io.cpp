/*
 * Moves the fields of reflected objects to and from JSON, and copies object trees by doing both in
 * turn. JsonView gives simdjson and nlohmann values one face, so the reader does not care which
 * parser made them. The reader and the writer are driven by the same Reflect calls and each keep a
 * stack with a level for every open member, element or record, so each Enter that succeeds needs
 * its Leave. References are not resolved while reading: they are collected as pending and bound
 * afterwards, as CloneTree does once the copies exist.
 */
#include "platform/engine/field_io.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "platform/engine/scene.h"
#include "platform/util/json_read.h"
#include "platform/util/log.h"

namespace engine {

using nlohmann::json;

// ---------------------------------------------------------------- view

JsonView::Kind JsonView::KindOf(simdjson::dom::element dom) {
  switch (dom.type()) {
    case simdjson::dom::element_type::OBJECT:
      return Kind::Object;
    case simdjson::dom::element_type::ARRAY:
      return Kind::Array;
    case simdjson::dom::element_type::INT64:
      // Matches nlohmann's parser, which also types non-negative whole numbers as unsigned, so
      // both sources report the same kind for the same text.
      return dom.get_int64().value_unsafe() >= 0 ? Kind::Unsigned : Kind::Integer;
    case simdjson::dom::element_type::UINT64:
      return Kind::Unsigned;
    case simdjson::dom::element_type::DOUBLE:
      return Kind::Real;
    case simdjson::dom::element_type::STRING:
      return Kind::Text;
    case simdjson::dom::element_type::BOOL:
      return Kind::Bool;
    case simdjson::dom::element_type::NULL_VALUE:
      return Kind::Null;
  }
  return Kind::Null;
}

// A json built in code from a signed int is number_integer even when positive, so Integer does not
// imply a negative value.
JsonView::Kind JsonView::KindOf(const json& value) {
  switch (value.type()) {
    case json::value_t::object:
      return Kind::Object;
    case json::value_t::array:
      return Kind::Array;
    case json::value_t::number_unsigned:
      return Kind::Unsigned;
    case json::value_t::number_integer:
      return Kind::Integer;
    case json::value_t::number_float:
      return Kind::Real;
    case json::value_t::string:
      return Kind::Text;
    case json::value_t::boolean:
      return Kind::Bool;
    default:
      return Kind::Null;
  }
}

bool JsonView::IsNumber() const {
  const Kind k = kind();
  return k == Kind::Unsigned || k == Kind::Integer || k == Kind::Real;
}

bool JsonView::IsInteger() const {
  const Kind k = kind();
  return k == Kind::Unsigned || k == Kind::Integer;
}

// This and the accessors below expect the caller to have checked the kind: the simdjson side reads
// with value_unsafe, which reports no mismatch.
bool JsonView::AsBool() const { return isDom_ ? dom_.get_bool().value_unsafe() : json_->get<bool>(); }

std::string_view JsonView::AsText() const {
  return isDom_ ? dom_.get_string().value_unsafe() : std::string_view(json_->get_ref<const std::string&>());
}

std::uint64_t JsonView::AsUnsigned() const {
  if (!isDom_) return json_->get<std::uint64_t>();
  return dom_.type() == simdjson::dom::element_type::UINT64 ? dom_.get_uint64().value_unsafe()
                                                            : static_cast<std::uint64_t>(dom_.get_int64().value_unsafe());
}

// An unsigned value above the int64 maximum would come out negative, so callers compare with
// AsUnsigned first.
std::int64_t JsonView::AsInteger() const {
  if (!isDom_) return json_->get<std::int64_t>();
  return dom_.type() == simdjson::dom::element_type::UINT64 ? static_cast<std::int64_t>(dom_.get_uint64().value_unsafe())
                                                            : dom_.get_int64().value_unsafe();
}

double JsonView::AsReal() const {
  if (!isDom_) return json_->get<double>();
  switch (dom_.type()) {
    case simdjson::dom::element_type::INT64:
      return static_cast<double>(dom_.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
      return static_cast<double>(dom_.get_uint64().value_unsafe());
    default:
      return dom_.get_double().value_unsafe();
  }
}

// Fills at most max entries but returns the full length, so a caller can refuse a list that is too
// long: [1, 2, 3] with max 2 fills two entries and returns 3. Anything but an array gives 0.
size_t JsonView::Prefix(JsonView* out, size_t max) const {
  if (!IsArray()) return 0;
  if (!isDom_) {
    for (size_t i = 0; i < max && i < json_->size(); ++i) out[i] = JsonView((*json_)[i]);
    return json_->size();
  }
  const simdjson::dom::array array = DomArray();
  size_t i = 0;
  for (auto it = array.begin(); i < max && it != array.end(); ++it) out[i++] = JsonView(*it);
  return array.size();
}

void JsonView::Elements(std::vector<JsonView>& out) const {
  out.clear();
  if (!IsArray()) return;
  if (isDom_) {
    for (const simdjson::dom::element e : DomArray()) out.emplace_back(e);
  } else {
    for (const json& e : *json_) out.emplace_back(e);
  }
}

void JsonView::Members(std::vector<JsonMember>& out) const {
  out.clear();
  if (!IsObject()) return;
  if (!isDom_) {
    for (auto it = json_->begin(); it != json_->end(); ++it) out.push_back({it.key(), JsonView(it.value())});
    return;
  }
  // A simdjson object keeps repeated keys, so out may hold the same key more than once; TakeMember
  // deals with that.
  const simdjson::dom::object object = DomObject();
  out.reserve(object.size());
  for (const auto field : object) out.push_back({field.key, JsonView(field.value)});
}

// Goes through the whole list rather than stopping at the first match: every repeat of the key is
// marked as read and the last one wins, as in nlohmann's parser. The pointer leads into members
// and is valid only until that list changes.
JsonMember* TakeMember(std::vector<JsonMember>& members, std::string_view key) {
  JsonMember* found = nullptr;
  for (JsonMember& m : members) {
    // Length and first letter first: most members are not the one asked for.
    if (m.key.size() == key.size() && (key.empty() || m.key[0] == key[0]) && m.key == key) {
      m.read = true;
      found = &m;
    }
  }
  return found;
}

// Keys that start with // count as remarks and are left out. Sorting lets unique drop repeated
// keys, so each unknown name is reported once.
std::vector<std::string_view> UnreadMembers(const std::vector<JsonMember>& members) {
  std::vector<std::string_view> unread;
  for (const JsonMember& m : members)
    if (!m.read && !m.key.starts_with("//")) unread.push_back(m.key);
  std::sort(unread.begin(), unread.end());
  unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
  return unread;
}

json JsonView::ToJson() const {
  // A view of nothing becomes a JSON null.
  if (!isDom_) return json_ ? *json_ : json();
  return util::detail::ToNlohmann(dom_);
}

namespace {

// A number that a float holds; a larger one would be undefined to convert.
bool AsFloat(const JsonView& v, float& out) {
  if (!v.IsNumber()) return false;
  const double d = v.AsReal();
  // Written as a negated comparison so that NaN fails too. On failure out is left alone.
  if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

// A whole number that an int holds, written as an integer or as a real.
bool AsInt(const JsonView& v, int& out) {
  using Limits = std::numeric_limits<int>;
  switch (v.kind()) {
    case JsonView::Kind::Unsigned: {
      const auto n = v.AsUnsigned();
      // Compared as unsigned, before the cast, because a larger value would not fit in the int.
      if (n > static_cast<std::uint64_t>(Limits::max())) return false;
      out = static_cast<int>(n);
      return true;
    }
    case JsonView::Kind::Integer: {
      const auto n = v.AsInteger();
      if (n < Limits::min() || n > Limits::max()) return false;
      out = static_cast<int>(n);
      return true;
    }
    case JsonView::Kind::Real: {
      const double d = v.AsReal();
      // Accepts 3.0 as 3 and refuses 3.5. The range test comes before the cast, since converting a
      // real outside the int range is undefined, and NaN fails it.
      if (!(d >= Limits::min() && d <= Limits::max()) || d != std::trunc(d)) return false;
      out = static_cast<int>(d);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Takes a list of three or four numbers, used as they are, or #rrggbb and #rrggbbaa texts, scaled
// from 0-255 to 0-1. Alpha is 1 when left out, so #ff8000 gives about (1, 0.5, 0, 1). out is
// written only on success.
bool ParseColor(JsonView v, Color& out) {
  JsonView e[4];
  if (const size_t n = v.Prefix(e, 4); n == 3 || n == 4) {
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n; ++i)
      if (!AsFloat(e[i], c[i])) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (v.IsText()) {
    const std::string_view s = v.AsText();
    // With the length settled here, the hex lambda below can index pairs without going past the
    // end.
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
      // -1 marks a bad digit; a valid pair is never negative, for example 80 gives 8 * 16 + 0 =
      // 128.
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

JsonFieldReader::JsonFieldReader(JsonView object, std::string where, std::vector<std::string>* errors,
                                 std::vector<PendingRef>* refs)
    : where_(std::move(where)), errors_(errors), refs_(refs) {
  stack_.reserve(8);  // records and lists seldom nest deeper
  stack_.push_back({object});
  // Reading can go on after this error: a non-object has no members, so every field counts as
  // absent.
  if (!object.IsObject()) Error("expected an object of fields");
}

JsonFieldReader::JsonFieldReader(JsonView object, std::vector<JsonMember> members, std::string where,
                                 std::vector<std::string>* errors, std::vector<PendingRef>* refs)
    : JsonFieldReader(object, std::move(where), errors, refs) {
  // The members keep the read marks the caller already set, so fields it took itself are not
  // reported as unknown. Fetching them again would lose those marks.
  stack_.front().members = std::move(members);
  stack_.front().membersFetched = true;
}

// Reports the outermost object's unread fields, so call it after all fields were read. Nested
// records report theirs in LeaveRecord.
void JsonFieldReader::Finish() {
  if (!stack_.empty()) CheckUnused(stack_.front());
}

// Builds the path for messages. Level 0 is covered by where_, and a record's own level has neither
// member nor index and adds nothing: Menu, then items, element 2, its record and x give
// Menu.items[2].x.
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

std::vector<JsonMember>& JsonFieldReader::MembersOf(Level& level) {
  if (!level.membersFetched) {
    level.node.Members(level.members);
    level.membersFetched = true;
  }
  return level.members;
}

void JsonFieldReader::CheckUnused(Level& level) {
  for (const std::string_view key : UnreadMembers(MembersOf(level)))
    if (errors_) errors_->push_back(Where() + ": unknown field '" + std::string(key) + "'");
}

bool JsonFieldReader::EnterMember(const char* name) {
  const JsonMember* member = TakeMember(MembersOf(stack_.back()), name);
  // An explicit null counts as absent and the field keeps its value, but TakeMember has already
  // marked the key as read, so it is not reported as unknown.
  if (!member || member->value.IsNull()) return false;
  // The level keeps the name pointer for Where, so the text must outlive the level.
  stack_.push_back({member->value, name});
  return true;
}

void JsonFieldReader::LeaveMember() { stack_.pop_back(); }

size_t JsonFieldReader::EnterArray(size_t) {
  if (!Current().IsArray()) {
    Error("expected an array");
    return kAbsent;
  }
  Level& top = stack_.back();
  // The elements are stored on the level of the list itself, where EnterElement finds them once
  // deeper levels have been popped.
  top.node.Elements(top.elements);
  return top.elements.size();
}

void JsonFieldReader::EnterElement(size_t index) {
  const JsonView element = stack_.back().elements[index];
  stack_.push_back({element, nullptr, index});
}

void JsonFieldReader::LeaveElement() { stack_.pop_back(); }
// Nothing to undo: the elements go away when the level holding the list is popped.
void JsonFieldReader::LeaveArray() {}

bool JsonFieldReader::EnterRecord() {
  if (!Current().IsObject()) {
    Error("expected an object");
    return false;
  }
  // The record's own level tracks which of its members were read.
  const JsonView node = stack_.back().node;
  stack_.push_back({node});
  return true;
}

void JsonFieldReader::LeaveRecord() {
  // Taken off the stack before the check, so unknown fields are reported under the path of the
  // member or element that held the record.
  Level level = std::move(stack_.back());
  stack_.pop_back();
  CheckUnused(level);
}

// As in the other Value methods, a mismatch records an error and leaves v as it was.
void JsonFieldReader::Value(int& v) {
  if (!Current().IsNumber())
    Error("expected an integer");
  else if (!AsInt(Current(), v))
    Error("expected a whole number from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
          std::to_string(std::numeric_limits<int>::max()));
}

void JsonFieldReader::Value(long long& v) {
  const JsonView& j = Current();
  const JsonView::Kind kind = j.kind();
  // Tested before AsInteger, whose cast would wrap. Unlike the int version, this one refuses
  // reals, even 3.0.
  if (kind == JsonView::Kind::Unsigned && j.AsUnsigned() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    Error("expected an integer in range");
  else if (kind == JsonView::Kind::Unsigned || kind == JsonView::Kind::Integer)
    v = j.AsInteger();
  else
    Error("expected an integer");
}

void JsonFieldReader::Value(float& v) {
  if (!AsFloat(Current(), v)) Error("expected a number in the range of a float");
}

void JsonFieldReader::Value(double& v) {
  if (Current().IsNumber())
    v = Current().AsReal();
  else
    Error("expected a number");
}

void JsonFieldReader::Value(bool& v) {
  if (Current().IsBool())
    v = Current().AsBool();
  else
    Error("expected true or false");
}

void JsonFieldReader::Value(std::string& v) {
  if (Current().IsText())
    v = Current().AsText();
  else
    Error("expected a text");
}

void JsonFieldReader::Value(Vec2& v) {
  JsonView e[2];
  // Read into a copy first, so a bad second number does not leave v half changed.
  Vec2 read;
  if (Current().Prefix(e, 2) == 2 && AsFloat(e[0], read.x) && AsFloat(e[1], read.y))
    v = read;
  else
    Error("expected [x, y]");
}

void JsonFieldReader::Value(Vec3& v) {
  JsonView e[3];
  Vec3 read{0, 0, 0};
  const size_t n = Current().Prefix(e, 3);
  // Two numbers are enough; z then becomes 0 and does not keep its earlier value.
  if ((n == 2 || n == 3) && AsFloat(e[0], read.x) && AsFloat(e[1], read.y) && (n == 2 || AsFloat(e[2], read.z)))
    v = read;
  else
    Error("expected [x, y, z]");
}

void JsonFieldReader::Value(Color& v) {
  if (!ParseColor(Current(), v)) Error("expected a colour \"#rrggbb\" or [r, g, b, a]");
}

void JsonFieldReader::Value(RefBase& ref) {
  // Keeps the address of the reference, so it must not move until it is bound. Where() is taken
  // now because the stack will have changed by then.
  if (refs_) refs_->push_back({&ref, Current().ToJson(), Where()});
}

// ---------------------------------------------------------------- writer

JsonFieldWriter::JsonFieldWriter(RefWriter writeRef) : writeRef_(std::move(writeRef)) {
  // The root object that top-level members are stored into.
  stack_.push_back(json::object());
}

// Fills the slot opened by EnterMember or EnterElement, or appends when the top is itself a list.
void JsonFieldWriter::Put(json v) {
  json& top = stack_.back();
  if (top.is_array())
    top.push_back(std::move(v));
  else
    top = std::move(v);
}

bool JsonFieldWriter::EnterMember(const char* name) {
  names_.emplace_back(name);
  // A null slot for the value to come; names_ grows along with it so that LeaveMember knows the
  // key.
  stack_.push_back(nullptr);
  return true;
}

void JsonFieldWriter::LeaveMember() {
  json v = std::move(stack_.back());
  stack_.pop_back();
  // The pop above makes the parent the top again, and the finished value is stored there under its
  // name.
  stack_.back()[names_.back()] = std::move(v);
  names_.pop_back();
}

size_t JsonFieldWriter::EnterArray(size_t currentSize) {
  // Set even for a size of 0, so an empty list is written as [] and not as null.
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
  // The record is built right in the slot of its member or element, which is why LeaveRecord has
  // nothing to do.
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

// Links originals to copies: map answers where a reference should point, while pairs lists the
// components whose fields are still to be copied.
struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;
};

// Creates the objects and components of the tree but copies no reflected fields yet, since a
// reference may point to something created later in the walk.
GameObject* CloneObjects(Scene& scene, GameObject& src, GameObject* parent, CloneMap& m) {
  GameObject* dst = scene.CreateObject(src.name, parent);
  dst->layer = src.layer;
  dst->tag = src.tag;
  if (!src.activeSelf()) dst->SetActive(false);
  m.map[&src] = dst;
  m.map[&src.transform()] = &dst->transform();
  m.pairs.emplace_back(&src.transform(), &dst->transform());
  for (auto& c : src.components()) {
    // The transform came with the new object and is already paired above; adding it here would
    // make a second one.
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
    // A destroyed child can still be in the list and must not come back as a copy.
    if (ch->IsDestroyed()) continue;
    CloneObjects(scene, *ch, dst, m);
  }
  return dst;
}

}  // namespace

// Works in two passes: CloneObjects builds the whole tree, then each pair's fields travel through
// JSON from the original to its copy. Types need only Reflect to be cloned, and a field that
// Reflect leaves out is not copied.
GameObject* CloneTree(Scene& scene, GameObject& original, GameObject* parent) {
  CloneMap m;
  GameObject* root = CloneObjects(scene, original, parent, m);
  // The clone starts where the original stands, relative to its new parent.
  for (auto& [src, dst] : m.pairs) {
    JsonFieldWriter writer([](const RefBase& r) -> json {
      const Object* o = r.RawObject();
      // The reference travels as the object's address in an unsigned number, which means something
      // only within this call.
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
      // An empty reference was written as null. As a plain member it is skipped by EnterMember and
      // never gets here, so the copy keeps what it was created with.
      if (!pr.value.is_number_unsigned()) {
        pr.ref->Bind(nullptr);
        continue;
      }
      auto* target = reinterpret_cast<Object*>(pr.value.get<std::uintptr_t>());
      auto it = m.map.find(target);
      // A reference to something inside the tree moves to its copy, and one to an outside object
      // keeps its target: a button's link to its own child leads to the new child, its link to a
      // shared panel to the same panel.
      pr.ref->Bind(it != m.map.end() ? it->second : target);
    }
  }
  return root;
}

}  // namespace engine
