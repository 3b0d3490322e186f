// The files of a working folder that hold a person besides the tables: the journals of runs
// (set aside or not) and of sittings with their tests' journals, the locks sittings take on her,
// the report files of zor, vt3's reports and its archive, the reports and PDFs psyexport wrote into
// reports/ and pdf/ and the tables it exported. Links are never followed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/erasure/erase_person.h"

namespace core {

enum class FoundKind {
  kJournal,      // a run's journal: removed
  kAside,        // a journal set aside: removed
  kBusyJournal,  // the journal of a run going on: left, and told
  kReport,       // a report file of the person alone: removed
  kPdf,          // a PDF of psyexport, known by its name: removed
  kReports,      // vt3's archive or a report file of several runs: the person's cut out
  kExport,       // a table psyexport exported with the person in it: removed, to be made anew
  kLock,         // the lock a sitting takes on her register entry: removed, held or not
};

struct FoundFile {
  std::string path;
  FoundKind kind = FoundKind::kReport;
  std::size_t reports = 0;  // kReports: how many of the person's
};

// What tells the person's files that the tables no longer show once their records are gone.
struct FileClues {
  std::vector<std::string> pdfs;     // the names of their PDF reports, without ".pdf"
  std::vector<std::string> undated;  // those of results that keep no day: any day may follow
  std::vector<std::string> exports;  // the exported tables that held their blanks ("leary")
};

// Every such file of the person in `folder` and in vt3's data folder `vt3Dir`; a PDF with or
// without the number a second one of a name takes.
std::vector<FoundFile> FindPersonFiles(const std::string& folder, const std::string& vt3Dir,
                                       const ErasedPerson& person, const FileClues& clues);
// Removes the file, or cuts the person's reports out of it (the rest written to a new file
// that takes its name); 0 or the errno of the failure.
int EraseFile(const FoundFile& file, const ErasedPerson& person);
// The files under `folder` (its subfolders too, no link followed) that none of the above
// reads and whose bytes hold the name, in CP866 or in UTF-8, in any case; `skip` is left out.
std::vector<std::string> FilesWithName(const std::string& folder, const ErasedPerson& person,
                                       const std::string& skip);

}  // namespace core
