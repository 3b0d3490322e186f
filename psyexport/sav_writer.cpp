/*
 * Writes a table as an SPSS or Stata file through ReadStat. BeginSav declares the variables and
 * starts the file, WriteSavRow is called once per row, EndSav finishes, and the deleter frees the
 * writer. SavFile is both the handle and the context ReadStat hands back to WriteBytes, which puts
 * the bytes into the caller's stream. Failures reach the caller through Check, as a message, and
 * the format chosen at the start decides how dates, texts and labels are encoded.
 */
#include "psyexport/sav_writer.h"

#include <readstat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/stata_limits.h"

namespace psyexport {

// The stream and the table belong to the caller and must outlive this object; widths is filled for
// Stata only.
struct SavFile {
  readstat_writer_t* writer = nullptr;
  std::FILE* file = nullptr;
  const Table* table = nullptr;
  StatFormat format = StatFormat::kSav;
  std::vector<readstat_variable_t*> variables;
  std::vector<int> widths;  // of the texts, which a Stata file cuts
  bool writeFailed = false;
};

std::string_view ExtensionOf(StatFormat format) {
  return format == StatFormat::kSav ? ".sav" : ".dta";
}

// Frees the library's writer before the struct that is its context, and leaves the stream open.
void SavFileCloser::operator()(SavFile* sav) const {
  readstat_writer_free(sav->writer);
  delete sav;
}

namespace {

// SPSS counts dates in seconds from 14 October 1582, the first day of the Gregorian calendar;
// Stata dates in days from 1 January 1960, its times of day in milliseconds from then.
constexpr double kSecondsPerDay = 86400;
constexpr double kStataTicksPerSecond = 1000;

// Days from 1970-01-01 to the civil date (the proleptic Gregorian calendar).
long DaysFromCivil(long y, long m, long d) {
  // The year is made to begin in March, so the leap day falls at its end and needs no special
  // case. For 1970-01-01: y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080
  // - 719468 is 0.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so a negative year is shifted first to land in the era below.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long DaysFromEpoch(StatFormat format, std::int32_t yyyymmdd) {
  const long days = DaysFromCivil(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
  return days -
         (format == StatFormat::kSav ? DaysFromCivil(1582, 10, 14) : DaysFromCivil(1960, 1, 1));
}

// The day after the epoch, 15821015 for SPSS and 19600102 for Stata, comes out as 86400 and as 1.
double DateValue(StatFormat format, std::int32_t yyyymmdd) {
  const auto days = static_cast<double>(DaysFromEpoch(format, yyyymmdd));
  return format == StatFormat::kSav ? days * kSecondsPerDay : days;
}

// A time "YYYY-MM-DDTHH:MM:SS" as the format counts times; nothing for an empty or foreign text.
std::optional<double> DateTimeValue(StatFormat format, std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string t(text);
  // All six numbers have to be read, so a date without a time gives nothing. For Stata
  // 1960-01-02T00:00:01 is 86401 seconds, thus 86401000.
  if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6) {
    return std::nullopt;
  }
  const double seconds =
      static_cast<double>(DaysFromEpoch(format, y * 10000 + mo * 100 + d)) * kSecondsPerDay +
      h * 3600.0 + mi * 60.0 + s;
  return format == StatFormat::kSav ? seconds : seconds * kStataTicksPerSecond;
}

ssize_t WriteBytes(const void* data, size_t length, void* context) {
  auto* sav = static_cast<SavFile*>(context);
  if (std::fwrite(data, 1, length, sav->file) != length) {
    // The flag lets Check tell a stream that refused bytes from an error of the library's own; the
    // -1 stops the library.
    sav->writeFailed = true;
    return -1;
  }
  return static_cast<ssize_t>(length);
}

bool Check(readstat_error_t result, const SavFile& sav, std::string& error) {
  if (result == READSTAT_OK) {
    return true;
  }
  error = sav.writeFailed ? "ошибка записи" : readstat_error_message(result);
  return false;
}

// The print formats of a column's kind, in the order of Kind: SPSS's and Stata's; a text's
// are made of its width.
struct KindFormats {
  std::string_view spss;
  std::string_view stata;
};
// The place in the array is the kind's number, so a new kind needs its entry at the same place; an
// empty entry sends FormatOf to the width.
constexpr std::array<KindFormats, 7> kKindFormats = {{
    {"F8.0", "%9.0g"},
    {"F5.1", "%5.1f"},
    {},
    {"SDATE10", "%td"},
    {"DATETIME20", "%tc"},
    {},
    {"F1.0", "%1.0f"},
}};

// The print format of a column of `width` bytes.
std::string FormatOf(const Column& column, StatFormat format, int width) {
  const KindFormats& formats = kKindFormats[static_cast<std::size_t>(column.kind)];
  const std::string_view fixed = format == StatFormat::kSav ? formats.spss : formats.stata;
  if (!fixed.empty()) {
    return std::string(fixed);
  }
  return format == StatFormat::kSav ? "A" + std::to_string(width)
                                    : "%" + std::to_string(width) + "s";
}

// A kDateTime cell arrives as text but is stored as a number, so it does not count here.
bool IsText(const Column& column) {
  return column.kind == Kind::kText || column.kind == Kind::kAnswer;
}

// The column's value labels; a Stata file's of numbers only, as whole numbers.
readstat_label_set_t* LabelsOf(readstat_writer_t* writer, const Column& column, StatFormat format,
                               const std::string& name) {
  const bool text = IsText(column);
  // No set is made for these, and AddVariable then leaves the variable without labels.
  if (column.values.empty() || (text && format == StatFormat::kDta)) {
    return nullptr;
  }
  const readstat_type_t type = text                         ? READSTAT_TYPE_STRING
                               : format == StatFormat::kDta ? READSTAT_TYPE_INT32
                                                            : READSTAT_TYPE_DOUBLE;
  readstat_label_set_t* labels = readstat_add_label_set(writer, type, name.c_str());
  for (const ValueLabel& v : column.values) {
    if (text) {
      readstat_label_string_value(labels, v.code.c_str(), v.label.c_str());
    } else if (format == StatFormat::kDta) {
      readstat_label_int32_value(
          labels, static_cast<int32_t>(std::strtol(v.code.c_str(), nullptr, 10)), v.label.c_str());
    } else {
      readstat_label_double_value(labels, std::strtod(v.code.c_str(), nullptr), v.label.c_str());
    }
  }
  return labels;
}

// The column as a variable: under its own name, label and width in an SPSS file, under those
// `stata` gives in a Stata one.
readstat_variable_t* AddVariable(readstat_writer_t* writer, const Column& column,
                                 const StataColumn* stata) {
  const bool text = IsText(column);
  const StatFormat format = stata == nullptr ? StatFormat::kSav : StatFormat::kDta;
  const std::string& name = stata == nullptr ? column.name : stata->name;
  const int width = stata == nullptr ? column.width : stata->width;
  readstat_variable_t* variable = readstat_add_variable(
      writer, name.c_str(), text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
      text ? static_cast<size_t>(width) : 0);
  readstat_variable_set_label(variable, (stata == nullptr ? column.label : stata->label).c_str());
  readstat_variable_set_format(variable, FormatOf(column, format, width).c_str());
  if (readstat_label_set_t* labels = LabelsOf(writer, column, format, name)) {
    readstat_variable_set_label_set(variable, labels);
  }
  // A number with value labels is a category, not a quantity, so it too becomes nominal.
  readstat_variable_set_measure(
      variable, !column.values.empty() || text ? READSTAT_MEASURE_NOMINAL : READSTAT_MEASURE_SCALE);
  return variable;
}

// An answer as its column has it: the stored byte as a text, or its code as a number.
readstat_error_t InsertAnswer(SavFile& sav, std::size_t column, char stored) {
  readstat_variable_t* variable = sav.variables[column];
  // A space is an unanswered item: missing as a code, an empty string as a text. As a code '1'
  // gives 1 and any other byte 0.
  if (sav.table->columns[column].kind == Kind::kAnswerCode) {
    return stored == ' '
               ? readstat_insert_missing_value(sav.writer, variable)
               : readstat_insert_double_value(sav.writer, variable, stored == '1' ? 1.0 : 0.0);
  }
  const char answer[2] = {stored == ' ' ? '\0' : stored, '\0'};
  return readstat_insert_string_value(sav.writer, variable, answer);
}

}  // namespace

SavWriter BeginSav(std::FILE* file, const Table& table, long rows, std::string& error,
                   StatFormat format) {
  // From here the deleter owns the writer, so each early return of nullptr frees it.
  SavWriter sav(new SavFile);
  sav->writer = readstat_writer_init();
  sav->file = file;
  sav->table = &table;
  sav->format = format;
  readstat_set_data_writer(sav->writer, WriteBytes);
  readstat_writer_set_file_label(sav->writer, table.name.c_str());
  if (format == StatFormat::kSav) {
    // Compressed by rows: a whole score or a blank answer takes a byte instead of eight, and
    // every reader of .sav files takes it.
    if (!Check(readstat_writer_set_compression(sav->writer, READSTAT_COMPRESS_ROWS), *sav, error)) {
      return nullptr;
    }
    for (const Column& column : table.columns) {
      sav->variables.push_back(AddVariable(sav->writer, column, nullptr));
    }
  } else {
    // The first of Stata's formats in UTF-8.
    if (!Check(readstat_writer_set_file_format_version(sav->writer, 118), *sav, error)) {
      return nullptr;
    }
    const std::vector<StataColumn> stata = StataColumnsOf(table);
    // Entry i of the Stata columns describes column i of the table; widths is filled in step, for
    // WriteSavRow to index by the same i.
    for (std::size_t i = 0; i < stata.size(); ++i) {
      sav->variables.push_back(AddVariable(sav->writer, table.columns[i], &stata[i]));
      sav->widths.push_back(stata[i].width);
    }
  }
  // The variables have to be declared by now, and the row count is given before any row, so the
  // caller must know it in advance. The SavFile's heap address goes in as the context and stays
  // the same when the SavWriter is returned.
  const readstat_error_t begun = format == StatFormat::kSav
                                     ? readstat_begin_writing_sav(sav->writer, sav.get(), rows)
                                     : readstat_begin_writing_dta(sav->writer, sav.get(), rows);
  if (!Check(begun, *sav, error)) {
    return nullptr;
  }
  return sav;
}

bool WriteSavRow(SavFile& sav, const Row& row, std::string& error) {
  if (!Check(readstat_begin_row(sav.writer), sav, error)) {
    return false;
  }
  for (std::size_t i = 0; i < row.size; ++i) {
    const Cell& cell = row.cells[i];
    readstat_variable_t* variable = sav.variables[i];
    readstat_error_t result = READSTAT_OK;
    switch (sav.table->columns[i].kind) {
      case Kind::kText: {
        // A Stata variable may be narrower than the column, hence the cut; the copy below supplies
        // the terminating zero a view lacks.
        const std::string_view text =
            sav.format == StatFormat::kSav
                ? cell.text
                : CutUtf8(cell.text, cell.text.size(), static_cast<std::size_t>(sav.widths[i]));
        result = readstat_insert_string_value(sav.writer, variable, std::string(text).c_str());
        break;
      }
      case Kind::kAnswer:  // not a cell: the answers follow the cells
      case Kind::kAnswerCode:
        break;
      case Kind::kInteger:
        result = cell.missing ? readstat_insert_missing_value(sav.writer, variable)
                              : readstat_insert_double_value(sav.writer, variable, cell.number);
        break;
      case Kind::kTenths:
        // The cell counts tenths: 57 is written as 5.7.
        result = cell.missing
                     ? readstat_insert_missing_value(sav.writer, variable)
                     : readstat_insert_double_value(sav.writer, variable, cell.number / 10.0);
        break;
      case Kind::kDate:
        result = cell.missing ? readstat_insert_missing_value(sav.writer, variable)
                              : readstat_insert_double_value(sav.writer, variable,
                                                             DateValue(sav.format, cell.number));
        break;
      case Kind::kDateTime: {
        // An empty text, such as the time of a test not taken in respondents_wide, becomes a
        // missing value here.
        const std::optional<double> at = DateTimeValue(sav.format, cell.text);
        result = at ? readstat_insert_double_value(sav.writer, variable, *at)
                    : readstat_insert_missing_value(sav.writer, variable);
        break;
      }
    }
    if (!Check(result, sav, error)) {
      return false;
    }
  }
  for (std::size_t i = 0; i < row.answers.size(); ++i) {
    // Answer columns follow the cells: with 5 cells the answer i = 2 goes to variable 7.
    if (!Check(InsertAnswer(sav, row.size + i, row.answers[i]), sav, error)) {
      return false;
    }
  }
  return Check(readstat_end_row(sav.writer), sav, error);
}

bool EndSav(SavFile& sav, std::string& error) {
  // ReadStat still writes here, so a full disk can show up only now; the stream itself is not
  // closed.
  return Check(readstat_end_writing(sav.writer), sav, error);
}

}  // namespace psyexport
