// The whole export: every table of the working folder into the output folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/filters.h"
#include "psyexport/sav_writer.h"
#include "psyexport/table.h"

namespace psyexport {

// Where the rows go instead of the files (the load into a server): each table begun (false
// leaves it out), its rows as CSV lines each led by `lead` and the row's key and copy
// (row_key.h) in record order, a block at a time (false: the rest of the table is not taken),
// then ended, whole when every row of it was taken; then its items table and the path of
// the table beside its database it is read from (false: it was not taken whole).
struct RowStream {
  std::string lead;
  std::function<bool(const Table&)> begin;
  std::function<bool(std::string_view)> lines;
  std::function<void(const Table&, bool whole)> end;
  std::function<bool(const Table& items, const std::string& path)> items;
};

struct ExportLog;  // export_json.h

struct ExportOptions {
  bool csv = true;
  bool sav = true;
  bool dta = false;  // Stata files beside the SPSS ones
  bool reports = false;
  bool pdf = false;          // a PDF report of every blank in pdf/
  bool items = true;         // the long tables of the answers' times, where there are any
  std::string out = ".";     // where the files go
  std::string folder = ".";  // the working folder
  std::string vt3Dir;        // where Vt3.dbf is; the working folder when empty
  bool summary = false;      // the class summary instead of the tables
  std::string group;         // the groups of --group as typed, joined by ", ": the summary's name
  const RowStream* stream = nullptr;  // the rows go there and no file is written
  // The server that gathers folders (--to), its schema and the folder's name there.
  std::string to;
  std::string schema = "psytests";
  std::string folderName;
  // --pseudonymise: the key file, and its bytes read (pseudonyms.h); empty for a plain export.
  std::string keyFile;
  std::string key;
  RowFilter filter;             // the blanks kept; every one when it filters nothing
  bool numericAnswers = false;  // the answers as 1 and 0 instead of "+" and "-"
  bool longScores = false;      // and the scores' long tables <test>_scores_long.csv
  ExportLog* log = nullptr;     // where the tables written are noted; nowhere when nullptr
};

// The statistics files the options ask for, in the order they are written.
inline std::vector<StatFormat> StatFormatsOf(const ExportOptions& options) {
  std::vector<StatFormat> formats;
  if (options.sav) {
    formats.push_back(StatFormat::kSav);
  }
  if (options.dta) {
    formats.push_back(StatFormat::kDta);
  }
  return formats;
}

// Writes the tables (and the reports); returns 0 when nothing was left out, 1 when a
// database, a record, a text bank or an output file was (each told on standard error).
int RunExport(const ExportOptions& options);

}  // namespace psyexport
