/*
 * Writes the sheets of a Summary into an Excel file with libxlsxwriter, headings first and then
 * the rows from top to bottom. The first error ends the writing of cells, but the book is closed
 * all the same, and that first error is the one reported.
 */
#include "psyexport/summary_xlsx.h"

#include <xlsxwriter.h>

#include <algorithm>

namespace psyexport {

namespace {

// Column widths in Excel's unit, characters of the default font.
constexpr double kNameWidth = 34;
constexpr double kCellWidth = 14;

// A text is written as a string, never as a formula, whatever it begins with: "=1+1" stays
// the text it is in every spreadsheet that opens the file.
lxw_error PutCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const SummaryCell& cell) {
  switch (cell.type) {
    case CellType::kNumber:
      return worksheet_write_number(sheet, row, col, cell.number, nullptr);
    case CellType::kText:
      return worksheet_write_string(sheet, row, col, cell.text.c_str(), nullptr);
    case CellType::kEmpty:
      // Nothing is written, so an absent figure stays a blank cell and does not count as 0 in a
      // formula.
      break;
  }
  return LXW_NO_ERROR;
}

lxw_error PutSheet(lxw_workbook* book, lxw_format* bold, const SummarySheet& s) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, s.title.c_str());
  if (sheet == nullptr) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  worksheet_set_column(sheet, 0, 0, kNameWidth, nullptr);
  // The last column is at least 1: ten headings give columns 1 to 9, while one or none give 1 to
  // 1, where a bare size - 1 would end before the start or wrap.
  worksheet_set_column(sheet, 1,
                       static_cast<lxw_col_t>(std::max<std::size_t>(s.headings.size(), 2) - 1),
                       kCellWidth, nullptr);
  // Keeps the headings and the first column in view while scrolling.
  worksheet_freeze_panes(sheet, 1, 1);
  for (std::size_t c = 0; c < s.headings.size(); ++c) {
    const lxw_error e =
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), s.headings[c].c_str(), bold);
    if (e != LXW_NO_ERROR) return e;
  }
  for (std::size_t r = 0; r < s.rows.size(); ++r) {
    for (std::size_t c = 0; c < s.rows[r].size(); ++c) {
      // Row 0 holds the headings, so data row r goes to r + 1.
      const lxw_error e =
          PutCell(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), s.rows[r][c]);
      if (e != LXW_NO_ERROR) return e;
    }
  }
  return LXW_NO_ERROR;
}

}  // namespace

bool WriteSummaryXlsx(const Summary& summary, const std::string& path, std::string& error) {
  // Rows are written in order, each sheet's cells going to its file as they come.
  lxw_workbook_options options{};
  // In this mode the library cannot go back to an earlier row, so PutSheet has to keep writing
  // downwards.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (book == nullptr) {
    error = "не начать книгу";
    return false;
  }
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_error fault = LXW_NO_ERROR;
  for (const SummarySheet& sheet : summary.sheets) {
    if (fault == LXW_NO_ERROR) fault = PutSheet(book, bold, sheet);
  }
  // Closing both writes the file and frees the book, so it must run after a fault too.
  const lxw_error closed = workbook_close(book);
  if (fault == LXW_NO_ERROR) fault = closed;
  if (fault != LXW_NO_ERROR) error = lxw_strerror(fault);
  return fault == LXW_NO_ERROR;
}

}  // namespace psyexport
