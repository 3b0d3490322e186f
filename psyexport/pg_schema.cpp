#include "psyexport/pg_schema.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "psyexport/export_tables.h"
#include "psyexport/items_table.h"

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
    case Kind::kDateTime:
      return "timestamp";
    case Kind::kText:
    case Kind::kAnswer:
    case Kind::kAnswerCode:
      break;
  }
  return "text";
}

// Who a blank is about and on what day, as each table says it; vt3 knows the year of birth only.
struct PersonColumns {
  std::string_view table, name, birth, born, day;
};
constexpr std::array<PersonColumns, 4> kPersons = {{
    {"yampolsky", "t.name", "t.birth", "extract(year FROM t.birth)::integer",
     "coalesce(t.started::date, t.filled)"},
    {"leary", "t.rated", "t.birth", "extract(year FROM t.birth)::integer",
     "coalesce(t.started::date, t.filled)"},
    {"luscher", "t.name", "t.birth", "extract(year FROM t.birth)::integer",
     "coalesce(t.started::date, t.filled)"},
    {"vt3", "concat_ws(' ', t.surname, t.name, t.patronymic)", "NULL::date", "t.born",
     "coalesce(t.started::date, t.test_date)"},
}};

// The columns that tell who, when and where rather than a result.
constexpr std::array<std::string_view, 22> kNotScores = {
    "folder",     "row_key",   "row_copy",   "rec",     "name",   "rater",     "rated", "surname",
    "patronymic", "workplace", "birth",      "born",    "filled", "test_date", "sex",   "blank_id",
    "started",    "finished",  "duration_s", "station", "age",    "row_hash"};

// The table's scores as one JSON object: the row without its other columns and its answers.
std::string ScoresOf(const Table& table) {
  std::string dropped;
  for (std::string_view name : kNotScores) {
    dropped += (dropped.empty() ? "'" : ", '") + std::string(name) + "'";
  }
  for (const Column& c : table.columns) {
    if (c.kind == Kind::kAnswer) {
      dropped += ", '" + c.name + "'";
    }
  }
  return "to_jsonb(t) - ARRAY[" + dropped + "]::text[]";
}

std::string CreateTable(Session& session, const std::string& schema, const Table& table) {
  std::string sql = "CREATE TABLE " + schema + "." + Identifier(session, table.name) +
                    " (folder text NOT NULL, row_key text NOT NULL, row_copy integer NOT NULL";
  for (const Column& c : table.columns) {
    sql += ", " + Identifier(session, c.name) + " " + std::string(SqlType(c.kind));
  }
  return sql + ", row_hash bigint, PRIMARY KEY (folder, row_key, row_copy))";
}

// The answers of the table's blanks, a row an answer of a blank with an identity.
std::string CreateItemsTable(Session& session, const std::string& schema, const Table& table) {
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

// Made anew by a migration as CREATE OR REPLACE, which keeps what the roles were granted.
std::string BlanksView(Session& session, const std::string& schema,
                       const std::vector<Table>& tables, std::string_view make) {
  std::string sql = std::string(make) + " VIEW " + schema + ".blanks AS ";
  for (const PersonColumns& p : kPersons) {
    const auto table = std::find_if(tables.begin(), tables.end(),
                                    [&](const Table& t) { return t.name == p.table; });
    if (table != tables.begin()) {
      sql += " UNION ALL ";
    }
    sql += "SELECT '" + std::string(p.table) +
           "'::text AS test, t.folder, t.station, t.blank_id, t.rec, " + std::string(p.name) +
           " AS name, " + std::string(p.birth) + " AS birth, " + std::string(p.born) +
           " AS born, t.sex, " + std::string(p.day) +
           " AS day, t.started, t.finished, t.duration_s, t.age, " + ScoresOf(*table) +
           " AS scores FROM " + schema + "." + Identifier(session, table->name) + " AS t";
  }
  return sql;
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
  return {YampolskyExport("", "").table, LearyExport("", "").table, LuscherExport("", "").table,
          Vt3Export("", Absence::kNote).table};
}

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
  sql.push_back(BlanksView(session, schema, tables, "CREATE"));
  sql.push_back("CREATE VIEW " + schema +
                ".person_results AS SELECT name, birth, born, day, test, age, scores, folder, "
                "station, blank_id FROM " +
                schema + ".blanks");
  return sql;
}

std::vector<std::string> MigrationStatements(Session& session, const std::string& schema,
                                             int from) {
  std::vector<std::string> sql;
  if (from < 2) {
    const std::vector<Table> tables = ServerTables();
    for (const Table& table : tables) {
      sql.push_back("ALTER TABLE " + schema + "." + Identifier(session, table.name) +
                    " ADD COLUMN row_hash bigint");
      sql.push_back(CreateItemsTable(session, schema, table));
    }
    sql.push_back(BlanksView(session, schema, tables, "CREATE OR REPLACE"));
  }
  return sql;
}

TableLoad TableLoadOf(Session& session, const std::string& schema, const Table& table,
                      const std::string& folder) {
  const std::string target = schema + "." + Identifier(session, table.name);
  const std::string stage = "pg_temp." + Identifier(session, "stage_" + table.name);
  const std::string gone = "pg_temp." + Identifier(session, "gone_" + table.name);
  const std::string items = schema + "." + Identifier(session, table.name + "_items");
  const std::string columns =
      "(folder, row_key, row_copy, row_hash, " + Names(session, table, "") + ")";
  TableLoad load;
  load.lock = "LOCK TABLE " + target + " IN ROW EXCLUSIVE MODE";
  load.held = "COPY (SELECT row_key, row_copy, row_hash FROM " + target +
              " WHERE folder = " + Literal(session, folder) + ") TO STDOUT";
  load.direct = "COPY " + target + " " + columns + " FROM STDIN (FORMAT csv)";
  load.stage = "CREATE TEMPORARY TABLE " + stage + " (LIKE " + target + ") ON COMMIT DROP";
  load.copy = "COPY " + stage + " " + columns + " FROM STDIN (FORMAT csv)";
  load.gone = "CREATE TEMPORARY TABLE " + gone + " (row_key text, row_copy integer) ON COMMIT DROP";
  load.goneCopy = "COPY " + gone + " FROM STDIN";
  load.analyze = "ANALYZE " + gone;
  load.remove = "DELETE FROM " + target + " AS old USING " + gone +
                " AS g WHERE old.folder = $1 AND old.row_key = g.row_key AND old.row_copy = "
                "g.row_copy";
  load.removeItems = "DELETE FROM " + items + " AS old USING " + gone +
                     " AS g WHERE old.folder = $1 AND old.blank_id = g.row_key";
  load.clearItems = "DELETE FROM " + items + " WHERE folder = $1";
  load.insert = "INSERT INTO " + target + " SELECT * FROM " + stage;
  load.items = "COPY " + items + " (folder, " + Names(session, ItemsTable(table.name, ""), "") +
               ") FROM STDIN (FORMAT csv)";
  load.drop = "DROP TABLE " + stage + ", " + gone;
  return load;
}

}  // namespace psyexport
