// The tests a respondent has taken, as the card lists them: from the rows of sittings.dbf,
// each blank found again in its database by its identity and its main figures computed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/sittings/sitting_table.h"

namespace psysession {

// One line per test taken, in the order stored, CP866: date, test, figures; each with its row
// of sittings.dbf. A single line without a row says so when there are none or the table
// cannot be read.
struct TakenTests {
  std::vector<std::string> lines;
  std::vector<core::SittingRow> rows;  // by line; empty when the line is not a test's
};
TakenTests TakenTestsOf(std::string_view respondentId);

}  // namespace psysession
