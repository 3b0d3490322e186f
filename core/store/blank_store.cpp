#include "core/store/blank_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/records/companion_items.h"
#include "platform/base/clock.h"

namespace zor {

namespace {

int SyncTable(DbfTable& table) {
  return fdatasync(table.fd) == 0 ? 0 : 1;
}

constexpr StoreOps kRealOps = {
    .journal = RecordStoring,
    .append = DbfAppendRecord,
    .sync = SyncTable,
    .markDeleted = DbfMarkDeleted,
    .pack = core::PackWithCompanions,
    .companion = core::AppendCompanion,
    .items = core::AppendItems,
    .retire = core::RetireJournal,
};

const StoreOps* g_ops = &kRealOps;

// Appends and syncs; false when the file could not take the record.
bool AppendSynced(DbfTable& table, std::string_view record) {
  const StoreOps& ops = *g_ops;
  return ops.append(table, record.data()) == 0 && ops.sync(table) == 0;
}

// The record into the journal, then into the file and its row into the companion, in one
// hold. A row that cannot be written leaves the blank without an identity, stored all the same.
StoreResult JournalAndAppend(Journal* journal, DbfTable& table, std::string_view record,
                             const core::BlankCompanion& blank) {
  const bool journaled =
      journal != nullptr && g_ops->journal(*journal, DbfRecordsHeld(table), record, blank);
  if (DbfHoldForChange(table) != DbfHold::kHeld) {
    return journaled ? StoreResult::kNotAppended : StoreResult::kNotJournaled;
  }
  const bool appended = AppendSynced(table, record);
  if (appended && g_ops->companion(table, DbfRecordsHeld(table) - 1, record, blank)) {
    g_ops->items(table, blank.id, blank.items);
  }
  DbfEndHold(table);
  if (!appended) {
    return journaled ? StoreResult::kNotAppended : StoreResult::kNotJournaled;
  }
  return StoreResult::kStored;
}

// Drops record `old` and packs; a file that cannot be packed keeps the old record flagged
// beside the new one, so that the new one is its only live copy.
StoreResult DropAndPack(DbfTable& table, const std::string& path, std::uint32_t old) {
  const StoreOps& ops = *g_ops;
  ops.markDeleted(table, old);
  if (ops.pack(table, path) != 0) {
    return StoreResult::kNotPacked;
  }
  return StoreResult::kStored;
}

// Whether record n holds `bytes`, its deletion flag aside.
bool Holds(DbfTable& table, std::uint32_t n, std::string_view bytes, std::vector<char>& buffer) {
  if (n >= DbfRecordsHeld(table) || bytes.size() != buffer.size() ||
      DbfReadRecord(table, buffer.data(), n) != 0) {
    return false;
  }
  return std::equal(buffer.begin() + 1, buffer.end(), bytes.begin() + 1);
}

// Stores a correction under the hold of the caller: `was` found where the list had it or where
// another station's pack has moved it, the new record appended, the old one dropped.
StoreResult CorrectHeld(Journal* journal, DbfTable& table, const std::string& path,
                        std::uint32_t old, std::string_view was, std::string_view record,
                        const core::BlankCompanion& run) {
  const StoreOps& ops = *g_ops;
  const std::optional<std::uint32_t> at = FindRecord(table, was, old);
  if (!at) {
    return StoreResult::kGone;
  }
  // The blank keeps its identity; one stored without a row gets that of the correction's run.
  const std::optional<core::BlankCompanion> kept = core::ReadCompanions(table)[*at];
  core::BlankCompanion blank = kept.value_or(run);
  blank.items = kept ? core::CorrectedRows(core::ReadItems(table, kept->id), run.items) : run.items;
  blank.corrected = pc::CalendarSeconds();
  const StoreResult appended = JournalAndAppend(journal, table, record, blank);
  if (appended != StoreResult::kStored) {
    return appended;
  }
  const StoreResult result = DropAndPack(table, path, *at);
  if (result == StoreResult::kStored && journal != nullptr) {
    ops.retire(*journal);
  }
  return result;
}

// A pack stops between its renames only after the new file is whole on the disk: with the
// database's name free, the new file takes it.
void FinishInterruptedPack(const std::string& path) {
  struct stat st {};
  const std::string fresh = DbfSiblingName(path, ".$$$");
  if (lstat(path.c_str(), &st) != 0 && lstat(fresh.c_str(), &st) == 0) {
    std::rename(fresh.c_str(), path.c_str());
  }
}

// Where the store put the new record, if it did: right after the records the file held then,
// counted or not, or one further up once a correction's pack has dropped the old record. Only
// that place counts: the same bytes elsewhere are another blank, such as a second identical
// card choice of one sitting. `old` is set to a correction's old record, where it was or
// wherever it has moved to.
std::optional<std::uint32_t> StoredAt(DbfTable& table, const ReplayedRun& run,
                                      std::optional<std::uint32_t>& old) {
  std::vector<char> buffer(table.header.recordLength);
  const std::string_view record = run.storingRecord;
  const std::uint32_t at = run.countBefore;
  std::optional<std::uint32_t> stored;
  if (Holds(table, at, record, buffer)) {
    stored = at;
  }
  if (run.start.kind != RunKind::kCorrection) {
    return stored;
  }
  old = FindRecord(table, run.start.storedRecord, run.start.storedIndex, stored);
  // The old record was in the file when the store began; only the pack takes it out.
  if (!stored && !old && at > 0 && Holds(table, at - 1, record, buffer)) {
    stored = at - 1;
  }
  return stored;
}

// The row of a blank the journal's store put at record `n`, where the store did not write it;
// after a correction whose pack is done (`packed`), the rows are put in step with it, as the
// pack may have stopped before it rewrote them. A journal from before companions has none.
void FinishCompanion(DbfTable& table, const ReplayedRun& run, std::uint32_t n, bool packed) {
  if (run.companion.id.empty()) {
    return;
  }
  if (core::EnsureCompanion(table, n, run.storingRecord, run.companion)) {
    core::EnsureItems(table, run.companion.id, run.companion.items);
  }
  if (packed) {
    core::TidyCompanions(table);
  }
}

}  // namespace

std::optional<std::uint32_t> FindRecord(DbfTable& table, std::string_view bytes, std::uint32_t hint,
                                        std::optional<std::uint32_t> skip) {
  std::vector<char> buffer(table.header.recordLength);
  if (hint != skip && Holds(table, hint, bytes, buffer)) {
    return hint;
  }
  for (std::uint32_t n = 0; n < DbfRecordsHeld(table); ++n) {
    if (n != skip && Holds(table, n, bytes, buffer)) {
      return n;
    }
  }
  return std::nullopt;
}

const StoreOps& RealStoreOps() {
  return kRealOps;
}

void SetStoreOps(const StoreOps* ops) {
  g_ops = ops == nullptr ? &kRealOps : ops;
}

StoreResult StoreBlank(Journal* journal, DbfTable& table, std::string_view record,
                       const core::BlankCompanion& blank) {
  const StoreResult result = JournalAndAppend(journal, table, record, blank);
  if (result == StoreResult::kStored && journal != nullptr) {
    g_ops->retire(*journal);
  }
  return result;
}

StoreResult StoreCorrection(Journal* journal, DbfTable& table, const std::string& path,
                            std::uint32_t old, std::string_view was, std::string_view record,
                            const core::BlankCompanion& run) {
  if (DbfHoldForChange(table) != DbfHold::kHeld) {
    return StoreResult::kNotAppended;
  }
  const StoreResult result = CorrectHeld(journal, table, path, old, was, record, run);
  DbfEndHold(table);
  return result;
}

StoreResult FinishStore(Journal& journal, const ReplayedRun& run, const std::string& path,
                        DbfLayout layout) {
  FinishInterruptedPack(path);
  DbfTable table;
  if (DbfOpen(path, layout, DbfAccess::kReadWrite, table) != DbfOpenResult::kOk) {
    return StoreResult::kOpenFailed;
  }
  // The whole finish is one change, which no other station sees half done.
  if (DbfHoldForChange(table) != DbfHold::kHeld) {
    DbfClose(table);
    return StoreResult::kNotAppended;
  }
  const std::string_view record = run.storingRecord;
  std::optional<std::uint32_t> old;
  const std::optional<std::uint32_t> stored = StoredAt(table, run, old);
  StoreResult result = StoreResult::kStored;
  // A record found beyond the count gets counted; one not found is appended.
  if (stored ? DbfCountHeld(table) != 0 : !AppendSynced(table, record)) {
    result = StoreResult::kNotAppended;
  } else {
    FinishCompanion(table, run, stored.value_or(DbfRecordsHeld(table) - 1),
                    run.start.kind == RunKind::kCorrection && !old);
    if (old) {
      result = DropAndPack(table, path, *old);
    }
  }
  DbfEndHold(table);
  DbfClose(table);
  if (result == StoreResult::kStored) {
    g_ops->retire(journal);
  }
  return result;
}

}  // namespace zor
