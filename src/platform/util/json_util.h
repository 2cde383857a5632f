#pragma once
// Tolerant JSON reading and ordered writing for the game's records. A record
// lists its members once, each a JSON member name and the field it maps to,
// in the order they are written:
//   static constexpr auto Members() {
//     return util::Members(util::Member("coins", &Account::coins),
//                          util::Member("cards", &Account::cards, kHandSize));
//   }
// and is read with ReadObject and written with WriteObject (or nested in
// another record). Older records still map through two hand-written members:
//   void FromJson(const util::Json& j) { util::Read(j, "coins", coins); ... }
//   void ToJson(util::Json& j) const   { util::Write(j, "coins", coins); ... }
// Reading never throws: a missing or null member, or one of the wrong type,
// leaves the field as it was (its default), so a reply from a newer or older
// server still reads. The one refusal is a list member longer than the bound
// its record gives it: no peer of ours writes one, and reading it would cost
// what the peer chooses, so the whole record is refused unchanged.
// Incoming texts are read through json_read.h, by the same rules; this reader
// stays for the records read by hand and the texts the game keeps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace util {

// Members are written in the order the record writes them.
using Json = nlohmann::ordered_json;

// Parses `text`; on failure `out` is left null and `error` says why.
bool ParseJson(std::string_view text, Json& out, std::string* error = nullptr);

template <typename T>
concept JsonReadable = requires(T& record, const Json& j) {
  record.FromJson(j);
};

template <typename T>
concept JsonWritable = requires(const T& record, Json& j) {
  record.ToJson(j);
};

// No bound on a list member's length.
inline constexpr std::size_t kNoItemBound = std::numeric_limits<std::size_t>::max();

// One entry of a record's member list.
template <typename Record, typename Field>
struct Member {
  using FieldType = Field;
  const char* name;
  Field Record::*field;
  // For a list: the most elements a well-formed record holds.
  std::size_t maxItems = kNoItemBound;

  constexpr Member(const char* memberName, Field Record::*recordField) : name(memberName), field(recordField) {}
  constexpr Member(const char* memberName, Field Record::*recordField, std::size_t bound)
    requires requires(const Field& list) { list.size(); }
      : name(memberName), field(recordField), maxItems(bound) {}
};

template <typename... M>
constexpr std::tuple<M...> Members(M... members) {
  return {members...};
}

template <typename T>
concept MemberListed = requires { std::tuple_size<decltype(T::Members())>::value; };

// What ReadObject and WriteObject take.
template <typename T>
concept ReadableRecord = MemberListed<T> || JsonReadable<T>;
template <typename T>
concept WritableRecord = MemberListed<T> || JsonWritable<T>;

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The integer conversions both readers share: a value the field cannot hold
// keeps the field.
template <typename T>
bool IntegerFromUnsigned(uint64_t n, T& out) {
  if (n > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
  out = static_cast<T>(n);
  return true;
}

template <typename T>
bool IntegerFromSigned(int64_t n, T& out) {
  using Limits = std::numeric_limits<T>;
  if constexpr (std::is_unsigned_v<T>) {
    if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(Limits::max())) return false;
  } else {
    if (n < static_cast<int64_t>(Limits::min()) || n > static_cast<int64_t>(Limits::max())) return false;
  }
  out = static_cast<T>(n);
  return true;
}

template <typename T>
bool IntegerFromReal(double real, T& out) {
  using Limits = std::numeric_limits<T>;
  // Truncated toward zero, as a cast would; out of range keeps the default.
  const double d = std::trunc(real);
  if (!std::isfinite(d) || d < static_cast<double>(Limits::min()) || d >= std::ldexp(1.0, Limits::digits)) {
    return false;
  }
  out = static_cast<T>(d);
  return true;
}

template <typename T>
bool RealFrom(double d, T& out) {
  if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
  out = static_cast<T>(d);
  return true;
}

template <typename T>
bool ReadInteger(const Json& v, T& out) {
  if (v.is_number_unsigned()) return IntegerFromUnsigned(v.get<uint64_t>(), out);
  if (v.is_number_integer()) return IntegerFromSigned(v.get<int64_t>(), out);
  if (v.is_number_float()) return IntegerFromReal(v.get<double>(), out);
  return false;
}

// What reading one value did. Kept is the tolerant case (the field keeps its
// value); Refused comes only from a list past its record's bound and ends the
// whole read. Duplicate comes only from the fast reader (json_read.h): a
// member named twice, which it leaves to this reader.
enum class Outcome { Set, Kept, Refused, Duplicate };

template <typename T>
Outcome ReadMembers(const Json& obj, T& record);

template <typename T>
Outcome ReadValue(const Json& v, T& out) {
  const auto set = [](bool ok) { return ok ? Outcome::Set : Outcome::Kept; };
  if constexpr (std::is_same_v<T, Json>) {
    out = v;
    return Outcome::Set;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return Outcome::Kept;
    out = v.get<bool>();
    return Outcome::Set;
  } else if constexpr (kIsInteger<T>) {
    return set(ReadInteger(v, out));
  } else if constexpr (std::is_floating_point_v<T>) {
    return set(v.is_number() && RealFrom(v.get<double>(), out));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return Outcome::Kept;
    out = v.get<std::string>();
    return Outcome::Set;
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) return Outcome::Kept;
    // An element that does not read stays default, so positions keep their meaning.
    T items;
    items.reserve(v.size());
    for (const Json& element : v) {
      typename T::value_type item{};
      if (ReadValue(element, item) == Outcome::Refused) return Outcome::Refused;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return Outcome::Set;
  } else if constexpr (MemberListed<T>) {
    if (!v.is_object()) return Outcome::Kept;
    return ReadMembers(v, out) == Outcome::Refused ? Outcome::Refused : Outcome::Set;
  } else if constexpr (JsonReadable<T>) {
    if (!v.is_object()) return Outcome::Kept;
    out.FromJson(v);
    return Outcome::Set;
  } else {
    static_assert(sizeof(T) == 0, "no JSON reading for this type");
  }
}

template <typename T, typename M>
Outcome ReadMember(const Json& obj, const M& member, T& record) {
  const auto it = obj.find(member.name);
  if (it == obj.end() || it->is_null()) return Outcome::Kept;
  if (it->is_array() && it->size() > member.maxItems) return Outcome::Refused;
  return ReadValue(*it, record.*member.field);
}

template <typename T>
Outcome ReadMembers(const Json& obj, T& record) {
  const bool whole = std::apply(
      [&](const auto&... members) {
        // Stops at the first refusal; the caller drops the half-read record.
        return (... && (ReadMember(obj, members, record) != Outcome::Refused));
      },
      T::Members());
  return whole ? Outcome::Set : Outcome::Refused;
}

template <typename T>
void WriteMembers(Json& obj, const T& record);

template <typename T>
Json WriteValue(const T& value) {
  if constexpr (IsVector<T>::value) {
    Json items = Json::array();
    for (const auto& item : value) items.push_back(WriteValue(item));
    return items;
  } else if constexpr (MemberListed<T>) {
    Json record = Json::object();
    WriteMembers(record, value);
    return record;
  } else if constexpr (JsonWritable<T>) {
    Json record = Json::object();
    value.ToJson(record);
    return record;
  } else if constexpr (std::is_same_v<T, Json> || std::is_arithmetic_v<T>) {
    return Json(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return Json(std::string(std::string_view(value)));
  } else {
    static_assert(sizeof(T) == 0, "no JSON writing for this type");
  }
}

template <typename T>
void WriteMembers(Json& obj, const T& record) {
  std::apply([&](const auto&... members) { (..., (obj[members.name] = WriteValue(record.*members.field))); },
             T::Members());
}

}  // namespace detail

// Whether reading T can refuse a whole record: T, or a record or list in it,
// bounds a list member.
template <typename T>
constexpr bool MayRefuse() {
  if constexpr (detail::IsVector<T>::value) {
    return MayRefuse<typename T::value_type>();
  } else if constexpr (MemberListed<T>) {
    return std::apply(
        [](const auto&... members) {
          return (... || (members.maxItems != kNoItemBound ||
                          MayRefuse<typename std::remove_cvref_t<decltype(members)>::FieldType>()));
        },
        T::Members());
  } else {
    return false;
  }
}

// Reads the object `j` into `record`: unknown members are skipped, and
// missing, null or mistyped ones keep their fields. False when `j` is not an
// object or the record refuses it; `record` is then exactly as it was.
template <ReadableRecord T>
bool ReadObject(const Json& j, T& record) {
  if (!j.is_object()) return false;
  if constexpr (MemberListed<T>) {
    T read = record;
    if (detail::ReadMembers(j, read) == detail::Outcome::Refused) return false;
    record = std::move(read);
  } else {
    record.FromJson(j);
  }
  return true;
}

// The record as a JSON object, members in their listed order.
template <WritableRecord T>
Json WriteObject(const T& record) {
  return detail::WriteValue(record);
}

// Reads member `member` of `obj` into `field`; true when the field was set.
// Nulls, missing members, non-object `obj` and type mismatches keep the field.
// Numbers convert between integer and real types; booleans only read from
// booleans. Unknown members of `obj` are simply not asked for. A refused
// nested record keeps the field too, so no bound may hide in a record read
// this way.
template <typename T>
  requires(!MayRefuse<T>())
bool Read(const Json& obj, const char* member, T& field) {
  if (!obj.is_object()) return false;
  const auto it = obj.find(member);
  if (it == obj.end() || it->is_null()) return false;
  return detail::ReadValue(*it, field) == detail::Outcome::Set;
}

// Sets member `member` of `obj`, which must be an object or null (null
// becomes an object). Rewriting a member keeps its place.
template <typename T>
void Write(Json& obj, const char* member, const T& value) {
  obj[member] = detail::WriteValue(value);
}

}  // namespace util
