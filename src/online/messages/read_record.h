#pragma once
// Reads a reply or a socket frame into its record: null members ignored,
// members the record lacks skipped. A text that is not one JSON object gives
// false and leaves the record as it was; nothing throws.
#include <string_view>

#include "platform/util/json_util.h"

namespace online {

template <util::JsonReadable T>
bool ReadRecord(std::string_view text, T& record) {
  util::Json j;
  if (!util::ParseJson(text, j) || !j.is_object()) return false;
  record.FromJson(j);
  return true;
}

}  // namespace online
