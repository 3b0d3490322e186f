// The register's tables as a load sends them to the server: respondents, and sittings (a row
// per blank stored in a sitting, which ties it to its respondent). Each row is keyed by its
// identifier: the respondent's, the blank's.
#pragma once

#include <string_view>

#include "psyexport/export_run.h"
#include "psyexport/respondent_files.h"
#include "psyexport/respondent_links.h"

namespace psyexport {

// sitting_id, respondent_id, step, test, ideal, blank_id and stored, and a row of the table
// for a row of the sittings table.
Table SittingsTable();
void AddSittingCells(HeldTable& held, const RespondentLinks& links, const SittingEntry& s);

// Whether the table is one of the register's, which have no answers of their own.
bool IsRegisterTable(std::string_view name);

// Both tables sent whole to the stream, empty when the folder has no register or no
// sittings, so that the server forgets what the folder no longer holds; the sittings only of
// the respondents the register holds. False when the stream did not take them.
bool StreamRegisterTables(const RowStream& stream, const RespondentLinks& links);

}  // namespace psyexport
