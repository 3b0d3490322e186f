#include "psyexport/csv_writer.h"

#include <charconv>
#include <cstdlib>

namespace psyexport {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

void AppendNumber(std::string& out, std::int32_t value) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendTenths(std::string& out, std::int32_t tenths) {
  if (tenths < 0) {
    out.push_back('-');
  }
  std::int32_t magnitude = std::abs(tenths);
  AppendNumber(out, magnitude / 10);
  out.push_back('.');
  out.push_back(static_cast<char>('0' + magnitude % 10));
}

void AppendDate(std::string& out, std::int32_t yyyymmdd) {
  char text[10] = {};
  int v = yyyymmdd;
  for (int i : {9, 8, 6, 5, 3, 2, 1, 0}) {
    text[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  text[4] = '-';
  text[7] = '-';
  out.append(text, sizeof text);
}

void EndLine(CsvWriter& csv) {
  csv.buffer.append("\r\n");
  if (csv.buffer.size() >= kBlockBytes) {
    FlushCsv(csv);
  }
}

// The meaning of a column's codes for the codebook.
std::string Codes(const Column& column) {
  std::string text = column.codes;
  for (const ValueLabel& v : column.values) {
    if (!text.empty()) {
      text += "; ";
    }
    text += v.code + " — " + v.label;
  }
  return text;
}

}  // namespace

void AppendField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') {
      out.push_back('"');
    }
    out.push_back(c);
  }
  out.push_back('"');
}

void WriteHeader(CsvWriter& csv, const Table& table) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) {
      csv.buffer.push_back(',');
    }
    AppendField(csv.buffer, table.columns[i].name);
  }
  EndLine(csv);
}

void WriteRow(CsvWriter& csv, const Table& table, const Row& row) {
  std::string& out = csv.buffer;
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    if (i > 0) {
      out.push_back(',');
    }
    const Cell& cell = row.cells[i];
    if (cell.missing) {
      continue;
    }
    switch (table.columns[i].kind) {
      case Kind::kInteger:
        AppendNumber(out, cell.number);
        break;
      case Kind::kTenths:
        AppendTenths(out, cell.number);
        break;
      case Kind::kText:
        AppendField(out, cell.text);
        break;
      case Kind::kDate:
        AppendDate(out, cell.number);
        break;
    }
  }
  EndLine(csv);
}

bool FlushCsv(CsvWriter& csv) {
  if (!csv.buffer.empty() &&
      std::fwrite(csv.buffer.data(), 1, csv.buffer.size(), csv.file) != csv.buffer.size()) {
    csv.failed = true;
  }
  csv.buffer.clear();
  return !csv.failed;
}

void WriteCodebook(CsvWriter& csv, const Table& table) {
  csv.buffer.append("variable,label,codes");
  EndLine(csv);
  for (const Column& column : table.columns) {
    AppendField(csv.buffer, column.name);
    csv.buffer.push_back(',');
    AppendField(csv.buffer, column.label);
    csv.buffer.push_back(',');
    AppendField(csv.buffer, Codes(column));
    EndLine(csv);
  }
}

}  // namespace psyexport
