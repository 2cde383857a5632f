#pragma once
// The statistics the computer opponent shows on its profile: made up once
// per match from its level, in the same record form as a server reply, so
// that the disguised opponent reads like a person with a history.
#include <string>

#include "online/messages/rest_records.h"
#include "platform/util/random.h"

namespace online {

// The running mode's statistics, drawn from `level` (counted from 0, never
// negative) in a fixed order; the other mode's stay empty.
StatisticsData MakeUpComputerStatistics(int level, bool cardMatch, util::Random& random);

// Text units the report and the support form count: UTF-16 code units, so
// a character outside the basic plane counts twice. The text is UTF-8.
std::size_t Utf16Units(const std::string& text);

}  // namespace online
