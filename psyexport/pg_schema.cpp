#include "psyexport/pg_schema.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "psyexport/export_tables.h"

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
constexpr std::array<std::string_view, 21> kNotScores = {
    "folder",  "row_key",    "row_copy",  "rec",      "name",       "rater",   "rated",
    "surname", "patronymic", "workplace", "birth",    "born",       "filled",  "test_date",
    "sex",     "blank_id",   "started",   "finished", "duration_s", "station", "age"};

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
  return sql + ", PRIMARY KEY (folder, row_key, row_copy))";
}

std::string BlanksView(Session& session, const std::string& schema,
                       const std::vector<Table>& tables) {
  std::string sql = "CREATE VIEW " + schema + ".blanks AS ";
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
  sql.push_back(BlanksView(session, schema, tables));
  sql.push_back("CREATE VIEW " + schema +
                ".person_results AS SELECT name, birth, born, day, test, age, scores, folder, "
                "station, blank_id FROM " +
                schema + ".blanks");
  return sql;
}

TableLoad TableLoadOf(Session& session, const std::string& schema, const Table& table) {
  const std::string target = schema + "." + Identifier(session, table.name);
  const std::string stage = "pg_temp." + Identifier(session, "stage_" + table.name);
  const std::string columns = "(folder, row_key, row_copy, " + Names(session, table, "") + ")";
  TableLoad load;
  load.present = "SELECT EXISTS (SELECT 1 FROM " + target + " WHERE folder = $1)";
  load.direct = "COPY " + target + " " + columns + " FROM STDIN (FORMAT csv)";
  load.stage = "CREATE TEMPORARY TABLE " + stage + " (LIKE " + target + ") ON COMMIT DROP";
  load.copy = "COPY " + stage + " " + columns + " FROM STDIN (FORMAT csv)";
  // Searched by key for every row the server holds of the folder, whatever the plan.
  load.index = "CREATE INDEX ON " + stage + " (row_key, row_copy)";
  load.analyze = "ANALYZE " + stage + " (row_key, row_copy)";
  load.remove = "DELETE FROM " + target +
                " AS old WHERE old.folder = $1 AND NOT EXISTS (SELECT 1 FROM " + stage +
                " AS s WHERE s.row_key = old.row_key AND s.row_copy = old.row_copy)";
  load.upsert = "INSERT INTO " + target + " AS old SELECT * FROM " + stage +
                " ON CONFLICT (folder, row_key, row_copy) DO UPDATE SET (" +
                Names(session, table, "") + ") = ROW(" + Names(session, table, "EXCLUDED.") +
                ") WHERE ROW(" + Names(session, table, "old.") + ") IS DISTINCT FROM ROW(" +
                Names(session, table, "EXCLUDED.") + ")";
  load.drop = "DROP TABLE " + stage;
  return load;
}

}  // namespace psyexport
