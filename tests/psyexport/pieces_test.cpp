// The pieces of the export: its command line, the CSV fields and the texts of the databases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "psyexport/blank_columns.h"
#include "psyexport/command_line.h"
#include "psyexport/csv_writer.h"
#include "psyexport/table.h"
#include "psyexport/text_fields.h"

namespace {

using psyexport::ExportOptions;
using psyexport::Request;
using psyexport::UsageError;

// Runs the parser on a made-up argv whose first entry is the program's name. The arguments are
// taken by value because argv needs writable char pointers, and these point into the strings of
// this call. They die on return, so a parsed result has to own any text it keeps.
std::variant<ExportOptions, Request, UsageError> Parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string name = "psyexport";
  argv.push_back(name.data());
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  // No null pointer ends this argv: the count alone tells the parser where to stop.
  return psyexport::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OptionsAndTheFolder) {
  // Values come both as the next argument and after an equals sign, and the one bare word is the
  // folder.
  auto parsed = Parse({"--format", "csv", "--reports", "--out=x", "--vt3-dir", "v", "f"});
  ASSERT_TRUE(std::holds_alternative<ExportOptions>(parsed));
  const auto& o = std::get<ExportOptions>(parsed);
  EXPECT_TRUE(o.csv);
  EXPECT_FALSE(o.sav);
  EXPECT_TRUE(o.reports);
  EXPECT_EQ(o.out, "x");
  EXPECT_EQ(o.vt3Dir, "v");
  EXPECT_EQ(o.folder, "f");
  // With no arguments both formats are on and the reports off; naming one format turns the other
  // off. std::get throws if the variant holds a usage error, which fails the test too.
  const ExportOptions defaults = std::get<ExportOptions>(Parse({}));
  EXPECT_TRUE(defaults.csv && defaults.sav && !defaults.reports);
  EXPECT_EQ(defaults.out, ".");
  EXPECT_EQ(defaults.folder, ".");
  EXPECT_EQ(std::get<ExportOptions>(Parse({"--format=sav"})).csv, false);
  EXPECT_EQ(defaults.level, psyexport::ReportLevel::kOfFolder);
  EXPECT_EQ(std::get<ExportOptions>(Parse({"--level", "ordinary"})).level,
            psyexport::ReportLevel::kOrdinary);
  EXPECT_EQ(std::get<ExportOptions>(Parse({"--level=expert"})).level,
            psyexport::ReportLevel::kExpert);
  // After a bare "--" even a word that looks like an option is the folder.
  EXPECT_EQ(std::get<ExportOptions>(Parse({"--", "--reports"})).folder, "--reports");
  // Help is answered although a folder came before it.
  EXPECT_EQ(std::get<Request>(Parse({"f", "--help"})), Request::kHelp);
  EXPECT_EQ(std::get<Request>(Parse({"--version"})), Request::kVersion);
}

TEST(CommandLine, UsageErrors) {
  // Missing and empty values, an unknown format, two folders, an unknown option, a value given to
  // a plain switch, an empty folder, and a level in the wrong letter case. Each case needs at
  // least one argument, since the message prints c[0].
  const std::vector<std::vector<std::string>> cases = {
      {"--format"},      {"--format", "xls"},   {"--out"},
      {"--out="},        {"--vt3-dir", ""},     {"a", "b"},
      {"-x", "--bogus"}, {"--reports=yes"},     {""},
      {"--level"},       {"--level", "Expert"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(c))) << c[0];
  }
}

// The load into a server (--to).
TEST(LoadCommandLine, TheServerItsSchemaAndTheFolderName) {
  auto parsed = Parse({"--to", "service=psytests", "--schema=школа", "--folder-name", "7", "f"});
  ASSERT_TRUE(std::holds_alternative<ExportOptions>(parsed));
  const auto& o = std::get<ExportOptions>(parsed);
  EXPECT_EQ(o.to, "service=psytests");
  EXPECT_EQ(o.schema, "школа");
  EXPECT_EQ(o.folderName, "7");
  EXPECT_EQ(o.folder, "f");
  const auto defaults = std::get<ExportOptions>(Parse({"--to=postgresql:///psytests"}));
  EXPECT_EQ(defaults.schema, "psytests");
  EXPECT_EQ(defaults.folderName, "");
  EXPECT_EQ(std::get<ExportOptions>(Parse({})).to, "");
}

TEST(LoadCommandLine, UsageErrors) {
  // Besides missing and empty values: the schema and the folder name mean nothing without --to,
  // while --format, --reports and --out cannot go with it, whichever comes first. --vt3-dir can,
  // as the last check shows.
  const std::vector<std::vector<std::string>> cases = {
      {"--to"},
      {"--to", ""},
      {"--to=x", "--schema"},
      {"--to=x", "--schema="},
      {"--to=x", "--folder-name", ""},
      {"--schema", "s"},
      {"--folder-name", "n"},
      {"--to=x", "--format", "csv"},
      {"--to=x", "--reports"},
      {"--out", "o", "--to=x"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(c))) << c[0] << " " << c.back();
  }
  EXPECT_TRUE(std::holds_alternative<ExportOptions>(Parse({"--to=x", "--vt3-dir", "v"})));
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"Иванов", "Иванов"},
      {"a,b", "\"a,b\""},
      {"\"Юра\"", "\"\"\"Юра\"\"\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"", ""},
      {" x ", " x "},
      // what a spreadsheet would take for a formula
      {"=1+1", "\"=1+1\""},
      {"-Зуев", "\"-Зуев\""},
      {"+7 495", "\"+7 495\""},
      {"@x", "\"@x\""},
      {"=\"a\"", "\"=\"\"a\"\"\""},
      {"a=b-c+@", "a=b-c+@"},
  };
  for (const Case& c : cases) {
    // The text starts with an equals sign to show that AppendField adds to what is there and
    // judges only the field's own first character. So "a=b-c+@" stays bare, while ="a" is wrapped
    // in quotes and its two inner quotes are doubled.
    std::string out = "=";
    psyexport::AppendField(out, c.text);
    EXPECT_EQ(out, std::string("=") + c.field) << c.text;
  }
}

psyexport::Column Column(const char* name, psyexport::Kind kind, int width = 0) {
  return {name, "", kind, width, {}, {}};
}

TEST(Csv, ARowByTheKindsOfItsColumns) {
  // Numbers are stored whole and printed by kind: -5 tenths become -0.5, keeping the sign though
  // the whole part is zero, 12 become 1.2, and the date 19640712 becomes 1964-07-12. The text
  // column's width of 1 does not cut its text, and the missing last cell leaves an empty field
  // after its comma.
  psyexport::Table table{
      "t",
      {Column("n", psyexport::Kind::kInteger), Column("z", psyexport::Kind::kTenths),
       Column("z2", psyexport::Kind::kTenths), Column("d", psyexport::Kind::kDate),
       Column("t", psyexport::Kind::kText, 1), Column("m", psyexport::Kind::kInteger)}};
  psyexport::Row row(table.columns.size());
  row.Number(-13);
  row.Number(-5);
  row.Number(12);
  row.Number(19640712);
  row.Text("a, much longer text than its column says");
  row.Missing();
  std::string out;
  psyexport::AppendHeader(out, table);
  psyexport::AppendRow(out, psyexport::LayoutOf(table), row);
  EXPECT_EQ(
      out,
      "n,z,z2,d,t,m\r\n-13,-0.5,1.2,1964-07-12,\"a, much longer text than its column says\",\r\n");
}

TEST(Rows, ARowFitsItsTableOnlyWithACellForEveryColumnAndEveryAnswer) {
  const psyexport::Table table{
      "t",
      {Column("n", psyexport::Kind::kInteger), Column("t", psyexport::Kind::kText, 4),
       Column("a1", psyexport::Kind::kAnswer), Column("a2", psyexport::Kind::kAnswer)}};
  // The answer columns are counted apart from the cells: four columns here make two cells and two
  // answers.
  const psyexport::RowShape shape = psyexport::ShapeOf(table);
  EXPECT_EQ(shape.cells, 2U);
  EXPECT_EQ(shape.answers, 2U);
  struct Case {
    int cells;
    std::string_view answers;
    bool fits;
  };
  const Case cases[] = {
      {2, "+-", true}, {1, "+-", false},  {3, "+-", false},
      {2, "+", false}, {2, "+--", false}, {0, "", false},
  };
  for (const Case& c : cases) {
    // The row has room for the shape's two cells only. In the case of three the last is not stored
    // but still raises size to 3, and that is how an overfilled row can be told from a full one.
    psyexport::Row row(shape.cells);
    for (int i = 0; i < c.cells; ++i) {
      row.Number(i);
    }
    row.Answers(c.answers);
    EXPECT_EQ(psyexport::Fits(shape, row), c.fits) << c.cells << " " << c.answers;
    EXPECT_EQ(row.size, static_cast<std::size_t>(c.cells));
  }
  // An overfilled row keeps its first cells as they were.
  psyexport::Row row(1);
  row.Number(7);
  row.Number(8);
  EXPECT_EQ(row.cells.size(), 1U);
  EXPECT_EQ(row.cells[0].number, 7);
}

TEST(BlankColumns, AgeInCompletedYears) {
  struct Case {
    std::int32_t birth, day;
    int age;  // -1: none
  };
  // Dates are numbers of the form yyyymmdd. From 19910305 to 20260304 the years differ by 35, but
  // the birthday is a day away, so the age is 34. Someone born on 29 February turns a year older
  // on 1 March in a common year. A zero date on either side, or a birth after the day, gives no
  // age; the day of birth itself gives 0.
  const Case cases[] = {
      {19910305, 20260304, 34}, {19910305, 20260305, 35}, {19910305, 20261231, 35},
      {19960229, 20260228, 29}, {19960229, 20260301, 30}, {19960229, 20240229, 28},
      {20260101, 20260101, 0},  {20260102, 20260101, -1}, {0, 20260101, -1},
      {19910305, 0, -1},
  };
  for (const Case& c : cases) {
    const std::optional<std::int32_t> age = psyexport::AgeAt(c.birth, c.day);
    EXPECT_EQ(age.value_or(-1), c.age) << c.birth << " at " << c.day;
  }
}

TEST(BlankColumns, TimesAsIsoTextAndInTheCsvAsTheyAre) {
  std::string text = "left over";
  psyexport::PutIsoTime(text, "2026-03-04 23:05:09");
  EXPECT_EQ(text, "2026-03-04T23:05:09");
  // The last text has the 19 characters of a good time but a one-digit month, so length alone is
  // not enough. Each refusal must also clear what the string held before.
  for (const char* stored :
       {"", "                   ", "2026-03-04T23:05:09", "2026-3-04 23:05:09 "}) {
    std::string none = "left over";
    psyexport::PutIsoTime(none, stored);
    EXPECT_EQ(none, "") << stored;
  }
  const psyexport::Table table{
      "t",
      {Column("s", psyexport::Kind::kDateTime, 19), Column("f", psyexport::Kind::kDateTime, 19)}};
  psyexport::Row row(2);
  row.Text(text);
  row.Missing();
  std::string out;
  psyexport::AppendRow(out, psyexport::LayoutOf(table), row);
  EXPECT_EQ(out, "2026-03-04T23:05:09,\r\n");
}

// Across a zone's changes to summer time and back, as the C library converts (in a year used
// by no other test, as the export keeps the offsets of the days it has met).
TEST(BlankColumns, DurationCountsTheChangesOfTheZone) {
  const char* was = std::getenv("TZ");
  // Copied before setenv, which may overwrite or free the text that getenv pointed to. Later the
  // pointer is only compared with null.
  const std::string before = was == nullptr ? "" : was;
  // Central European time: one hour ahead of UTC, two from the last Sunday of March to the last
  // Sunday of October. tzset makes the C library take up the new value.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  struct Case {
    const char* from;
    const char* to;
    std::int64_t seconds;  // -1: none
  };
  // In March the clock jumps from 2:00 to 3:00, so 01:59 to 03:01 is two minutes. In October the
  // hour from 2:00 to 3:00 runs twice, so 01:30 to 03:30 is three hours. An end before its start
  // gives no duration, while equal times give 0.
  const Case cases[] = {
      {"2031-06-01 10:00:00", "2031-06-01 10:31:15", 1875},
      {"2031-03-30 01:59:00", "2031-03-30 03:01:00", 120},       // an hour skipped
      {"2031-10-26 01:30:00", "2031-10-26 03:30:00", 3 * 3600},  // an hour twice
      {"2031-10-25 23:00:00", "2031-10-26 01:00:00", 2 * 3600},  // the day before the change
      {"2031-12-31 23:59:59", "2032-01-01 00:00:01", 2},
      {"2031-06-01 10:00:00", "2031-06-01 10:00:00", 0},
      {"2031-06-01 10:00:01", "2031-06-01 10:00:00", -1},
  };
  for (const Case& c : cases) {
    const std::optional<std::int64_t> seconds =
        psyexport::SecondsBetween(*core::StoredTimeOf(c.from), *core::StoredTimeOf(c.to));
    EXPECT_EQ(seconds.value_or(-1), c.seconds) << c.from << " to " << c.to;
  }
  // An unset zone is not the same as an empty one, so the two are put back differently. The checks
  // above are EXPECT, so a failed case still reaches this point.
  if (was == nullptr) {
    unsetenv("TZ");
  } else {
    setenv("TZ", before.c_str(), 1);
  }
  tzset();
}

TEST(TextFields, Cp866WithControlBytesAsBlanksAndWithoutPadding) {
  // A control byte is a blank, as the reports print it; those at the ends are trimmed.
  EXPECT_EQ(psyexport::TextOf("\x88\xA2\xA0\xAD\x01\x1B  \x8E\xAB\xA5\xA3   "), "Иван    Олег");
  // The leading 1B and the trailing 7F are trimmed; 10, 11, 18 and the space between the letters
  // make four blanks, not drawn together into one.
  EXPECT_EQ(psyexport::TextOf("\x1B\x88\x10\x11\x18 \x8F\x7F"), "И    П");
  EXPECT_EQ(psyexport::TextOf("   "), "");
  EXPECT_EQ(psyexport::TextOf("\xB3"), "│");
  // Eight blanks are a valid stored date that means none, and DateOf gives 0 for it. A date blank
  // only in part is refused.
  EXPECT_TRUE(psyexport::IsStoredDate("        "));
  EXPECT_TRUE(psyexport::IsStoredDate("20000229"));
  EXPECT_FALSE(psyexport::IsStoredDate("1999  31"));
  EXPECT_EQ(psyexport::DateOf("19640712"), 19640712);
  EXPECT_EQ(psyexport::DateOf("        "), 0);
}

}  // namespace
