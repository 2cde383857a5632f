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

Json ToNlohmann(DomElement v) {
  switch (v.type()) {
    case DomType::OBJECT: {
      Json object = Json::object();
      // Assignment, not insertion: a later duplicate wins, as nlohmann's parse has it.
      const simdjson::dom::object fields = v.get_object().value_unsafe();
      for (const auto field : fields) object[std::string(field.key)] = ToNlohmann(field.value);
      return object;
    }
    case DomType::ARRAY: {
      Json array = Json::array();
      const simdjson::dom::array elements = v.get_array().value_unsafe();
      for (const DomElement element : elements) array.push_back(ToNlohmann(element));
      return array;
    }
    case DomType::INT64: {
      // nlohmann keeps every non-negative integer unsigned.
      const int64_t n = v.get_int64().value_unsafe();
      return n >= 0 ? Json(static_cast<uint64_t>(n)) : Json(n);
    }
    case DomType::UINT64:
      return Json(v.get_uint64().value_unsafe());
    case DomType::DOUBLE:
      return Json(v.get_double().value_unsafe());
    case DomType::STRING:
      return Json(std::string(v.get_string().value_unsafe()));
    case DomType::BOOL:
      return Json(v.get_bool().value_unsafe());
    case DomType::NULL_VALUE:
      break;
  }
  return Json();
}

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

bool JsonDocument::IsObject() const {
  if (!valid_) return false;
  return fast_ ? root_.type() == detail::DomType::OBJECT : slow_.is_object();
}

}  // namespace util
