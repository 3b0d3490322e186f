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

// For loading one table: its rows copied into a temporary table, then put beside the folder's
// rows on the server ($1 the folder): the new added, the changed updated, the missing removed.
struct TableLoad {
  std::string stage;   // CREATE TEMPORARY TABLE
  std::string copy;    // COPY … FROM STDIN, a row's key first
  std::string copies;  // numbers the copies of a key held more than once
  std::string index;
  std::string analyze;
  std::string remove;  // DELETE … WHERE NOT EXISTS
  std::string upsert;  // INSERT … ON CONFLICT
  std::string drop;
};
TableLoad TableLoadOf(Session& session, const std::string& schema, const Table& table);

}  // namespace psyexport
