/*
 * Builds the SQL text that makes, migrates and loads the server's tables; nothing is executed
 * here. The column lists of the tables drive both the CREATE statements and the COPY lists. The
 * caller runs the returned statements in order, within a transaction, since later ones depend on
 * tables and views made by earlier ones. The schema's name arrives already quoted and is pasted in
 * as it is, while table and column names go through Identifier.
 */
#include "psyexport/pg_schema.h"

#include <string_view>
#include <utility>

#include "psyexport/export_tables.h"
#include "psyexport/items_table.h"
#include "psyexport/pg_register.h"
#include "psyexport/pg_views.h"
#include "psyexport/respondent_tables.h"

namespace psyexport {

namespace {

std::string_view SqlType(Kind kind) {
  switch (kind) {
    case Kind::kInteger:
      return "integer";
    case Kind::kTenths:
      return "numeric";
    case Kind::kDate:
      return "date";
    // This type carries no time zone, so a local time is kept as written and not shifted by the
    // session's zone.
    case Kind::kDateTime:
      return "timestamp";
    case Kind::kText:
    case Kind::kAnswer:
    case Kind::kAnswerCode:
      break;
  }
  return "text";
}

std::string CreateTable(Session& session, const std::string& schema, const Table& table) {
  std::string sql = "CREATE TABLE " + schema + "." + Identifier(session, table.name) +
                    " (folder text NOT NULL, row_key text NOT NULL, row_copy integer NOT NULL";
  for (const Column& c : table.columns) {
    sql += ", " + Identifier(session, c.name) + " " + std::string(SqlType(c.kind));
  }
  // The hash may be null, as it is in rows that were there before a migration added the column.
  return sql + ", row_hash bigint, PRIMARY KEY (folder, row_key, row_copy))";
}

// The answers of the table's blanks, a row an answer of a blank with an identity.
std::string CreateItemsTable(Session& session, const std::string& schema, const Table& table) {
  // Only the name and columns are used here. The primary key allows one answer per item of a blank
  // in a folder, whatever the copy of its row.
  const Table items = ItemsTable(table.name, "");
  std::string sql =
      "CREATE TABLE " + schema + "." + Identifier(session, items.name) + " (folder text NOT NULL";
  for (const Column& c : items.columns) {
    const bool key = c.name == "blank_id" || c.name == "item";
    sql += ", " + Identifier(session, c.name) + " " + std::string(SqlType(c.kind)) +
           (key ? " NOT NULL" : "");
  }
  return sql + ", PRIMARY KEY (folder, blank_id, item))";
}

// A list of the columns' names, each led by `prefix`.
std::string Names(Session& session, const Table& table, const std::string& prefix) {
  std::string list;
  for (const Column& c : table.columns) {
    list += (list.empty() ? "" : ", ") + prefix + Identifier(session, c.name);
  }
  return list;
}

}  // namespace

std::vector<Table> ServerTables() {
  std::vector<Table> tables = {YampolskyExport("", "").table, LearyExport("", "").table,
                               LuscherExport("", "").table, Vt3Export("", Absence::kNote).table};
  for (Table& table : tables) {
    AddRespondentColumns(table);
  }
  return tables;
}

std::vector<Table> RegisterServerTables() {
  return {RespondentsTable({}).table, SittingsTable()};
}

// A schema that exists without a version table is accepted, but the plain CREATE TABLE statements
// fail if a table of the same name is already in it, and the load stops there.
std::vector<std::string> SchemaStatements(Session& session, const std::string& schema) {
  const std::vector<Table> tables = ServerTables();
  std::vector<std::string> sql = {
      "CREATE SCHEMA IF NOT EXISTS " + schema,
      "CREATE TABLE " + schema +
          ".schema_version (version integer PRIMARY KEY, made timestamptz NOT NULL DEFAULT "
          "now(), program text NOT NULL)"};
  for (const Table& table : tables) {
    sql.push_back(CreateTable(session, schema, table));
  }
  for (const Table& table : tables) {
    sql.push_back(CreateItemsTable(session, schema, table));
  }
  for (const Table& table : RegisterServerTables()) {
    sql.push_back(CreateTable(session, schema, table));
  }
  sql.push_back(BlanksView(session, schema, tables, "CREATE"));
  // Reads the blanks view, so it has to come after it.
  sql.push_back("CREATE VIEW " + schema +
                ".person_results AS SELECT name, birth, born, day, test, age, scores, folder, "
                "station, blank_id FROM " +
                schema + ".blanks");
  for (std::string& view : RegisterViews(schema)) {
    sql.push_back(std::move(view));
  }
  return sql;
}

// The steps add up: from version 1 both blocks run, from version 2 only the second. New columns
// land after row_hash, so a migrated table's column order can differ from that of a fresh one;
// statements must not rely on a fixed order.
std::vector<std::string> MigrationStatements(Session& session, const std::string& schema,
                                             int from) {
  const std::vector<Table> tables = ServerTables();
  std::vector<std::string> sql;
  for (const Table& table : tables) {
    const std::string name = schema + "." + Identifier(session, table.name);
    if (from < 2) {
      // Rows already there get a null hash, so the next load replaces them and fills the new items
      // table with their answers.
      sql.push_back("ALTER TABLE " + name + " ADD COLUMN row_hash bigint");
      sql.push_back(CreateItemsTable(session, schema, table));
    }
    if (from < 3) {
      // Every row is sent again by the load, which finds its hash changed with the columns.
      sql.push_back("ALTER TABLE " + name +
                    " ADD COLUMN respondent_id text, ADD COLUMN \"group\" text");
    }
  }
  if (from < 3) {
    for (const Table& table : RegisterServerTables()) {
      sql.push_back(CreateTable(session, schema, table));
    }
  }
  // Replaced in place because person_results depends on this view, and PostgreSQL refuses a plain
  // DROP of a view that others use. A replacement must keep the existing columns' names, order and
  // types, and may add new ones only at the end.
  sql.push_back(BlanksView(session, schema, tables, "CREATE OR REPLACE"));
  if (from < 3) {
    for (std::string& view : RegisterViews(schema)) {
      sql.push_back(std::move(view));
    }
  }
  return sql;
}

TableLoad TableLoadOf(Session& session, const std::string& schema, const Table& table,
                      const std::string& folder) {
  const std::string target = schema + "." + Identifier(session, table.name);
  const std::string stage = "pg_temp." + Identifier(session, "stage_" + table.name);
  const std::string gone = "pg_temp." + Identifier(session, "gone_" + table.name);
  // Must match the name ItemsTable gives, under which the table was created.
  const std::string items = schema + "." + Identifier(session, table.name + "_items");
  const std::string columns =
      "(folder, row_key, row_copy, row_hash, " + Names(session, table, "") + ")";
  TableLoad load;
  // This mode does not conflict with itself, so loads of different folders can write to the table
  // side by side.
  load.lock = "LOCK TABLE " + target + " IN ROW EXCLUSIVE MODE";
  // COPY takes no parameters, so the folder goes in as a quoted literal here, while the DELETE
  // statements take it as $1.
  load.held = "COPY (SELECT row_key, row_copy, row_hash FROM " + target +
              " WHERE folder = " + Literal(session, folder) + ") TO STDOUT";
  load.direct = "COPY " + target + " " + columns + " FROM STDIN (FORMAT csv)";
  // LIKE copies the columns in the target's order but not its primary key, so a key repeated
  // within a load fails at the insert, not at the copy.
  load.stage = "CREATE TEMPORARY TABLE " + stage + " (LIKE " + target + ") ON COMMIT DROP";
  load.copy = "COPY " + stage + " " + columns + " FROM STDIN (FORMAT csv)";
  load.gone = "CREATE TEMPORARY TABLE " + gone + " (row_key text, row_copy integer) ON COMMIT DROP";
  load.goneCopy = "COPY " + gone + " FROM STDIN";
  // Autovacuum does not reach temporary tables, so without this the planner would have no
  // statistics for the joins of the deletes.
  load.analyze = "ANALYZE " + gone;
  load.remove = "DELETE FROM " + target + " AS old USING " + gone +
                " AS g WHERE old.folder = $1 AND old.row_key = g.row_key AND old.row_copy = "
                "g.row_copy";
  // SELECT * fits because the stage was made from the target itself, so both have the same column
  // order, migrated or not.
  load.insert = "INSERT INTO " + target + " SELECT * FROM " + stage;
  load.drop = "DROP TABLE " + stage + ", " + gone;
  // The empty clearItems left here is also what tells the load to skip the answers' deletes.
  if (IsRegisterTable(table.name)) {
    return load;
  }
  load.removeItems = "DELETE FROM " + items + " AS old USING " + gone +
                     " AS g WHERE old.folder = $1 AND old.blank_id = g.row_key";
  // For a folder with no rows in the main table, where there are no gone keys to join with.
  load.clearItems = "DELETE FROM " + items + " WHERE folder = $1";
  load.items = "COPY " + items + " (folder, " + Names(session, ItemsTable(table.name, ""), "") +
               ") FROM STDIN (FORMAT csv)";
  return load;
}

}  // namespace psyexport
