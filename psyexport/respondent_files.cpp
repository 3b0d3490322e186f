/*
 * Writes a table already complete in memory to the files the options ask for. WriteHeldTable
 * drives it: the CSV with its codebook and companion files first, then one file per statistics
 * format, and at the end NoteTable gets the names of those that succeeded. A failure is told where
 * it happens and makes the result false, but the remaining formats are still tried.
 */
#include "psyexport/respondent_files.h"

#include <cerrno>
#include <cstring>

#include "psyexport/codebook_codes.h"
#include "psyexport/csv_writer.h"
#include "psyexport/export_json.h"
#include "psyexport/messages.h"
#include "psyexport/output_file.h"
#include "psyexport/sav_writer.h"
#include "psyexport/stata_limits.h"

namespace psyexport {

namespace {

// Returns false so that it can stand after || or in a return.
bool Failed(const OutputFile& file, const std::string& why) {
  Tell("не записать " + file.path + ": " + why);
  return false;
}

bool WriteWhole(const std::string& path, std::string_view bytes) {
  OutputFile file;
  if (!CreateOutput(file, path)) {
    Tell("не создать " + path + ": " + std::strerror(errno));
    return false;
  }
  if (!WriteOutput(file, bytes) || !CommitOutput(file)) {
    return Failed(file, std::strerror(errno));
  }
  return true;
}

// The codebook is of `noted`, the held table's columns with what the Stata file changes.
bool WriteCsv(const std::string& stem, const HeldTable& held, const Table& noted) {
  std::string csv;
  AppendHeader(csv, held.table);
  // The layout is worked out once, from the same table as the header, and serves all the rows.
  const CsvLayout layout = LayoutOf(held.table);
  for (const Row& row : held.rows) {
    AppendRow(csv, layout, row);
  }
  return WriteWhole(stem + ".csv", csv) && WriteWhole(stem + ".codebook.csv", Codebook(noted));
}

// The writer is given the number of rows at the start, so the loop must write exactly held.rows.
// Its failures come with their text in `error`, those of the output file in errno.
bool WriteStat(const std::string& stem, const HeldTable& held, StatFormat format) {
  OutputFile file;
  const std::string path = stem + std::string(ExtensionOf(format));
  if (!CreateOutput(file, path)) {
    Tell("не создать " + path + ": " + std::strerror(errno));
    return false;
  }
  std::string error;
  SavWriter sav =
      BeginSav(file.file, held.table, static_cast<long>(held.rows.size()), error, format);
  if (!sav) {
    return Failed(file, error);
  }
  for (const Row& row : held.rows) {
    if (!WriteSavRow(*sav, row, error)) {
      return Failed(file, error);
    }
  }
  if (!EndSav(*sav, error)) {
    return Failed(file, error);
  }
  // The writer works on file.file, so it is destroyed before that file is committed.
  sav.reset();
  return CommitOutput(file) || Failed(file, std::strerror(errno));
}

}  // namespace

bool WriteHeldTable(const ExportOptions& options, const HeldTable& held,
                    std::vector<Table>* written) {
  const std::string stem = options.out + "/" + held.table.name;
  bool whole = true;
  std::vector<std::string> files;
  if (options.csv) {
    // A copy, because the notes on Stata's limits belong in the codebook alone: the data files and
    // `written` take the table as it was held.
    Table noted = held.table;
    if (options.dta) {
      NoteStataLimits(noted);
    }
    whole = WriteCsv(stem, held, noted);
    // The companion files are made only when both the CSV and its codebook were written. One of
    // them failing makes the result false, yet the table still counts as written.
    if (whole) {
      files = {held.table.name + ".csv", held.table.name + ".codebook.csv"};
      for (const BesideFile& beside : BesideCodebook(noted)) {
        if (WriteWhole(stem + beside.suffix, beside.text)) {
          files.push_back(held.table.name + beside.suffix);
        } else {
          whole = false;
        }
      }
      if (written != nullptr) {
        written->push_back(held.table);
      }
    }
  }
  for (const StatFormat format : StatFormatsOf(options)) {
    if (WriteStat(stem, held, format)) {
      files.push_back(held.table.name + std::string(ExtensionOf(format)));
    } else {
      whole = false;
    }
  }
  NoteTable(options, held.table, held.rows.size(), std::move(files));
  return whole;
}

}  // namespace psyexport
