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
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/util/json_util.h"

namespace util {

namespace detail {

using TapeKind = simdjson::internal::tape_type;

// The tape is simdjson's inner layout, described here for the version the
// build installs (Debian's libsimdjson-dev): another version must be checked
// against the description below before this is let through.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0,
              "the tape reader is written for simdjson 3.0");

// A parsed text as simdjson lays it out: one 64-bit word per value, its kind
// in the top byte, a number's bits in the word after it. The word of an
// object or an array holds in its low 32 bits the index just past its
// closing word and in bits 32 to 55 how many members or elements it has
// (stuck at kCountMask past that); an object's words go key, value, key,
// value. A string's word holds its offset in the string buffer, where a
// 32-bit length comes before the bytes. The records read these words
// directly: through the element layer, its calls cost as much again as the
// parse.
class Tape {
 public:
  // The root value's word: the document's first word is simdjson's own.
  static constexpr std::size_t kRoot = 1;
  static constexpr uint32_t kCountMask = 0xFFFFFF;

  Tape() = default;
  explicit Tape(const simdjson::dom::document& document)
      : words_(document.tape.get()), strings_(document.string_buf.get()) {}

  TapeKind Kind(std::size_t at) const { return static_cast<TapeKind>(words_[at] >> 56); }

  // The index of the value after the one at `at`.
  [[gnu::always_inline]] std::size_t After(std::size_t at) const {
    switch (Kind(at)) {
      case TapeKind::START_ARRAY:
      case TapeKind::START_OBJECT:
        return static_cast<uint32_t>(words_[at]);
      case TapeKind::INT64:
      case TapeKind::UINT64:
      case TapeKind::DOUBLE:
        return at + 2;
      default:
        return at + 1;
    }
  }

  // The elements of the array at `at`.
  std::size_t Items(std::size_t at) const {
    const uint32_t count = static_cast<uint32_t>(words_[at] >> 32) & kCountMask;
    if (count < kCountMask) return count;
    std::size_t counted = 0;
    for (std::size_t element = at + 1; Kind(element) != TapeKind::END_ARRAY; element = After(element)) ++counted;
    return counted;
  }

  uint32_t StringLength(std::size_t at) const {
    uint32_t length;
    std::memcpy(&length, strings_ + Offset(at), sizeof length);
    return length;
  }
  const char* StringBytes(std::size_t at) const {
    return reinterpret_cast<const char*>(strings_ + Offset(at) + sizeof(uint32_t));
  }
  std::string_view String(std::size_t at) const { return {StringBytes(at), StringLength(at)}; }

  int64_t Int(std::size_t at) const { return Next<int64_t>(at); }
  uint64_t Unsigned(std::size_t at) const { return Next<uint64_t>(at); }
  double Real(std::size_t at) const { return Next<double>(at); }

 private:
  std::size_t Offset(std::size_t at) const {
    return static_cast<std::size_t>(words_[at] & simdjson::internal::JSON_VALUE_MASK);
  }
  template <typename N>
  N Next(std::size_t at) const {
    N n;
    std::memcpy(&n, &words_[at + 1], sizeof n);
    return n;
  }

  const uint64_t* words_ = nullptr;
  const uint8_t* strings_ = nullptr;
};

// The value at `at` as an nlohmann value, numbers of the same kinds
// nlohmann's own parser gives, for the records that still read by hand.
Json ToNlohmann(const Tape& tape, std::size_t at);
// The same for an element of simdjson's own document layer (the scene
// loader reads through it).
Json ToNlohmann(simdjson::dom::element v);

template <typename T>
Outcome ReadTapeMembers(const Tape& tape, std::size_t object, T& record);

template <typename T>
[[gnu::always_inline]] inline bool ReadTapeInteger(const Tape& tape, std::size_t at, T& out) {
  switch (tape.Kind(at)) {
    case TapeKind::INT64: {
      const int64_t n = tape.Int(at);
      return n >= 0 ? IntegerFromUnsigned(static_cast<uint64_t>(n), out) : IntegerFromSigned(n, out);
    }
    case TapeKind::UINT64:
      return IntegerFromUnsigned(tape.Unsigned(at), out);
    case TapeKind::DOUBLE:
      return IntegerFromReal(tape.Real(at), out);
    default:
      return false;
  }
}

template <typename T>
[[gnu::always_inline]] inline bool ReadTapeReal(const Tape& tape, std::size_t at, T& out) {
  // Either integer kind converts, as nlohmann's get<double> does.
  switch (tape.Kind(at)) {
    case TapeKind::INT64:
      return RealFrom(static_cast<double>(tape.Int(at)), out);
    case TapeKind::UINT64:
      return RealFrom(static_cast<double>(tape.Unsigned(at)), out);
    case TapeKind::DOUBLE:
      return RealFrom(tape.Real(at), out);
    default:
      return false;
  }
}

// The value readers are forced inline into the member loops: each is a few
// instructions there, and the calls the compiler otherwise keeps make a
// list of numbers take half as long again to read. A record inside is
// read by a call still (ReadTapeMembers), so nesting never recurses inline.
//
// Reads the value at `at` into `out`. A list is read in place: whatever
// refuses a record or finds a member named twice throws the whole read
// away, so a half-read list is never seen.
template <typename T>
[[gnu::always_inline]] inline Outcome ReadTapeValue(const Tape& tape, std::size_t at, T& out) {
  const auto set = [](bool ok) { return ok ? Outcome::Set : Outcome::Kept; };
  const TapeKind kind = tape.Kind(at);
  if constexpr (std::is_same_v<T, bool>) {
    if (kind != TapeKind::TRUE_VALUE && kind != TapeKind::FALSE_VALUE) return Outcome::Kept;
    out = kind == TapeKind::TRUE_VALUE;
    return Outcome::Set;
  } else if constexpr (kIsInteger<T>) {
    return set(ReadTapeInteger(tape, at, out));
  } else if constexpr (std::is_floating_point_v<T>) {
    return set(ReadTapeReal(tape, at, out));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (kind != TapeKind::STRING) return Outcome::Kept;
    // Cleared and appended to: the plain copy, without assign's checks for
    // bytes that overlap its own.
    out.clear();
    out.append(tape.StringBytes(at), tape.StringLength(at));
    return Outcome::Set;
  } else if constexpr (IsVector<T>::value) {
    if (kind != TapeKind::START_ARRAY) return Outcome::Kept;
    // An element that does not read stays default, so positions keep their
    // meaning. The defaults are copies of one made once: value-initializing
    // a record zeroes all of it first, which costs more than the copy.
    static const typename T::value_type kFresh{};
    out.assign(tape.Items(at), kFresh);
    std::size_t element = at + 1;
    for (auto& item : out) {
      // A refused element refuses the list whatever follows it.
      const Outcome outcome = ReadTapeValue(tape, element, item);
      if (outcome == Outcome::Refused || outcome == Outcome::Duplicate) return outcome;
      element = tape.After(element);
    }
    return Outcome::Set;
  } else if constexpr (MemberListed<T>) {
    if (kind != TapeKind::START_OBJECT) return Outcome::Kept;
    return ReadTapeMembers(tape, at, out);
  } else if constexpr (JsonReadable<T>) {
    if (kind != TapeKind::START_OBJECT) return Outcome::Kept;
    out.FromJson(ToNlohmann(tape, at));
    return Outcome::Set;
  } else {
    static_assert(sizeof(T) == 0, "no JSON reading for this type");
  }
}

template <typename T>
inline constexpr auto kMemberNames = std::apply(
    [](const auto&... members) { return std::array<std::string_view, sizeof...(members)>{members.name...}; },
    T::Members());

// Bytes `at` to `at + sizeof(W)` of member I's name, as a load of them from
// memory gives them.
template <typename T, std::size_t I, typename W, std::size_t At>
inline constexpr W kNameWord = [] {
  W word = 0;
  for (std::size_t k = 0; k < sizeof(W); ++k) {
    const std::size_t shift = 8 * (std::endian::native == std::endian::little ? k : sizeof(W) - 1 - k);
    word |= static_cast<W>(static_cast<W>(static_cast<unsigned char>(kMemberNames<T>[I][At + k])) << shift);
  }
  return word;
}();

template <typename W>
W LoadWord(const char* bytes) {
  W word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether a key is member I's name. The name is a constant, so this is a
// length compare and a few word compares, the last overlapping the one
// before it, none reading past the key.
template <typename T, std::size_t I>
bool IsMemberName(const char* key, uint32_t length) {
  constexpr std::size_t n = kMemberNames<T>[I].size();
  if (length != n) return false;
  if constexpr (n >= 8) {
    const bool words = [&]<std::size_t... K>(std::index_sequence<K...>) {
      return (... && (LoadWord<uint64_t>(key + 8 * K) == kNameWord<T, I, uint64_t, 8 * K>));
    }(std::make_index_sequence<n / 8>{});
    if constexpr (n % 8 == 0) {
      return words;
    } else {
      return words && LoadWord<uint64_t>(key + n - 8) == kNameWord<T, I, uint64_t, n - 8>;
    }
  } else if constexpr (n >= 4) {
    return LoadWord<uint32_t>(key) == kNameWord<T, I, uint32_t, 0> &&
           LoadWord<uint32_t>(key + n - 4) == kNameWord<T, I, uint32_t, n - 4>;
  } else if constexpr (n >= 2) {
    return LoadWord<uint16_t>(key) == kNameWord<T, I, uint16_t, 0> &&
           LoadWord<uint16_t>(key + n - 2) == kNameWord<T, I, uint16_t, n - 2>;
  } else if constexpr (n == 1) {
    return key[0] == kMemberNames<T>[I][0];
  } else {
    return true;
  }
}

template <typename T, typename M>
[[gnu::always_inline]] inline Outcome ReadTapeMember(const Tape& tape, std::size_t value, const M& member, T& record) {
  const TapeKind kind = tape.Kind(value);
  if (kind == TapeKind::NULL_VALUE) return Outcome::Kept;
  if (kind == TapeKind::START_ARRAY && tape.Items(value) > member.maxItems) return Outcome::Refused;
  return ReadTapeValue(tape, value, record.*member.field);
}

// Reads the members of the object at `object` in the text's order, straight
// into the record. Peers write them in their listed order, so that order is
// tried first, each key against its one expected name; after the first
// surprise each key is tried against every name. A member named twice stops
// the read with Duplicate: of the two the last counts, null or not, and only
// the nlohmann reader has that rule. So a refusal is final only once no
// member of the rest of the object is named twice.
template <typename T>
Outcome ReadTapeMembers(const Tape& tape, std::size_t object, T& record) {
  constexpr std::size_t kCount = kMemberNames<T>.size();
  static constexpr auto members = T::Members();
  const std::size_t end = tape.After(object) - 1;  // the closing word
  bool refused = false;
  // False when a record inside found a member named twice.
  const auto read = [&]<std::size_t I>(std::integral_constant<std::size_t, I>, std::size_t value) {
    if (refused) return true;
    const Outcome outcome = ReadTapeMember(tape, value, std::get<I>(members), record);
    refused = outcome == Outcome::Refused;
    return outcome != Outcome::Duplicate;
  };
  std::size_t key = object + 1;
  std::size_t inOrder = 0;
  bool stopped = false;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)(... && (key != end && IsMemberName<T, I>(tape.StringBytes(key), tape.StringLength(key)) &&
                   (stopped = !read(std::integral_constant<std::size_t, I>{}, key + 1), key = tape.After(key + 1),
                    inOrder = I + 1, !stopped)));
  }(std::make_index_sequence<kCount>{});
  if (stopped) return Outcome::Duplicate;
  if (key == end) return refused ? Outcome::Refused : Outcome::Set;
  std::array<bool, kCount> seen{};
  std::fill_n(seen.begin(), inOrder, true);
  for (; key != end; key = tape.After(key + 1)) {
    const char* bytes = tape.StringBytes(key);
    const uint32_t length = tape.StringLength(key);
    bool named = true;  // false once a member is found named twice
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)(... || (IsMemberName<T, I>(bytes, length) &&
                     (named = !seen[I] && (seen[I] = true, read(std::integral_constant<std::size_t, I>{}, key + 1)),
                      true)));
    }(std::make_index_sequence<kCount>{});
    if (!named) return Outcome::Duplicate;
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
  explicit JsonDocument(std::string_view text) : JsonDocument(text, false) {}
  // A string with simdjson's padding to spare past its end is parsed where
  // it is instead of copied first. simdjson reads into the spare bytes but
  // takes nothing from them: what they hold cannot change the reading.
  template <std::same_as<std::string> S>
  explicit JsonDocument(const S& text)
      : JsonDocument(text, text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING) {}
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // Whether the text is one JSON value, and whether that is an object.
  bool IsValid() const { return valid_; }
  bool IsObject() const {
    if (!valid_) return false;
    return fast_ ? tape_.Kind(detail::Tape::kRoot) == detail::TapeKind::START_OBJECT : slow_->is_object();
  }

  // As ReadObject: unknown members skipped, missing, null or mistyped ones
  // keep their fields. False when the text is not an object or the record
  // refuses it; `record` is then exactly as it was.
  template <ReadableRecord T>
  bool Read(T& record) const {
    if (!IsObject()) return false;
    if (!fast_) return ReadObject(*slow_, record);
    if constexpr (MemberListed<T>) {
      T read = record;
      switch (detail::ReadTapeMembers(tape_, detail::Tape::kRoot, read)) {
        case detail::Outcome::Refused:
          return false;
        case detail::Outcome::Duplicate:
          return ReadObject(detail::ToNlohmann(tape_, detail::Tape::kRoot), record);
        default:
          record = std::move(read);
      }
    } else {
      record.FromJson(detail::ToNlohmann(tape_, detail::Tape::kRoot));
    }
    return true;
  }

 private:
  JsonDocument(std::string_view text, bool padded);

  detail::ParserLease lease_;
  bool valid_ = false;
  bool fast_ = false;
  detail::Tape tape_;
  // Only for a text simdjson refuses; left empty otherwise, so the common
  // case does not build and destroy a value it never reads.
  std::optional<Json> slow_;
};

// As nlohmann's parse with comments allowed, to the same value, but
// through simdjson where it takes the text: a whole file read once into
// nlohmann values costs a fraction of nlohmann's own parse. False, with
// `out` discarded, when the text is not JSON.
bool ParseAllowingComments(std::string_view text, nlohmann::json& out);

// Parses `text` and reads it into `record`, as JsonDocument::Read.
template <typename Text, ReadableRecord T>
  requires std::convertible_to<const Text&, std::string_view>
bool ReadText(const Text& text, T& record) {
  const JsonDocument document(text);
  return document.Read(record);
}

}  // namespace util
