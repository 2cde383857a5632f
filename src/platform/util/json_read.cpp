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
J ToValue(DomElement v) {
  switch (v.type()) {
    case DomType::OBJECT: {
      J object = J::object();
      // Assignment, not insertion: a later duplicate wins, as nlohmann's parse has it.
      const simdjson::dom::object fields = v.get_object().value_unsafe();
      for (const auto field : fields) object[std::string(field.key)] = ToValue<J>(field.value);
      return object;
    }
    case DomType::ARRAY: {
      J array = J::array();
      const simdjson::dom::array elements = v.get_array().value_unsafe();
      for (const DomElement element : elements) array.push_back(ToValue<J>(element));
      return array;
    }
    case DomType::INT64: {
      // nlohmann keeps every non-negative integer unsigned.
      const int64_t n = v.get_int64().value_unsafe();
      return n >= 0 ? J(static_cast<uint64_t>(n)) : J(n);
    }
    case DomType::UINT64:
      return J(v.get_uint64().value_unsafe());
    case DomType::DOUBLE:
      return J(v.get_double().value_unsafe());
    case DomType::STRING:
      return J(std::string(v.get_string().value_unsafe()));
    case DomType::BOOL:
      return J(v.get_bool().value_unsafe());
    case DomType::NULL_VALUE:
      break;
  }
  return J();
}

}  // namespace

Json ToNlohmann(DomElement v) { return ToValue<Json>(v); }

}  // namespace detail

JsonDocument::JsonDocument(std::string_view text) {
  if (lease_.parser().parse(text.data(), text.size()).get(root_) == simdjson::SUCCESS) {
    valid_ = fast_ = true;
    return;
  }
  // simdjson is the stricter of the two; what it refuses nlohmann may still
  // take, and then the text reads as it did before.
  valid_ = ParseJson(text, slow_);
}

bool ParseAllowingComments(std::string_view text, nlohmann::json& out) {
  {
    const detail::ParserLease lease;
    detail::DomElement root;
    if (lease.parser().parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) {
      out = detail::ToValue<nlohmann::json>(root);
      return true;
    }
  }
  // Comments, a byte order mark or a number past 64 bits: only nlohmann takes those.
  out = nlohmann::json::parse(text, nullptr, false, true);
  return !out.is_discarded();
}

bool JsonDocument::IsObject() const {
  if (!valid_) return false;
  return fast_ ? root_.type() == detail::DomType::OBJECT : slow_.is_object();
}

}  // namespace util
