// What the summary takes of each test's export table: who the row is about, when the test was
// taken, and the main figures with their levels in words.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "psyexport/table.h"

namespace psyexport {

// How the level of a figure is put in words.
enum class Word {
  kNone,
  kLabel,        // the label of the code of `level`, a column with a fixed set of codes
  kZ,            // the band of a Z score, in the level words of the inventory's indicators
  kTemperament,  // the quarter of the E/N plane; a word alone, without a figure
};

struct Figure {
  std::string_view column;  // in the export table
  Word word = Word::kNone;
  std::string_view level;     // the column whose code gives the word (kLabel)
  std::string_view wordName;  // the heading of the word beside the figure's
  // The headings of the figure and of its word in the PDF's table; empty for none there.
  std::string_view pdfFigure;
  std::string_view pdfWord;
};

struct SummaryTest {
  std::string_view table;        // the export table's name
  std::string_view title;        // the sheet's
  std::string_view nameColumns;  // the columns of the full name, blank-separated
  std::string_view birth;        // a date, or a year for vt3
  bool yearOnly = false;
  std::string_view day;     // the day of the test
  std::string_view filter;  // an integer column that must be 0 for the row to count; or none
  bool allZ = false;        // every "_z" column of the table, as kZ figures
  std::span<const Figure> figures;
};

// The summary's part of the named export table; nullptr for a table it leaves out.
const SummaryTest* SummaryTestOf(std::string_view table);

// The words of the levels.
std::string ZWord(int zTenths);
std::string TemperamentWord(int extraversion, int neuroticism);

}  // namespace psyexport
