// The register's own tables: respondents (every live respondent) and respondents_wide (one
// row per respondent with a sitting and the main scores of the latest blank of each test).
#pragma once

#include <vector>

#include "psyexport/export_run.h"
#include "psyexport/export_tables.h"
#include "psyexport/respondent_files.h"
#include "psyexport/respondent_links.h"

namespace psyexport {

// respondent_id, surname, name, patronymic, birth, sex and group, and their cells, which
// point into the held table.
std::vector<Column> PersonColumns();
void AddPersonCells(HeldTable& held, Row& row, const core::Respondent& r);

// The table of the register's live respondents, in the register's order.
HeldTable RespondentsTable(const core::Register& reg);

// Both tables, when the working folder has a register; `tests` are the folder's tables as
// FolderTests gives them. False when something was left out (told).
bool ExportRespondentTables(const ExportOptions& options, const RespondentLinks& links,
                            const std::vector<TestExport>& tests,
                            std::vector<Table>* written = nullptr);

}  // namespace psyexport
