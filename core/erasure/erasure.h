// Erasing every trace of one person from a working folder, without a screen: what is found
// of the person, the journal that lets a stopped erasure be finished, the removal, and the
// lines (UTF-8) that tell what was found, removed and left. The command line and the screen
// each show the lines their own way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/erasure/erase_files.h"
#include "core/erasure/erase_journal.h"
#include "core/erasure/erase_person.h"
#include "core/store/erase_records.h"

namespace core {

// The stages of an erasure, so that a test can stop at each.
enum class ErasureStage { kJournal, kTable, kSittings, kFile, kAudit, kRetire };
// Called before each stage (nullptr: nothing).
void SetErasureStageHook(void (*hook)(ErasureStage stage));

// Where an erasure's lines go: `say` what it finds and removes, `tell` what goes wrong or is
// left.
struct ErasureVoice {
  std::function<void(const std::string& utf8)> say;
  std::function<void(const std::string& utf8)> tell;
};

struct FoundTable {
  std::string path;
  const char* file = "";      // its name in the erasure journal
  const char* exported = "";  // the name of its export, or nullptr
  const char* rows = "";      // what its rows are, for the lines
  ErasureCount count;
};

// What an erasure found of the person.
struct ErasureFind {
  std::vector<FoundTable> tables;
  FileClues clues;
  PersonLinks links;
  std::vector<FoundFile> files;
  bool unreadable = false;  // or outside the folder
  std::uint32_t rated = 0;  // others' Leary blanks that name the person as the one rated
  bool Empty() const { return tables.empty() && files.empty(); }
  // Something of the person stays whatever is removed.
  bool Left() const { return unreadable || rated > 0; }
};

// The person of the register entry of `folder`; nothing, told, when there is none.
std::optional<ErasedPerson> RegisterPerson(const std::string& folder, const std::string& id,
                                           const ErasureVoice& voice);
// Everything of the person in `folder` and in vt3's data folder `vt3Dir`, the blanks her
// register entries' sittings stored among it; what cannot be read, or lies outside the folder,
// and the Leary blanks of others that name the person are told.
ErasureFind FindPerson(const ErasedPerson& person, const std::string& folder,
                       const std::string& vt3Dir, const ErasureVoice& voice);
// One line for each table and file found.
std::vector<std::string> FoundLines(const ErasureFind& found);
// Writes the erasure journal, then removes what was found; true when nothing was left. A
// journal that cannot be written is told and nothing is removed.
bool EraseFound(const ErasedPerson& person, const ErasureFind& found, const std::string& folder,
                const std::string& vt3Dir, const ErasureVoice& voice);
// Finishes the erasure of the journal, as it was confirmed, and retires the journal; true when
// nothing was left.
bool FinishErasure(const std::string& folder, ErasureJournal& journal, const ErasureVoice& voice);

}  // namespace core
