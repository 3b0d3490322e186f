// What a Stata file holds of a table: names, labels and texts cut to Stata's limits, the cuts
// told in the codebook, and a file of them read back by R's haven.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "psyexport/csv_writer.h"
#include "psyexport/output_file.h"
#include "psyexport/sav_writer.h"
#include "psyexport/stata_limits.h"
#include "tests/support/temp_folder.h"

namespace {

using psyexport::Column;
using psyexport::Kind;

// `times` counts pieces, not bytes: "ж" taken 1500 times is 3000 bytes in UTF-8. Zero gives an
// empty text.
std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// A column where just the name matters: no value labels and no codes, so nothing else about it
// calls for a cut.
Column Numeric(const std::string& name) {
  return {name, "Число", Kind::kInteger, 0, {}, {}};
}

TEST(StataLimits, NamesAreStataWordsEachOnce) {
  const std::string longName = Repeated("abcdefgh", 5);  // 40 letters
  // Differs from longName after the 32nd letter, so the two become the same name once cut.
  const std::string longOther = longName.substr(0, 32) + "xyz";
  const psyexport::Table table{"t",
                               {Numeric("q001"), Numeric("1st"), Numeric("a-b.c"), Numeric("in"),
                                Numeric(longName), Numeric(longOther), Numeric("group")}};
  std::vector<std::string> names;
  for (const psyexport::StataColumn& c : psyexport::StataColumnsOf(table)) names.push_back(c.name);
  // A leading digit gets an underscore before it, and characters not allowed in a name become
  // underscores. "in" is a reserved word in Stata, so it takes a suffix. The second long name
  // meets the first at 32 letters and is cut to 30 to make room for "_2", which keeps it at 32.
  EXPECT_EQ(names,
            (std::vector<std::string>{"q001", "_1st", "a_b_c", "in_2", longName.substr(0, 32),
                                      longName.substr(0, 30) + "_2", "group"}));
}

TEST(StataLimits, Utf8IsCutAtACharactersStart) {
  struct Case {
    std::string text;
    std::size_t chars, bytes;
    std::string cut;
  };
  // Whichever limit is met first decides, and a character that does not fit whole is dropped.
  // Cyrillic letters take 2 bytes, so 5 bytes hold two of them and 6 hold three; "€" takes 3, so
  // "a€" needs 4 bytes and a limit of 3 leaves "a".
  const Case cases[] = {{"абв", 2, 100, "аб"}, {"абв", 10, 5, "аб"}, {"абв", 10, 6, "абв"},
                        {"abc", 10, 2, "ab"},  {"", 3, 3, ""},       {"a€b", 10, 3, "a"},
                        {"a€b", 2, 100, "a€"}};
  for (const Case& c : cases) {
    EXPECT_EQ(psyexport::CutUtf8(c.text, c.chars, c.bytes), c.cut) << c.text << " " << c.bytes;
  }
}

// A column Stata holds as it is keeps its codes; each cut is told after them.
TEST(StataLimits, TheCodebookTellsEachCut) {
  // One column for each kind of note: none, a label one character too long, a text wider than
  // Stata's 2045 bytes, value labels on a text, and a name that has to change.
  psyexport::Table table{"t",
                         {{"plain", "Метка", Kind::kInteger, 0, {{"1", "да"}}, {}},
                          {"label", Repeated("я", 81), Kind::kInteger, 0, {}, "0–9"},
                          {"wide", "Текст", Kind::kText, 3000, {}, {}},
                          {"sex", "Пол", Kind::kText, 2, {{"М", "мужской"}}, {}},
                          {"a-b", "Имя", Kind::kDate, 0, {}, {}}}};
  psyexport::NoteStataLimits(table);
  EXPECT_EQ(table.columns[0].codes, "");
  // The column's own codes come first and the note is joined to them with a semicolon, so nothing
  // already told is lost.
  EXPECT_EQ(table.columns[1].codes, "0–9; метка в .dta — первые 80 знаков");
  EXPECT_EQ(table.columns[2].codes, "текст в .dta — первые 2045 байт");
  EXPECT_EQ(table.columns[3].codes, "в .dta без меток значений: Stata метит только числа");
  EXPECT_EQ(table.columns[4].codes, "имя в .dta: a_b");
}

TEST(StataFile, ReadBackByHavenWithItsCutsAndDates) {
  if (!pdftools::Have("Rscript") ||
      std::system("Rscript -e 'library(haven)' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no Rscript with haven (r-cran-haven): the file cannot be read back";
  }
  testsupport::WorkInTempFolder folder{"psyexport-stata-"};
  const std::string longName = Repeated("n", 40);
  // The name and label go over their limits of 32 and 80 characters, and the text over 2045 bytes.
  const psyexport::Table table{
      "limits",
      {{longName, Repeated("ё", 100), Kind::kTenths, 0, {}, {}},
       {"text", "Текст", Kind::kText, 3000, {}, {}},
       {"day", "День", Kind::kDate, 0, {}, {}},
       {"at", "Время", Kind::kDateTime, 19, {}, {}},
       {"level", "Уровень", Kind::kInteger, 0, {{"1", "низкий"}, {"2", "высокий"}}, {}}}};
  const std::string text = Repeated("ж", 1500);  // 3000 bytes
  psyexport::OutputFile file;
  ASSERT_TRUE(psyexport::CreateOutput(file, "limits.dta"));
  std::string error;
  psyexport::SavWriter dta =
      psyexport::BeginSav(file.file, table, 2, error, psyexport::StatFormat::kDta);
  ASSERT_TRUE(dta) << error;
  psyexport::Row row(5);
  // Stata counts time from the start of 1960, so the first row has day zero and a moment one
  // second before it, which must come back as a negative count.
  for (const auto& [tenths, day, at] : {std::tuple{-12, 19600101, "1959-12-31T23:59:59"},
                                        std::tuple{305, 20261213, "2026-12-13T09:31:15"}}) {
    // One Row serves both records, so it is emptied before the cells are put in again, in the
    // order of the columns.
    row.Clear();
    row.Number(tenths);
    row.Text(text);
    row.Number(day);
    row.Text(at);
    row.Number(2);
    ASSERT_TRUE(psyexport::WriteSavRow(*dta, row, error)) << error;
  }
  ASSERT_TRUE(psyexport::EndSav(*dta, error)) << error;
  // The writer works on file.file, so it is ended and destroyed before the file is committed; R
  // opens limits.dta after that.
  dta.reset();
  ASSERT_TRUE(psyexport::CommitOutput(file));
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before Rscript starts.
  std::ofstream("read.R") << R"(suppressMessages(library(haven))
s <- read_dta("limits.dta")
cat(names(s), sep = " "); cat("\n")
cat(nchar(attr(s[[1]], "label")), s[[1]], nchar(s$text), nchar(s$text, "bytes"), "\n")
cat(format(s$day), format(s$at, "%Y-%m-%dT%H:%M:%S", tz = "UTC"), "\n")
cat(class(s$level)[1], names(attr(s$level, "labels")), as.vector(s$level), "\n")
)";
  // The text comes back as 1022 letters in 2044 bytes, since one more letter would need 2046, over
  // 2045. cat prints a column's two values side by side. The UTF-8 locale makes nchar count
  // letters, and with stderr joined in, a warning from R fails the comparison too.
  EXPECT_EQ(pdftools::Output("LC_ALL=C.UTF-8 Rscript read.R 2>&1"),
            Repeated("n", 32) + " text day at level\n" + "80 -1.2 30.5 1022 1022 2044 2044 \n" +
                "1960-01-01 2026-12-13 1959-12-31T23:59:59 2026-12-13T09:31:15 \n" +
                "haven_labelled низкий высокий 2 2 \n");
}

}  // namespace
