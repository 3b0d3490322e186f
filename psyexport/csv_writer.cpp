#include "psyexport/csv_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace psyexport {

namespace {

// Most numbers of a row are scores of one or two digits, written without a call.
char* PutNumber(char* p, std::int32_t value) {
  if (value >= 0 && value < 10) {
    *p = static_cast<char>('0' + value);
    return p + 1;
  }
  if (value >= 10 && value < 100) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
  }
  return std::to_chars(p, p + 12, value).ptr;
}

char* PutTenths(char* p, std::int32_t tenths) {
  if (tenths < 0) {
    *p++ = '-';
  }
  std::int32_t magnitude = std::abs(tenths);
  p = PutNumber(p, magnitude / 10);
  *p++ = '.';
  *p++ = static_cast<char>('0' + magnitude % 10);
  return p;
}

char* PutDate(char* p, std::int32_t yyyymmdd) {
  int v = yyyymmdd;
  for (int i : {9, 8, 6, 5, 3, 2, 1, 0}) {
    p[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  p[4] = '-';
  p[7] = '-';
  return p + 10;
}

// A text that a spreadsheet could take for a formula is quoted too: imported with quoted
// fields as text, it stays the text it is, and other readers drop the quotes.
bool NeedsQuotes(std::string_view text) {
  bool quote = !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos;
  for (char c : text) {
    quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  return quote;
}

char* PutField(char* p, std::string_view text) {
  if (!NeedsQuotes(text)) {
    for (char c : text) {
      *p++ = c;
    }
    return p;
  }
  *p++ = '"';
  for (char c : text) {
    if (c == '"') {
      *p++ = '"';
    }
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

// The bytes of an answer after its comma: "+" and "-" (or their codes 1 and 0) as they are, a
// blank as nothing.
constexpr std::array<std::uint8_t, 256> kAnswerBytes = [] {
  std::array<std::uint8_t, 256> bytes{};
  bytes['+'] = 1;
  bytes['-'] = 1;
  bytes['1'] = 1;
  bytes['0'] = 1;
  return bytes;
}();

// Each answer after a comma. The byte of a blank is written too, and overwritten by what
// follows, so that an answer costs no branch.
char* PutAnswers(char* p, std::string_view answers) {
  for (char a : answers) {
    p[0] = ',';
    p[1] = a;
    p += 1 + kAnswerBytes[static_cast<unsigned char>(a)];
  }
  return p;
}

// The most bytes of one value: a text quoted with every byte a quote, a number with its sign.
std::size_t MostBytes(const Column& column) {
  switch (column.kind) {
    case Kind::kText:
      return 2 * static_cast<std::size_t>(column.width) + 2;
    case Kind::kDateTime:
      return 19;
    case Kind::kDate:
      return 10;
    case Kind::kAnswer:
    case Kind::kAnswerCode:
      return 1;
    case Kind::kInteger:
    case Kind::kTenths:
      break;
  }
  return 14;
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
  std::size_t at = out.size();
  out.resize(at + 2 * text.size() + 2);
  out.resize(static_cast<std::size_t>(PutField(out.data() + at, text) - out.data()));
}

CsvLayout LayoutOf(const Table& table) {
  CsvLayout layout;
  layout.mostBytes = 2;  // the line end
  for (const Column& column : table.columns) {
    layout.kinds.push_back(column.kind);
    layout.most.push_back(MostBytes(column));
    if (column.kind == Kind::kText) {
      layout.texts.push_back(layout.kinds.size() - 1);
    }
    layout.mostBytes += MostBytes(column) + 1;
  }
  return layout;
}

void AppendHeader(std::string& out, const Table& table) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) {
      out.push_back(',');
    }
    AppendField(out, table.columns[i].name);
  }
  out.append("\r\n");
}

void AppendRow(std::string& out, const CsvLayout& layout, const Row& row) {
  std::size_t room = layout.mostBytes;
  for (std::size_t i : layout.texts) {
    // A text longer than its column says still fits: the room grows by what it lacks.
    const std::size_t need = i < row.size ? 2 * row.cells[i].text.size() + 2 : 0;
    room += need > layout.most[i] ? need - layout.most[i] : 0;
  }
  const std::size_t at = out.size();
  out.resize(at + room);
  char* p = out.data() + at;
  for (std::size_t i = 0; i < row.size; ++i) {
    if (i > 0) {
      *p++ = ',';
    }
    const Cell& cell = row.cells[i];
    if (cell.missing) {
      continue;
    }
    switch (layout.kinds[i]) {
      case Kind::kInteger:
        p = PutNumber(p, cell.number);
        break;
      case Kind::kTenths:
        p = PutTenths(p, cell.number);
        break;
      case Kind::kText:
      case Kind::kDateTime:
        p = PutField(p, cell.text);
        break;
      case Kind::kDate:
        p = PutDate(p, cell.number);
        break;
      case Kind::kAnswer:  // not a cell: the answers follow the cells
      case Kind::kAnswerCode:
        break;
    }
  }
  p = PutAnswers(p, row.answers);
  *p++ = '\r';
  *p++ = '\n';
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string Codebook(const Table& table) {
  std::string out = "variable,label,codes\r\n";
  for (const Column& column : table.columns) {
    AppendField(out, column.name);
    out.push_back(',');
    AppendField(out, column.label);
    out.push_back(',');
    AppendField(out, Codes(column));
    out.append("\r\n");
  }
  return out;
}

}  // namespace psyexport
