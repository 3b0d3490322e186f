// The views of the everyday questions on the server that gathers folders, over the tables of
// the schema: every blank with its scores, a respondent's results over the years, a group's
// mean profile, and the same without names for those who may only read pseudonyms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "psyexport/pg_sql.h"
#include "psyexport/table.h"

namespace psyexport {

// blanks: a row per blank of the test tables `tests`, its scores as one JSON object and its
// main ones as another; `make` is "CREATE", or "CREATE OR REPLACE" for a migration, which
// keeps what the roles were granted and adds columns only at the end.
std::string BlanksView(Session& session, const std::string& schema, const std::vector<Table>& tests,
                       std::string_view make);

// The key of the pseudonyms, made once with the schema (or its migration to version 3), and
// the views over the blanks and the register: pupil_results, group_profile and
// pseudonymised_results, in order.
std::vector<std::string> RegisterViews(const std::string& schema);

}  // namespace psyexport
