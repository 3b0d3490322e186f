// Storing a finished blank so that a crash at any moment leaves it stored exactly once. The
// journal first records the record about to be stored with its companion rows; then the
// database takes it and is synced to the disk, and the companion tables take its rows (a
// correction also drops the old record and packs the file, all under one hold of the file);
// only then is the journal retired. The companion rows are not synced on their own: the
// journal is, and whatever of them a stop left unwritten the next start writes from it. At the next
// start FinishStore reads the file to see how far the store came, and goes on from there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dbf/dbf_table.h"
#include "core/journal/journal.h"
#include "core/records/companions.h"

namespace zor {

// The steps of a store, so that a test can fail or stop any of them.
struct StoreOps {
  bool (*journal)(Journal& journal, std::uint32_t countBefore, std::string_view record,
                  const core::BlankCompanion& blank);
  int (*append)(DbfTable& table, const void* record);
  int (*sync)(DbfTable& table);  // the file's data to the disk
  int (*markDeleted)(DbfTable& table, std::uint32_t n);
  int (*pack)(DbfTable& table, const std::string& path);  // the companion with it
  // The blank's row beside record n, once the record is synced.
  bool (*companion)(DbfTable& table, std::uint32_t n, std::string_view record,
                    const core::BlankCompanion& blank);
  // The rows of its answers, after its row.
  bool (*items)(DbfTable& table, std::string_view id, std::span<const core::ItemRow> rows);
  bool (*retire)(Journal& journal);
};
const StoreOps& RealStoreOps();
// Replaces the steps (nullptr restores the real ones).
void SetStoreOps(const StoreOps* ops);

enum class StoreResult {
  kStored,
  kOpenFailed,    // FinishStore: the database could not be opened
  kNotAppended,   // the file is as it was; what the journal took stays for the next start
  kNotJournaled,  // the file is as it was, and no journal took the record to store either
  kNotPacked,     // a correction: the new blank is stored, the old one flagged beside it
  kGone,          // a correction: the blank corrected is no longer in the file; nothing stored
};

// A new blank, at the end of the open database, with its companion row. Without a journal
// (null) the blank is stored all the same. A store that failed keeps its journal, so the next
// start finishes it where the journal took the record.
StoreResult StoreBlank(Journal* journal, DbfTable& table, std::string_view record,
                       const core::BlankCompanion& blank);
// A corrected blank: stored at the end, then the blank it corrects is dropped and the file
// packed, all in one change. The blank corrected is the record that holds `was` (read from
// record `old`): there, or where another station's pack has moved it since. The corrected
// blank keeps the identity and times of the blank it corrects; `run`'s are for one that has
// none. Its item rows are those it had with the correction's answers (CorrectedRows).
StoreResult StoreCorrection(Journal* journal, DbfTable& table, const std::string& path,
                            std::uint32_t old, std::string_view was, std::string_view record,
                            const core::BlankCompanion& run);

// The record that holds `bytes`, its deletion flag aside: record `hint` when it does, otherwise
// the first that does, counted or not; `skip` is never taken.
std::optional<std::uint32_t> FindRecord(DbfTable& table, std::string_view bytes, std::uint32_t hint,
                                        std::optional<std::uint32_t> skip = std::nullopt);

// Finishes the store the journal had begun, in the database at `path` of the layout: the blank
// went in where the journal's count of records says, or not at all, whatever else the file
// holds; its companion row is written unless it is there. A file missing after a pack stopped
// between its two renames is put back first. Unless the blank is stored, the journal stays.
StoreResult FinishStore(Journal& journal, const ReplayedRun& run, const std::string& path,
                        DbfLayout layout);

}  // namespace zor
