// The whole export: every table of the working folder into the output folder.
#pragma once

#include <string>

namespace psyexport {

struct ExportOptions {
  bool csv = true;
  bool sav = true;
  bool reports = false;
  bool pdf = false;          // a PDF report of every blank in pdf/
  bool items = true;         // the long tables of the answers' times, where there are any
  std::string out = ".";     // where the files go
  std::string folder = ".";  // the working folder
  std::string vt3Dir;        // where Vt3.dbf is; the working folder when empty
  bool summary = false;      // the class summary instead of the tables
  std::string group;         // the register's group the summary is of; everyone when empty
};

// Writes the tables (and the reports); returns 0 when nothing was left out, 1 when a
// database, a record, a text bank or an output file was (each told on standard error).
int RunExport(const ExportOptions& options);

}  // namespace psyexport
