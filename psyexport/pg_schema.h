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
inline constexpr int kSchemaVersion = 1;

// The tables of the export, as the server holds them.
std::vector<Table> ServerTables();

// The statements that make the schema `schema` (quoted) at this version, in order.
std::vector<std::string> SchemaStatements(Session& session, const std::string& schema);

// For loading one table ($1 the folder), the lines led by the folder, the key and the copy:
// a folder the table has no row of yet is copied straight in; otherwise its rows are copied
// into a temporary table and put beside those on the server: the missing removed, the new
// added, the changed updated.
struct TableLoad {
  std::string present;  // whether the table has rows of the folder
  std::string direct;   // COPY into the table
  std::string stage;    // CREATE TEMPORARY TABLE
  std::string copy;     // COPY into it
  std::string index;
  std::string analyze;
  std::string remove;  // DELETE … WHERE NOT EXISTS
  std::string upsert;  // INSERT … ON CONFLICT
  std::string drop;
};
TableLoad TableLoadOf(Session& session, const std::string& schema, const Table& table);

}  // namespace psyexport
