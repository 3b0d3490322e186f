/*
 * Works out how each column of a table appears in a Stata file and words the codebook notes where
 * that differs. StataColumnsOf makes the names, cut labels and text widths, and NoteStataLimits
 * compares its result with the table. Names depend on the order of the columns, since a later
 * duplicate gets the number, so an unchanged table gives the same names on each call.
 */
#include "psyexport/stata_limits.h"

#include <algorithm>
#include <array>
#include <set>

namespace psyexport {

namespace {

// The words Stata keeps for itself.
constexpr std::array<std::string_view, 20> kReserved = {
    "_all", "_b", "byte", "_coef", "_cons", "double", "float", "if",   "in",    "int",
    "long", "_n", "_N",   "_pi",   "_pred", "_rc",    "_skip", "strL", "using", "with"};

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The column's name with every other character an underscore, led by one where it begins
// with a digit, cut to the length; a reserved word or a name taken gets a number at its end.
std::string NameOf(std::string_view column, std::set<std::string>& taken) {
  std::string name;
  for (char c : column) {
    // Goes byte by byte, so a Russian letter, two bytes in UTF-8, becomes two underscores.
    name.push_back(NameChar(c) ? c : '_');
  }
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
    name.insert(name.begin(), '_');
  }
  name.resize(std::min(name.size(), kStataNameChars));
  const auto reserved = [](const std::string& word) {
    return std::find(kReserved.begin(), kReserved.end(), word) != kReserved.end();
  };
  std::string unique = name;
  // The number takes its room from the name: a taken name of 32 characters keeps its first 30 and
  // ends in "_2", while "if" becomes "if_2".
  for (int n = 2; reserved(unique) || taken.contains(unique); ++n) {
    const std::string tail = "_" + std::to_string(n);
    unique = name.substr(0, std::min(name.size(), kStataNameChars - tail.size())) + tail;
  }
  taken.insert(unique);
  return unique;
}

bool IsText(const Column& column) {
  return column.kind == Kind::kText || column.kind == Kind::kAnswer;
}

}  // namespace

std::string_view CutUtf8(std::string_view text, std::size_t chars, std::size_t bytes) {
  const auto continues = [&](std::size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U;
  };
  std::size_t end = text.size();
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Only bytes that start a character are counted: with `chars` 2, "Дата" ends at the third
    // start, byte 4.
    if (!continues(at) && count++ == chars) {
      end = at;
      break;
    }
  }
  end = std::min(end, bytes);
  // The byte limit may fall inside a character: 3 bytes of "Дата" step back to 2.
  while (end > 0 && end < text.size() && continues(end)) {
    --end;
  }
  return text.substr(0, end);
}

std::vector<StataColumn> StataColumnsOf(const Table& table) {
  std::vector<StataColumn> columns;
  columns.reserve(table.columns.size());
  std::set<std::string> taken;
  for (const Column& column : table.columns) {
    const bool text = IsText(column);
    // Passing the label's own size as the byte limit leaves only the character limit in force. A
    // text's width is at least 1, and 0 stands for a column that is not text.
    columns.push_back({NameOf(column.name, taken),
                       std::string(CutUtf8(column.label, kStataLabelChars, column.label.size())),
                       text ? std::clamp(column.width, 1, kStataTextBytes) : 0,
                       !text && !column.values.empty()});
  }
  return columns;
}

void NoteStataLimits(Table& table) {
  const std::vector<StataColumn> stata = StataColumnsOf(table);
  for (std::size_t i = 0; i < stata.size(); ++i) {
    Column& column = table.columns[i];
    std::string note;
    if (stata[i].name != column.name) {
      note += "; имя в .dta: " + stata[i].name;
    }
    if (stata[i].label != column.label) {
      note += "; метка в .dta — первые " + std::to_string(kStataLabelChars) + " знаков";
    }
    if (IsText(column) && column.width > kStataTextBytes) {
      note += "; текст в .dta — первые " + std::to_string(kStataTextBytes) + " байт";
    }
    if (IsText(column) && !column.values.empty()) {
      note += "; в .dta без меток значений: Stata метит только числа";
    }
    if (!note.empty()) {
      // With no codes before it, the note loses its leading "; ".
      column.codes += column.codes.empty() ? note.substr(2) : note;
    }
  }
}

}  // namespace psyexport
