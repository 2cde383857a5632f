#pragma once
// Reads a reply or a socket frame into its record: null members ignored,
// members the record lacks skipped. A text that is not one JSON object, or a
// record its bounds refuse, gives false and leaves the record as it was;
// nothing throws.
#include <concepts>
#include <string_view>

#include "platform/util/json_read.h"

namespace online {

template <typename Text, util::ReadableRecord T>
  requires std::convertible_to<const Text&, std::string_view>
bool ReadRecord(const Text& text, T& record) {
  return util::ReadText(text, record);
}

}  // namespace online
