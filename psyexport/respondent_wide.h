// The wide table respondents_wide: one row per respondent of the register with a sitting, and
// for each test the main scores of the latest blank the sittings table gives for him or her
// (the one stored last; of two stored in the same second the later row). The cells of a test
// the respondent has not taken, or whose blank is no longer in its database, are empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/export_tables.h"
#include "psyexport/respondent_files.h"
#include "psyexport/respondent_links.h"

namespace psyexport {

// The table from the folder's tables `tests`, whose names are the sittings' test keys; false
// when a database of a blank it wants could not be read (told).
bool WideTable(const RespondentLinks& links, const std::vector<TestExport>& tests, HeldTable& out);

// Whether `column` of the test's table `table` is one of the main scores the wide table keeps.
bool IsMainColumn(std::string_view table, std::string_view column);

// Calendar seconds as the local time "YYYY-MM-DDTHH:MM:SS".
std::string StoredText(std::int64_t seconds);

}  // namespace psyexport
