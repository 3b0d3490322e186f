// A table of the export: its columns, as the CSV header, the codebook and the SPSS dictionary
// give them, and one row of cells at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace psyexport {

enum class Kind {
  kInteger,
  kTenths,  // a number in tenths, written with one decimal: -12 is -1.2
  kText,
  kDate,        // YYYYMMDD as a number, written YYYY-MM-DD
  kDateTime,    // a text "YYYY-MM-DDTHH:MM:SS", in the SPSS file a date and time of day
  kAnswer,      // a stored answer, "+", "-" or a blank for none; these columns come last
  kAnswerCode,  // the same as a number, 1 for yes and 0 for no; in the place of kAnswer
};

// A code of a column and what it means; the code as the CSV holds it.
struct ValueLabel {
  std::string code;
  std::string label;
};

struct Column {
  std::string name;
  std::string label;  // Russian, UTF-8
  Kind kind;
  int width = 0;                   // a text's most bytes in UTF-8
  std::vector<ValueLabel> values;  // the codes, where the column has a fixed set
  std::string codes;               // what its values mean, where they are not a fixed set
};

struct Table {
  std::string name;  // "yampolsky": the names of its files
  std::vector<Column> columns;
};

// One value of a row; an empty text and a missing number are both written as nothing.
struct Cell {
  bool missing = false;
  std::int32_t number = 0;
  std::string_view text;
};

// The cells of one row in the order of the columns, filled anew for every record into room
// made once for all of them; the answers, one stored byte per column, after the cells. A row
// filled with more cells than it has room for counts them all but keeps the first.
struct Row {
  std::vector<Cell> cells;
  std::size_t size = 0;
  std::string_view answers;  // in the record itself

  explicit Row(std::size_t columns = 0) : cells(columns) {}
  void Clear() {
    size = 0;
    answers = {};
  }
  void Number(std::int32_t value) { Put({false, value, {}}); }
  void Missing() { Put({true, 0, {}}); }
  void Text(std::string_view value) { Put({false, 0, value}); }
  void Answers(std::string_view stored) { answers = stored; }
  void Put(const Cell& cell) {
    if (size < cells.size()) {
      cells[size] = cell;
    }
    ++size;
  }
};

// What a row of the table holds: a cell for each column before the answers, and an answer
// for each answer column.
struct RowShape {
  std::size_t cells = 0;
  std::size_t answers = 0;
};

inline RowShape ShapeOf(const Table& table) {
  RowShape shape;
  for (const Column& column : table.columns) {
    const bool answer = column.kind == Kind::kAnswer || column.kind == Kind::kAnswerCode;
    ++(answer ? shape.answers : shape.cells);
  }
  return shape;
}

// Whether a filled row is one of the table's: a table whose columns and filling disagree is
// caught on its first row, before anything of it is written.
inline bool Fits(const RowShape& shape, const Row& row) {
  return row.size == shape.cells && row.answers.size() == shape.answers;
}

}  // namespace psyexport
