// The journal of an erasure: written before anything is removed, so that an erasure cut
// short is finished by the next psyexport --erase; removed once it is done. A small UTF-8 text
// in the working folder, readable by its owner alone:
//   PSYEXPORT-ERASE 1
//   name       the person's name as given
//   birth      YYYYMMDD
//   id         the register entry named, or an empty line
//   vt3        vt3's data folder
//   respondent X  a register entry of the person, whose sittings are erased (one line each)
//   linked X   the digest of a record her sittings stored (one line each)
//   table X    a table that held the person (one line each), for the audit event
//   pdf X      the name a PDF report of the person's blanks takes, without ".pdf"
//   audited    the event is written
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/erasure/erase_person.h"

namespace core {

inline constexpr char kErasureJournalName[] = "psyexport-erase.jnl";

struct ErasureJournal {
  ErasedPerson person;
  std::string vt3Dir;
  std::vector<std::string> tables;
  std::vector<std::string> pdfs;
  std::vector<std::string> undated;  // the PDF names any day may follow (FileClues)
  bool audited = false;
};

std::string ErasureJournalPath(const std::string& folder);
// The journal of the folder; nothing when there is none or it is not one.
std::optional<ErasureJournal> ReadErasureJournal(const std::string& folder);
// Writes it whole, on the disk before it returns; false with errno when it cannot be.
bool WriteErasureJournal(const std::string& folder, const ErasureJournal& journal);

}  // namespace core
