/*
 * Carries one sequence to and from JSON; both methods must use the same three keys to read back
 * what was written.
 */
#include "core/board/sequence_indexes.h"

namespace core {

void SequenceIndexes::FromJson(const util::Json& j) {
  util::Read(j, "indexes", indexes);
  util::Read(j, "turnIndex", turnIndex);
  util::Read(j, "id", id);
}

void SequenceIndexes::ToJson(util::Json& j) const {
  util::Write(j, "indexes", indexes);
  util::Write(j, "turnIndex", turnIndex);
  util::Write(j, "id", id);
}

}  // namespace core
