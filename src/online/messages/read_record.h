#pragma once
// Reads a reply or a socket frame into its record: null members ignored,
// members the record lacks skipped. A text that is not one JSON object, or a
// record its bounds refuse, gives false and leaves the record as it was;
// nothing throws.
#include <string_view>

#include "platform/util/json_read.h"

namespace online {

template <util::ReadableRecord T>
bool ReadRecord(std::string_view text, T& record) {
  return util::ReadText(text, record);
}

}  // namespace online
