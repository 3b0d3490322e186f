#include <string_view>

#include "psyexport/load_scripts.h"

namespace psyexport {

namespace {

// The most bytes of a string literal on one line of the syntax: longer texts are joined
// from pieces with "+".
constexpr std::size_t kPieceBytes = 60;

// A syntax string of UTF-8 text, quotes doubled, in pieces cut between characters.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  std::size_t piece = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (piece >= kPieceBytes && (c & 0xC0U) != 0x80U) {
      out += "' +\n  '";
      piece = 0;
    }
    out += c == '\'' ? "''" : std::string(1, c == '\n' || c == '\r' ? ' ' : text[i]);
    ++piece;
  }
  return out + "'";
}

// The input format of a column; a time is read as text and made a time after.
std::string InputOf(const Column& column) {
  switch (column.kind) {
    case Kind::kInteger:
      return "F8.0";
    case Kind::kTenths:
      return "F8.1";
    case Kind::kDate:
      return "SDATE10";
    case Kind::kDateTime:
      return "A19";
    case Kind::kAnswerCode:
      return "F1.0";
    case Kind::kText:
    case Kind::kAnswer:
      break;
  }
  return "A" + std::to_string(column.width > 0 ? column.width : 1);
}

std::string NameOf(const Column& column) {
  return column.kind == Kind::kDateTime ? column.name + "_t" : column.name;
}

std::string Read(const Table& table) {
  std::string out = "GET DATA /TYPE=TXT /FILE='" + table.name +
                    ".csv' /ENCODING='UTF8'\n  /ARRANGEMENT=DELIMITED /FIRSTCASE=2 "
                    "/DELIMITERS=\",\" /QUALIFIER='\"'\n  /VARIABLES=";
  for (const Column& column : table.columns) {
    out += "\n    " + NameOf(column) + " " + InputOf(column);
  }
  return out + ".\n";
}

// "YYYY-MM-DDTHH:MM:SS" as a date and time of day, by parts every reader of the syntax knows.
std::string Times(const Table& table) {
  std::string out;
  std::string order;
  for (const Column& column : table.columns) {
    order += " " + column.name;
    if (column.kind != Kind::kDateTime) {
      continue;
    }
    const std::string t = NameOf(column);
    const auto part = [&t](int from, int length) {
      return "NUMBER(SUBSTR(" + t + "," + std::to_string(from) + "," + std::to_string(length) +
             "),F" + std::to_string(length) + ".0)";
    };
    out += "COMPUTE " + column.name + " = DATE.DMY(" + part(9, 2) + "," + part(6, 2) + "," +
           part(1, 4) + ") + TIME.HMS(" + part(12, 2) + "," + part(15, 2) + "," + part(18, 2) +
           ").\nFORMATS " + column.name + " (DATETIME20).\n";
  }
  return out.empty() ? out : out + "MATCH FILES FILE=* /KEEP=" + order + ".\nEXECUTE.\n";
}

std::string Labels(const Table& table) {
  std::string variables = "VARIABLE LABELS";
  std::string values;
  for (const Column& column : table.columns) {
    variables += "\n  " + column.name + " " + Quoted(column.label);
    if (column.values.empty()) {
      continue;
    }
    const bool text = column.kind == Kind::kText || column.kind == Kind::kAnswer;
    values += values.empty() ? "VALUE LABELS" : "\n  /";
    values += "\n  " + column.name;
    for (const ValueLabel& v : column.values) {
      values += " " + (text ? Quoted(v.code) : v.code) + " " + Quoted(v.label);
    }
  }
  return variables + ".\n" + (values.empty() ? "" : values + ".\n");
}

}  // namespace

std::string LoadSps(const std::vector<Table>& tables) {
  std::string out =
      "* Reads the CSV tables of this export with their types and labels, a dataset each.\n"
      "* Run it in the export folder: pspp load.sps, or in SPSS after CD to it;\n"
      "* then DATASET ACTIVATE a table's name.\n";
  for (const Table& table : tables) {
    // A copy of its own stays open when the next table is read.
    out += "\n" + Read(table) + Times(table) + Labels(table) + "DATASET COPY " + table.name + ".\n";
  }
  return out;
}

}  // namespace psyexport
