#include "psyexport/pg_views.h"

#include <algorithm>
#include <array>

#include "psyexport/respondent_wide.h"

namespace psyexport {

namespace {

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
constexpr std::array<std::string_view, 24> kNotScores = {
    "folder",     "row_key",   "row_copy",   "rec",       "name",          "rater",
    "rated",      "surname",   "patronymic", "workplace", "birth",         "born",
    "filled",     "test_date", "sex",        "blank_id",  "started",       "finished",
    "duration_s", "station",   "age",        "row_hash",  "respondent_id", "group"};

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

// Its main scores, those the register's wide table keeps, as one JSON object.
std::string MainOf(Session& session, const Table& table) {
  std::string pairs;
  for (const Column& c : table.columns) {
    if (c.kind != Kind::kAnswer && IsMainColumn(table.name, c.name)) {
      pairs += (pairs.empty() ? "'" : ", '") + c.name + "', t." + Identifier(session, c.name);
    }
  }
  return "jsonb_build_object(" + pairs + ")";
}

// The Leary rating of the ideal self is a profile of its own, as in the wide table.
constexpr char kPart[] =
    "CASE WHEN b.test = 'leary' AND b.scores->>'kind' = '1' THEN 'leary_ideal' ELSE b.test END";

}  // namespace

std::string BlanksView(Session& session, const std::string& schema, const std::vector<Table>& tests,
                       std::string_view make) {
  std::string sql = std::string(make) + " VIEW " + schema + ".blanks AS ";
  for (const PersonColumns& p : kPersons) {
    const auto table =
        std::find_if(tests.begin(), tests.end(), [&](const Table& t) { return t.name == p.table; });
    if (table != tests.begin()) {
      sql += " UNION ALL ";
    }
    sql += "SELECT '" + std::string(p.table) +
           "'::text AS test, t.folder, t.station, t.blank_id, t.rec, " + std::string(p.name) +
           " AS name, " + std::string(p.birth) + " AS birth, " + std::string(p.born) +
           " AS born, t.sex, " + std::string(p.day) +
           " AS day, t.started, t.finished, t.duration_s, t.age, " + ScoresOf(*table) +
           " AS scores, t.respondent_id, t.\"group\", " + MainOf(session, *table) +
           " AS main FROM " + schema + "." + Identifier(session, table->name) + " AS t";
  }
  return sql;
}

std::vector<std::string> RegisterViews(const std::string& schema) {
  const std::string s = schema + ".";
  return {
      // Readers are granted the views, not this table: they cannot recompute a pseudonym
      // from an identifier they know.
      "CREATE TABLE " + s + "pseudonym_key (secret text NOT NULL)",
      "INSERT INTO " + s +
          "pseudonym_key (secret) SELECT gen_random_uuid()::text || gen_random_uuid()::text",
      "CREATE VIEW " + s +
          "pupil_results AS SELECT r.folder, r.respondent_id, r.surname, r.name, r.patronymic, "
          "r.birth, r.sex, r.\"group\", " +
          kPart +
          " AS test, b.day, b.started, b.age, b.main, b.scores, b.station, b.blank_id FROM " + s +
          "blanks AS b JOIN " + s +
          "respondents AS r ON r.folder = b.folder AND r.respondent_id = b.respondent_id",
      "CREATE VIEW " + s + "group_profile AS WITH parts AS (SELECT b.folder, b.\"group\", " +
          kPart + " AS test, b.scores FROM " + s +
          "blanks AS b WHERE b.\"group\" IS NOT NULL), sizes AS (SELECT folder, \"group\", "
          "test, count(*) AS blanks FROM parts GROUP BY folder, \"group\", test), means AS "
          "(SELECT p.folder, p.\"group\", p.test, v.key, avg(v.value::numeric) AS mean FROM "
          "parts AS p, jsonb_each(p.scores) AS v WHERE jsonb_typeof(v.value) = 'number' AND "
          "v.key <> 'kind' GROUP BY p.folder, p.\"group\", p.test, v.key) SELECT z.folder, "
          "z.\"group\", z.test, z.blanks, jsonb_object_agg(m.key, round(m.mean, 2)) AS means "
          "FROM sizes AS z JOIN means AS m ON m.folder = z.folder AND m.\"group\" = z.\"group\" "
          "AND m.test = z.test GROUP BY z.folder, z.\"group\", z.test, z.blanks",
      "CREATE VIEW " + s + "pseudonymised_results AS SELECT b.folder, " + kPart +
          " AS test, encode(sha256(convert_to(k.secret || ' respondent ' || b.respondent_id, "
          "'UTF8')), 'hex') AS respondent, encode(sha256(convert_to(k.secret || ' blank ' || "
          "b.blank_id, 'UTF8')), 'hex') AS blank, b.born, b.sex, b.\"group\", b.day, b.age, "
          "b.main, b.scores FROM " +
          s + "blanks AS b CROSS JOIN " + s + "pseudonym_key AS k",
  };
}

}  // namespace psyexport
