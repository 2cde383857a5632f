#pragma once
// Tolerant JSON reading and ordered writing for the game's records. A record
// maps its field names to JSON members one to one through two members:
//   void FromJson(const util::Json& j) { util::Read(j, "coins", coins); ... }
//   void ToJson(util::Json& j) const   { util::Write(j, "coins", coins); ... }
// Reading never throws: a missing or null member, or one of the wrong type,
// leaves the field as it was (its default), so a reply from a newer or older
// server still reads.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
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

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <typename T>
bool ReadInteger(const Json& v, T& out) {
  using Limits = std::numeric_limits<T>;
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > static_cast<uint64_t>(Limits::max())) return false;
    out = static_cast<T>(n);
    return true;
  }
  if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(Limits::max())) return false;
    } else {
      if (n < static_cast<int64_t>(Limits::min()) || n > static_cast<int64_t>(Limits::max())) {
        return false;
      }
    }
    out = static_cast<T>(n);
    return true;
  }
  if (v.is_number_float()) {
    // Truncated toward zero, as a cast would; out of range keeps the default.
    const double d = std::trunc(v.get<double>());
    if (!std::isfinite(d) || d < static_cast<double>(Limits::min()) ||
        d >= std::ldexp(1.0, Limits::digits)) {
      return false;
    }
    out = static_cast<T>(d);
    return true;
  }
  return false;
}

template <typename T>
bool ReadValue(const Json& v, T& out) {
  if constexpr (std::is_same_v<T, Json>) {
    out = v;
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
  } else if constexpr (kIsInteger<T>) {
    return ReadInteger(v, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(d);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) return false;
    // An element that does not read stays default, so positions keep their meaning.
    T items;
    items.reserve(v.size());
    for (const Json& element : v) {
      typename T::value_type item{};
      ReadValue(element, item);
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  } else if constexpr (JsonReadable<T>) {
    if (!v.is_object()) return false;
    out.FromJson(v);
    return true;
  } else {
    static_assert(sizeof(T) == 0, "no JSON reading for this type");
  }
}

template <typename T>
Json WriteValue(const T& value) {
  if constexpr (IsVector<T>::value) {
    Json items = Json::array();
    for (const auto& item : value) items.push_back(WriteValue(item));
    return items;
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

}  // namespace detail

// Reads member `member` of `obj` into `field`; true when the field was set.
// Nulls, missing members, non-object `obj` and type mismatches keep the field.
// Numbers convert between integer and real types; booleans only read from
// booleans. Unknown members of `obj` are simply not asked for.
template <typename T>
bool Read(const Json& obj, const char* member, T& field) {
  if (!obj.is_object()) return false;
  const auto it = obj.find(member);
  if (it == obj.end() || it->is_null()) return false;
  return detail::ReadValue(*it, field);
}

// Sets member `member` of `obj`, which must be an object or null (null
// becomes an object). Rewriting a member keeps its place.
template <typename T>
void Write(Json& obj, const char* member, const T& value) {
  obj[member] = detail::WriteValue(value);
}

}  // namespace util
