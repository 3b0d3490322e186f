#include "psyexport/respondent_files.h"

#include <cerrno>
#include <cstring>

#include "psyexport/codebook_codes.h"
#include "psyexport/csv_writer.h"
#include "psyexport/messages.h"
#include "psyexport/output_file.h"
#include "psyexport/sav_writer.h"

namespace psyexport {

namespace {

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

bool WriteCsv(const std::string& stem, const HeldTable& held) {
  std::string csv;
  AppendHeader(csv, held.table);
  const CsvLayout layout = LayoutOf(held.table);
  for (const Row& row : held.rows) {
    AppendRow(csv, layout, row);
  }
  if (!WriteWhole(stem + ".csv", csv) ||
      !WriteWhole(stem + ".codebook.csv", Codebook(held.table))) {
    return false;
  }
  bool whole = true;
  for (const BesideFile& beside : BesideCodebook(held.table)) {
    whole = WriteWhole(stem + beside.suffix, beside.text) && whole;
  }
  return whole;
}

bool WriteSav(const std::string& stem, const HeldTable& held) {
  OutputFile file;
  const std::string path = stem + ".sav";
  if (!CreateOutput(file, path)) {
    Tell("не создать " + path + ": " + std::strerror(errno));
    return false;
  }
  std::string error;
  SavWriter sav = BeginSav(file.file, held.table, static_cast<long>(held.rows.size()), error);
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
  sav.reset();
  return CommitOutput(file) || Failed(file, std::strerror(errno));
}

}  // namespace

bool WriteHeldTable(const ExportOptions& options, const HeldTable& held,
                    std::vector<Table>* written) {
  const std::string stem = options.out + "/" + held.table.name;
  const bool csv = !options.csv || WriteCsv(stem, held);
  if (options.csv && csv && written != nullptr) {
    written->push_back(held.table);
  }
  const bool sav = !options.sav || WriteSav(stem, held);
  return csv && sav;
}

}  // namespace psyexport
