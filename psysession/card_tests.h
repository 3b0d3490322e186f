// The tests a respondent has taken, as the card lists them: from the rows of sittings.dbf,
// each blank found again in its database by its identity and its main figures computed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace psysession {

// One line per test taken, in the order stored, CP866: date, test, figures. A single line
// says so when there are none or the table cannot be read.
std::vector<std::string> TakenTestLines(std::string_view respondentId);

}  // namespace psysession
