/*
 * Builds the texts of the files that accompany a table's codebook. BesideCodebook gathers them:
 * the value codes from CodesCsv, which are there even when just the heading is, then the score
 * notes and Leary's norms where they apply.
 */
#include "psyexport/codebook_codes.h"

#include "psyexport/codebook_scores.h"
#include "psyexport/csv_writer.h"

namespace psyexport {

namespace {

// A stored answer's codes, which its column keeps as they are.
const ValueLabel kStoredAnswers[] = {{"+", "да"}, {"-", "нет"}};

void AppendCode(std::string& out, const std::string& variable, const ValueLabel& value) {
  AppendField(out, variable);
  out.push_back(',');
  AppendField(out, value.code);
  out.push_back(',');
  AppendField(out, value.label);
  out.append("\r\n");
}

}  // namespace

std::string CodesCsv(const Table& table) {
  std::string out = "variable,code,label\r\n";
  for (const Column& column : table.columns) {
    // These columns hold "+" and "-" as stored, so the labels come from here; labels the column
    // itself has follow them.
    if (column.kind == Kind::kAnswer) {
      for (const ValueLabel& value : kStoredAnswers) {
        AppendCode(out, column.name, value);
      }
    }
    for (const ValueLabel& value : column.values) {
      AppendCode(out, column.name, value);
    }
  }
  return out;
}

std::vector<BesideFile> BesideCodebook(const Table& table) {
  std::vector<BesideFile> files = {{".codes.csv", CodesCsv(table)}};
  // An empty text means the table has no scores, and no file is added.
  if (std::string scores = ScoresCsv(table); !scores.empty()) {
    files.push_back({".scores.csv", std::move(scores)});
  }
  // The notes on Leary's normalised scores refer to this file by name.
  if (table.name == "leary") {
    files.push_back({".norms.csv", LearyNormsCsv()});
  }
  return files;
}

}  // namespace psyexport
