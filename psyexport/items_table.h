// The long table of a test's answers, <test>_items: a row per answer of every exported blank
// with an identity, from the items table beside its database (companion_items.h), in record
// order and then item order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "psyexport/export_run.h"
#include "psyexport/export_tables.h"
#include "psyexport/table.h"

namespace psyexport {

// The columns of the items table of `test` (a table's name) read from beside `database`.
Table ItemsTable(std::string_view test, std::string_view database);

// The CSV lines of whole rows of the items table, appended to `out`, each led by `lead`; with
// `codes` the answers as 1 and 0 (answer_codes.h).
void AppendItemLines(std::string& out, std::string_view rows, std::string_view lead = {},
                     bool codes = false);
// The cells of one row of it, for the SPSS file.
void FillItemRow(const char* row, Row& out, bool codes = false);

// The items table of the test, of the blanks `ids` (their identities, 36 characters each, in
// record order), when its database has one: CSV, codebook and SPSS file as `options` ask, or
// the table and the path handed to the stream, which picks the blanks itself.
// False when something was left out (told on standard error). A CSV written whole adds its
// table to `written`.
bool ExportItems(const TestExport& test, const ExportOptions& options, std::string_view ids,
                 std::vector<Table>* written = nullptr);

}  // namespace psyexport
