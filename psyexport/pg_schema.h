// The schema on the server that gathers working folders: a table for each table of the export,
// with its columns, the folder and the row's key before them; the views of the everyday
// questions; the version of all that, in a table of its own.
#pragma once

#include <string>
#include <vector>

#include "psyexport/pg_sql.h"
#include "psyexport/table.h"

namespace psyexport {

// The version this program makes and loads; a schema made by a later one is not touched.
inline constexpr int kSchemaVersion = 3;

// The tables of the tests, as the server holds them, with the respondent's columns.
std::vector<Table> ServerTables();
// The register's tables on the server: respondents and sittings.
std::vector<Table> RegisterServerTables();

// The statements that make the schema `schema` (quoted) at this version, in order.
std::vector<std::string> SchemaStatements(Session& session, const std::string& schema);

// The statements that bring a schema of version `from` to this one, in order: version 2 added
// the rows' hashes and the items tables, version 3 the register's tables, the respondent's
// columns of the tests' tables and the views over them.
std::vector<std::string> MigrationStatements(Session& session, const std::string& schema, int from);

// For loading one table of the folder ($1 its name), the lines led by the folder, the key, the
// copy and the row's hash: the keys and hashes the server holds of the folder read first; a
// folder the table has no row of yet is copied straight in; otherwise the new and changed
// rows are copied into a temporary table, the changed and the missing removed (with the
// answers of their blanks) and the copied added. The register's tables have no answers: their
// statements of the items are empty.
struct TableLoad {
  std::string lock;    // the writers' lock, taken before the keys are read
  std::string held;    // COPY TO of the folder's keys, copies and hashes
  std::string direct;  // COPY into the table
  std::string stage;   // CREATE TEMPORARY TABLE
  std::string copy;    // COPY into it
  std::string gone;    // CREATE TEMPORARY TABLE of the keys to remove
  std::string goneCopy;
  std::string analyze;
  std::string remove;       // DELETE … USING the keys
  std::string removeItems;  // the same of the items table
  std::string clearItems;   // the items table's rows of the folder
  std::string insert;
  std::string items;  // COPY into the items table
  std::string drop;
};
TableLoad TableLoadOf(Session& session, const std::string& schema, const Table& table,
                      const std::string& folder);

}  // namespace psyexport
