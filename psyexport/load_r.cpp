/*
 * Builds the text of an R script: a fixed reader, then one call of psy_read for each table. The
 * C++ side turns the columns into three R arguments, the types, the labels and the value codes,
 * keyed by column name. The reader uses those names to convert and label the data frame, so the
 * keys must match the CSV header.
 */
#include <string_view>

#include "psyexport/load_scripts.h"

namespace psyexport {

namespace {

// An R string literal of UTF-8 text.
std::string Quoted(std::string_view text) {
  // Quotes and backslashes get a backslash before them, so a"b becomes "a\"b". Line breaks turn
  // into blanks to keep the literal on one line.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
    }
    out.push_back(c == '\n' || c == '\r' ? ' ' : c);
  }
  return out + "\"";
}

// These names serve as colClasses in psy_read, except Date and POSIXct, which it reads as
// character and converts after.
std::string_view TypeOf(Kind kind) {
  switch (kind) {
    case Kind::kInteger:
    case Kind::kAnswerCode:
      return "integer";
    case Kind::kTenths:
      return "numeric";
    case Kind::kDate:
      return "Date";
    case Kind::kDateTime:
      return "POSIXct";
    case Kind::kText:
    case Kind::kAnswer:
      break;
  }
  return "character";
}

// A named vector of R, one element a column: `value(column)` its element.
template <typename Value>
std::string Named(const Table& table, Value value) {
  // "c(" is 2 characters long, so a greater size means that an element is already there and a
  // comma is due.
  std::string out = "c(";
  for (const Column& column : table.columns) {
    out += (out.size() > 2 ? ",\n    " : "") + Quoted(column.name) + " = " + value(column);
  }
  return out + ")";
}

// Columns without value labels are left out; the reader then gets NULL from codes[[v]] and sets
// only the label. As in haven, the label is the name and the code the value: "да" = "+". Codes of
// text columns are quoted, the others stand bare as numbers.
std::string CodesOf(const Table& table) {
  std::string out = "list(";
  for (const Column& column : table.columns) {
    if (column.values.empty()) {
      continue;
    }
    const bool text = column.kind == Kind::kText || column.kind == Kind::kAnswer;
    out += (out.size() > 5 ? ",\n    " : "") + Quoted(column.name) + " = c(";
    for (const ValueLabel& v : column.values) {
      out += (&v == column.values.data() ? "" : ", ") + Quoted(v.label) + " = " +
             (text ? Quoted(v.code) : v.code);
    }
    out += ")";
  }
  return out + ")";
}

// Must come first in the script, since it defines psy_read and the empty list that the calls fill.
// Empty cells become NA through na.strings.
constexpr std::string_view kReader =
    R"(# Reads the CSV tables of this export with their types and labels into the list `psy`:
#   source("load.R", chdir = TRUE)   or   Rscript load.R FOLDER
args <- commandArgs(trailingOnly = TRUE)
psy_folder <- if (length(args) > 0) args[1] else "."
psy_haven <- requireNamespace("haven", quietly = TRUE)
psy_read <- function(file, types, labels, codes) {
  classes <- ifelse(types %in% c("Date", "POSIXct"), "character", types)
  d <- read.csv(file.path(psy_folder, file), colClasses = classes, na.strings = "",
                encoding = "UTF-8", fileEncoding = "UTF-8", check.names = FALSE)
  for (v in names(types)) {
    if (types[[v]] == "Date") d[[v]] <- as.Date(d[[v]])
    if (types[[v]] == "POSIXct") d[[v]] <- as.POSIXct(d[[v]], format = "%Y-%m-%dT%H:%M:%S")
    if (!is.null(codes[[v]]) && psy_haven) {
      d[[v]] <- haven::labelled(d[[v]], codes[[v]], labels[[v]])
    } else {
      if (!is.null(codes[[v]])) attr(d[[v]], "labels") <- codes[[v]]
      attr(d[[v]], "label") <- labels[[v]]
    }
  }
  d
}
psy <- list()
)";

}  // namespace

// The arguments follow psy_read's parameters by position: file, types, labels, codes. A table
// "leary" is read from "leary.csv" into psy[["leary"]].
std::string LoadR(const std::vector<Table>& tables) {
  std::string out(kReader);
  for (const Table& table : tables) {
    out += "psy[[" + Quoted(table.name) + "]] <- psy_read(" + Quoted(table.name + ".csv") +
           ",\n  " + Named(table, [](const Column& c) { return Quoted(TypeOf(c.kind)); }) +
           ",\n  " + Named(table, [](const Column& c) { return Quoted(c.label); }) + ",\n  " +
           CodesOf(table) + ")\n";
  }
  return out;
}

}  // namespace psyexport
