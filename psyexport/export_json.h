// export.json in the output folder: what an export wrote, for a pipeline to check what it
// reads: each table with its files, rows and columns (name, type, label, value labels), the
// program's version, the filters and options, and the time (UTC).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/export_run.h"
#include "psyexport/table.h"

namespace psyexport {

struct WrittenTable {
  Table table;
  std::uint64_t rows = 0;
  std::vector<std::string> files;  // in the output folder
};

struct ExportLog {
  std::vector<WrittenTable> tables;
};

// Notes a table whose files `files` were written, where the options keep a log.
void NoteTable(const ExportOptions& options, const Table& table, std::uint64_t rows,
               std::vector<std::string> files);

// The text as a JSON string: quotes, backslashes and control characters escaped, a byte that
// is no part of a UTF-8 character as U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8);

// The description of the export written at `unixSeconds`.
std::string ExportJson(const ExportOptions& options, const ExportLog& log,
                       std::int64_t unixSeconds);

// Writes it as export.json; false when it could not be written (told).
bool WriteExportJson(const ExportOptions& options, const ExportLog& log);

}  // namespace psyexport
