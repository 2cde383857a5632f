#pragma once
// The fast reading side of json_util.h: a text is parsed once by simdjson and
// member-listed records read straight from its document, by the same rules
// as the nlohmann reader (null and missing members keep their fields, unknown
// members are skipped, a mistyped value keeps its field, a list past its
// bound refuses the whole record, of a duplicated member the last one
// counts). A text simdjson refuses (a number past 64 bits, a leading byte
// order mark, nesting deeper than it goes) is parsed again by nlohmann and
// read by the old reader, so every text reads as it always did; only the
// common case is fast.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/util/json_util.h"

namespace util {

namespace detail {

using DomElement = simdjson::dom::element;
using DomType = simdjson::dom::element_type;

// The element as an nlohmann value, numbers of the same kinds nlohmann's own
// parser gives, for the records that still read by hand.
Json ToNlohmann(DomElement v);

template <typename T>
Outcome ReadDomMembers(simdjson::dom::object obj, T& record);

template <typename T>
bool ReadDomInteger(DomElement v, T& out) {
  switch (v.type()) {
    case DomType::INT64: {
      const int64_t n = v.get_int64().value_unsafe();
      return n >= 0 ? IntegerFromUnsigned(static_cast<uint64_t>(n), out) : IntegerFromSigned(n, out);
    }
    case DomType::UINT64:
      return IntegerFromUnsigned(v.get_uint64().value_unsafe(), out);
    case DomType::DOUBLE:
      return IntegerFromReal(v.get_double().value_unsafe(), out);
    default:
      return false;
  }
}

template <typename T>
Outcome ReadDomValue(DomElement v, T& out) {
  const auto set = [](bool ok) { return ok ? Outcome::Set : Outcome::Kept; };
  if constexpr (std::is_same_v<T, bool>) {
    if (v.type() != DomType::BOOL) return Outcome::Kept;
    out = v.get_bool().value_unsafe();
    return Outcome::Set;
  } else if constexpr (kIsInteger<T>) {
    return set(ReadDomInteger(v, out));
  } else if constexpr (std::is_floating_point_v<T>) {
    // get_double converts either integer kind, as nlohmann's get<double> does.
    double d = 0;
    return set(v.is_number() && v.get_double().get(d) == simdjson::SUCCESS && RealFrom(d, out));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.type() != DomType::STRING) return Outcome::Kept;
    out.assign(v.get_string().value_unsafe());
    return Outcome::Set;
  } else if constexpr (IsVector<T>::value) {
    if (v.type() != DomType::ARRAY) return Outcome::Kept;
    const simdjson::dom::array array = v.get_array().value_unsafe();
    // An element that does not read stays default, so positions keep their meaning.
    T items;
    items.reserve(array.size());
    for (const DomElement element : array) {
      // A refused element refuses the list whatever follows it.
      const Outcome outcome = ReadDomValue(element, items.emplace_back());
      if (outcome == Outcome::Refused || outcome == Outcome::Duplicate) return outcome;
    }
    out = std::move(items);
    return Outcome::Set;
  } else if constexpr (MemberListed<T>) {
    if (v.type() != DomType::OBJECT) return Outcome::Kept;
    return ReadDomMembers(v.get_object().value_unsafe(), out);
  } else if constexpr (JsonReadable<T>) {
    if (v.type() != DomType::OBJECT) return Outcome::Kept;
    out.FromJson(ToNlohmann(v));
    return Outcome::Set;
  } else {
    static_assert(sizeof(T) == 0, "no JSON reading for this type");
  }
}

template <typename T>
inline constexpr auto kMemberNames = std::apply(
    [](const auto&... members) { return std::array<std::string_view, sizeof...(members)>{members.name...}; },
    T::Members());

// With the length a constant the compare is a few loads, not a call.
template <typename T, std::size_t I>
bool IsMemberName(std::string_view key) {
  constexpr std::string_view name = kMemberNames<T>[I];
  return key.size() == name.size() && std::memcmp(key.data(), name.data(), name.size()) == 0;
}

template <typename T, typename M>
Outcome ReadDomMember(DomElement v, const M& member, T& record) {
  if (v.type() == DomType::NULL_VALUE) return Outcome::Kept;
  if (v.type() == DomType::ARRAY && v.get_array().value_unsafe().size() > member.maxItems) return Outcome::Refused;
  return ReadDomValue(v, record.*member.field);
}

// Reads the members in the text's order, straight into the record. Peers
// write them in their listed order, so that order is tried first, each name
// against its own constant; after the first surprise each name is searched
// for, starting after the member found last. A member named twice stops the
// read with Duplicate: of the two the last counts, null or not, and only the
// nlohmann reader has that rule. So a refusal is final only once no member
// of the rest of the object is named twice.
template <typename T>
Outcome ReadDomMembers(simdjson::dom::object obj, T& record) {
  constexpr auto& names = kMemberNames<T>;
  constexpr std::size_t kCount = names.size();
  static constexpr auto members = T::Members();
  std::array<bool, kCount> seen{};
  bool refused = false;
  // False when the member was named before.
  const auto take = [&]<std::size_t I>(std::integral_constant<std::size_t, I>, DomElement value) {
    if (seen[I]) return false;
    seen[I] = true;
    if (refused) return true;
    const Outcome outcome = ReadDomMember(value, std::get<I>(members), record);
    refused = outcome == Outcome::Refused;
    return outcome != Outcome::Duplicate;
  };
  auto it = obj.begin();
  const auto end = obj.end();
  std::size_t next = 0;
  bool stopped = false;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)(... && (it != end && IsMemberName<T, I>(it.key()) &&
                   (stopped = !take(std::integral_constant<std::size_t, I>{}, it.value()), ++it, next = I + 1, !stopped)));
  }(std::make_index_sequence<kCount>{});
  if (stopped) return Outcome::Duplicate;
  for (; it != end; ++it) {
    const std::string_view key = it.key();
    std::size_t i = next == kCount ? 0 : next;
    std::size_t tried = 0;
    for (; tried < kCount && names[i] != key; ++tried) i = i + 1 == kCount ? 0 : i + 1;
    if (tried == kCount) continue;
    bool taken = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)(... || (i == I && (taken = take(std::integral_constant<std::size_t, I>{}, it.value()), true)));
    }(std::make_index_sequence<kCount>{});
    if (!taken) return Outcome::Duplicate;
    next = i + 1;
  }
  return refused ? Outcome::Refused : Outcome::Set;
}

// Hands each document a parser of its own: a record read while another
// document is still being read (a frame's board text inside the frame) must
// not reuse the outer one's buffers. Documents nest, so the parsers are a
// stack.
class ParserLease {
 public:
  ParserLease();
  ~ParserLease();
  ParserLease(const ParserLease&) = delete;
  ParserLease& operator=(const ParserLease&) = delete;
  simdjson::dom::parser& parser() const { return *parser_; }

 private:
  simdjson::dom::parser* parser_;
};

}  // namespace detail

// One JSON text, parsed once, for reading records from. It reads what it
// was made from only while it lives; it does not keep the text.
class JsonDocument {
 public:
  explicit JsonDocument(std::string_view text);
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // Whether the text is one JSON value, and whether that is an object.
  bool IsValid() const { return valid_; }
  bool IsObject() const;

  // As ReadObject: unknown members skipped, missing, null or mistyped ones
  // keep their fields. False when the text is not an object or the record
  // refuses it; `record` is then exactly as it was.
  template <ReadableRecord T>
  bool Read(T& record) const {
    if (!IsObject()) return false;
    if (!fast_) return ReadObject(slow_, record);
    if constexpr (MemberListed<T>) {
      T read = record;
      switch (detail::ReadDomMembers(root_.get_object().value_unsafe(), read)) {
        case detail::Outcome::Refused:
          return false;
        case detail::Outcome::Duplicate:
          return ReadObject(detail::ToNlohmann(root_), record);
        default:
          record = std::move(read);
      }
    } else {
      record.FromJson(detail::ToNlohmann(root_));
    }
    return true;
  }

 private:
  detail::ParserLease lease_;
  bool valid_ = false;
  bool fast_ = false;
  detail::DomElement root_;
  Json slow_;  // only for a text simdjson refuses
};

// As nlohmann's parse with comments allowed, to the same value, but
// through simdjson where it takes the text: a whole file read once into
// nlohmann values costs a fraction of nlohmann's own parse. False, with
// `out` discarded, when the text is not JSON.
bool ParseAllowingComments(std::string_view text, nlohmann::json& out);

// Parses `text` and reads it into `record`, as JsonDocument::Read.
template <ReadableRecord T>
bool ReadText(std::string_view text, T& record) {
  const JsonDocument document(text);
  return document.Read(record);
}

}  // namespace util
