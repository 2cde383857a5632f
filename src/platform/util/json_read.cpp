#include "platform/util/json_read.h"

#include <memory>
#include <vector>

namespace util {

namespace detail {

namespace {

// Parsers keep their buffers between texts; the stack only grows as deep as
// documents have nested on this thread.
struct ParserStack {
  std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;
  std::size_t inUse = 0;
};

ParserStack& Parsers() {
  thread_local ParserStack stack;
  return stack;
}

}  // namespace

ParserLease::ParserLease() {
  ParserStack& stack = Parsers();
  if (stack.inUse == stack.parsers.size()) stack.parsers.push_back(std::make_unique<simdjson::dom::parser>());
  parser_ = stack.parsers[stack.inUse++].get();
}

ParserLease::~ParserLease() { --Parsers().inUse; }

namespace {

template <typename J>
J ToValue(const Tape& tape, std::size_t at) {
  switch (tape.Kind(at)) {
    case TapeKind::START_OBJECT: {
      J object = J::object();
      // Assignment, not insertion: a later duplicate wins, as nlohmann's parse has it.
      const std::size_t end = tape.After(at) - 1;
      for (std::size_t key = at + 1; key != end; key = tape.After(key + 1)) {
        object[std::string(tape.String(key))] = ToValue<J>(tape, key + 1);
      }
      return object;
    }
    case TapeKind::START_ARRAY: {
      J array = J::array();
      const std::size_t end = tape.After(at) - 1;
      for (std::size_t element = at + 1; element != end; element = tape.After(element)) {
        array.push_back(ToValue<J>(tape, element));
      }
      return array;
    }
    case TapeKind::INT64: {
      // nlohmann keeps every non-negative integer unsigned.
      const int64_t n = tape.Int(at);
      return n >= 0 ? J(static_cast<uint64_t>(n)) : J(n);
    }
    case TapeKind::UINT64:
      return J(tape.Unsigned(at));
    case TapeKind::DOUBLE:
      return J(tape.Real(at));
    case TapeKind::STRING:
      return J(std::string(tape.String(at)));
    case TapeKind::TRUE_VALUE:
      return J(true);
    case TapeKind::FALSE_VALUE:
      return J(false);
    default:
      break;
  }
  return J();
}

Json FromElement(simdjson::dom::element v) {
  using Type = simdjson::dom::element_type;
  switch (v.type()) {
    case Type::OBJECT: {
      Json object = Json::object();
      // Assignment, not insertion: a later duplicate wins, as nlohmann's parse has it.
      const simdjson::dom::object fields = v.get_object().value_unsafe();
      for (const auto field : fields) object[std::string(field.key)] = FromElement(field.value);
      return object;
    }
    case Type::ARRAY: {
      Json array = Json::array();
      const simdjson::dom::array elements = v.get_array().value_unsafe();
      for (const simdjson::dom::element element : elements) array.push_back(FromElement(element));
      return array;
    }
    case Type::INT64: {
      const int64_t n = v.get_int64().value_unsafe();
      return n >= 0 ? Json(static_cast<uint64_t>(n)) : Json(n);
    }
    case Type::UINT64:
      return Json(v.get_uint64().value_unsafe());
    case Type::DOUBLE:
      return Json(v.get_double().value_unsafe());
    case Type::STRING:
      return Json(std::string(v.get_string().value_unsafe()));
    case Type::BOOL:
      return Json(v.get_bool().value_unsafe());
    case Type::NULL_VALUE:
      break;
  }
  return Json();
}

}  // namespace

Json ToNlohmann(const Tape& tape, std::size_t at) { return ToValue<Json>(tape, at); }
Json ToNlohmann(simdjson::dom::element v) { return FromElement(v); }

}  // namespace detail

JsonDocument::JsonDocument(std::string_view text, bool padded) {
  simdjson::dom::parser& parser = lease_.parser();
  if (parser.parse(text.data(), text.size(), !padded).error() == simdjson::SUCCESS) {
    valid_ = fast_ = true;
    tape_ = detail::Tape(parser.doc);
    return;
  }
  // simdjson is the stricter of the two; what it refuses nlohmann may still
  // take, and then the text reads as it did before.
  valid_ = ParseJson(text, slow_.emplace());
}

bool ParseAllowingComments(std::string_view text, nlohmann::json& out) {
  {
    const detail::ParserLease lease;
    simdjson::dom::parser& parser = lease.parser();
    if (parser.parse(text.data(), text.size()).error() == simdjson::SUCCESS) {
      out = detail::ToValue<nlohmann::json>(detail::Tape(parser.doc), detail::Tape::kRoot);
      return true;
    }
  }
  // Comments, a byte order mark or a number past 64 bits: only nlohmann takes those.
  out = nlohmann::json::parse(text, nullptr, false, true);
  return !out.is_discarded();
}

}  // namespace util
