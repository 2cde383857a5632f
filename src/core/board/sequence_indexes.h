#pragma once
// One completed sequence.
#include <vector>

#include "platform/util/json_util.h"

namespace core {

class SequenceIndexes {
 public:
  std::vector<int> indexes;  // cell numbers in line order, a free cell included
  int turnIndex = 0;         // card-history turn records when recorded; 0 in dice mode
  int id = 0;                // the owner's player index in the card history; 0 outside card mode

  static constexpr auto Members() {
    return util::Members(util::Member("indexes", &SequenceIndexes::indexes),
                         util::Member("turnIndex", &SequenceIndexes::turnIndex), util::Member("id", &SequenceIndexes::id));
  }
};

}  // namespace core
