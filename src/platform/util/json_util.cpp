/*
 * Turns the JSON library's parse exceptions into a bool result, so callers need no try block.
 */
#include "platform/util/json_util.h"

namespace util {

bool ParseJson(std::string_view text, Json& out, std::string* error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::exception& e) {
    out = nullptr;
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace util
