#include "psyexport/sav_writer.h"

#include <readstat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace psyexport {

struct SavFile {
  readstat_writer_t* writer = nullptr;
  std::FILE* file = nullptr;
  const Table* table = nullptr;
  std::vector<readstat_variable_t*> variables;
  bool writeFailed = false;
};

void SavFileCloser::operator()(SavFile* sav) const {
  readstat_writer_free(sav->writer);
  delete sav;
}

namespace {

// SPSS counts dates in seconds from 14 October 1582, the first day of the Gregorian calendar.
constexpr double kSecondsPerDay = 86400;

// Days from 1970-01-01 to the civil date (the proleptic Gregorian calendar).
long DaysFromCivil(long y, long m, long d) {
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

double SpssDate(std::int32_t yyyymmdd) {
  long days = DaysFromCivil(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100) -
              DaysFromCivil(1582, 10, 14);
  return static_cast<double>(days) * kSecondsPerDay;
}

// A time "YYYY-MM-DDTHH:MM:SS" as SPSS seconds; nothing for an empty or foreign text.
std::optional<double> SpssDateTime(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string t(text);
  if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6) {
    return std::nullopt;
  }
  return SpssDate(y * 10000 + mo * 100 + d) + h * 3600.0 + mi * 60.0 + s;
}

ssize_t WriteBytes(const void* data, size_t length, void* context) {
  auto* sav = static_cast<SavFile*>(context);
  if (std::fwrite(data, 1, length, sav->file) != length) {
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

// The SPSS print format of a column.
std::string FormatOf(const Column& column) {
  switch (column.kind) {
    case Kind::kInteger:
      return "F8.0";
    case Kind::kTenths:
      return "F5.1";
    case Kind::kDate:
      return "SDATE10";
    case Kind::kDateTime:
      return "DATETIME20";
    case Kind::kAnswerCode:
      return "F1.0";
    case Kind::kText:
    case Kind::kAnswer:
      break;
  }
  return "A" + std::to_string(column.width);
}

readstat_variable_t* AddVariable(readstat_writer_t* writer, const Column& column) {
  const bool text = column.kind == Kind::kText || column.kind == Kind::kAnswer;
  readstat_variable_t* variable = readstat_add_variable(
      writer, column.name.c_str(), text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE,
      text ? static_cast<size_t>(column.width) : 0);
  readstat_variable_set_label(variable, column.label.c_str());
  readstat_variable_set_format(variable, FormatOf(column).c_str());
  if (!column.values.empty()) {
    readstat_label_set_t* labels = readstat_add_label_set(
        writer, text ? READSTAT_TYPE_STRING : READSTAT_TYPE_DOUBLE, column.name.c_str());
    for (const ValueLabel& v : column.values) {
      if (text) {
        readstat_label_string_value(labels, v.code.c_str(), v.label.c_str());
      } else {
        readstat_label_double_value(labels, std::strtod(v.code.c_str(), nullptr), v.label.c_str());
      }
    }
    readstat_variable_set_label_set(variable, labels);
  }
  readstat_variable_set_measure(
      variable, !column.values.empty() || text ? READSTAT_MEASURE_NOMINAL : READSTAT_MEASURE_SCALE);
  return variable;
}

// An answer as its column has it: the stored byte as a text, or its code as a number.
readstat_error_t InsertAnswer(SavFile& sav, std::size_t column, char stored) {
  readstat_variable_t* variable = sav.variables[column];
  if (sav.table->columns[column].kind == Kind::kAnswerCode) {
    return stored == ' '
               ? readstat_insert_missing_value(sav.writer, variable)
               : readstat_insert_double_value(sav.writer, variable, stored == '1' ? 1.0 : 0.0);
  }
  const char answer[2] = {stored == ' ' ? '\0' : stored, '\0'};
  return readstat_insert_string_value(sav.writer, variable, answer);
}

}  // namespace

SavWriter BeginSav(std::FILE* file, const Table& table, long rows, std::string& error) {
  SavWriter sav(new SavFile);
  sav->writer = readstat_writer_init();
  sav->file = file;
  sav->table = &table;
  readstat_set_data_writer(sav->writer, WriteBytes);
  readstat_writer_set_file_label(sav->writer, table.name.c_str());
  // Compressed by rows: a whole score or a blank answer takes a byte instead of eight, and
  // every reader of .sav files takes it.
  if (!Check(readstat_writer_set_compression(sav->writer, READSTAT_COMPRESS_ROWS), *sav, error)) {
    return nullptr;
  }
  for (const Column& column : table.columns) {
    sav->variables.push_back(AddVariable(sav->writer, column));
  }
  if (!Check(readstat_begin_writing_sav(sav->writer, sav.get(), rows), *sav, error)) {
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
      case Kind::kText:
        result = readstat_insert_string_value(sav.writer, variable, std::string(cell.text).c_str());
        break;
      case Kind::kAnswer:  // not a cell: the answers follow the cells
      case Kind::kAnswerCode:
        break;
      case Kind::kInteger:
        result = cell.missing ? readstat_insert_missing_value(sav.writer, variable)
                              : readstat_insert_double_value(sav.writer, variable, cell.number);
        break;
      case Kind::kTenths:
        result = cell.missing
                     ? readstat_insert_missing_value(sav.writer, variable)
                     : readstat_insert_double_value(sav.writer, variable, cell.number / 10.0);
        break;
      case Kind::kDate:
        result = cell.missing
                     ? readstat_insert_missing_value(sav.writer, variable)
                     : readstat_insert_double_value(sav.writer, variable, SpssDate(cell.number));
        break;
      case Kind::kDateTime: {
        const std::optional<double> at = SpssDateTime(cell.text);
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
    if (!Check(InsertAnswer(sav, row.size + i, row.answers[i]), sav, error)) {
      return false;
    }
  }
  return Check(readstat_end_row(sav.writer), sav, error);
}

bool EndSav(SavFile& sav, std::string& error) {
  return Check(readstat_end_writing(sav.writer), sav, error);
}

}  // namespace psyexport
