/*
 * Takes one stored blank out of its database and out of the sittings table, and keeps a one-record
 * journal that names it. EraseBlank and UnlistBlank differ in how they find the records and in
 * which pack they use; both hand these to FlagAndPack, which does the flagging and packing.
 * BeginDeletionJournal writes the test and the identity, and ReplayDeletionJournal reads them back
 * in the same order for TakePendingDeletions. Nothing here runs the steps in sequence: that is
 * left to the caller, which can announce each through DeletionStepReached.
 */
#include "core/sittings/result_deletion.h"

#include <functional>
#include <optional>

#include "core/records/companions.h"
#include "core/sittings/held_database.h"
#include "core/sittings/sitting_table.h"

namespace core {

namespace {

enum class Rec : std::uint8_t { kBegin = 1 };

// The begin type stands as both the first and the last type, because this journal has no other
// record.
constexpr JournalLayout kLayout = {"DEL-JNL1", static_cast<std::uint8_t>(Rec::kBegin),
                                   static_cast<std::uint8_t>(Rec::kBegin)};
constexpr std::size_t kIdLength = 36;

void (*g_stepHook)(DeletionStep) = nullptr;

using Numbers = std::vector<std::uint32_t>;
using FindNumbers = std::function<Numbers(zor::DbfTable& table)>;
using PackOf = int (*)(zor::DbfTable& table, const std::string& path);

// The first byte of a record is its deletion flag, a blank for a live one. The buffer takes its
// size from the open table's header, since the databases differ in record length.
bool IsLive(zor::DbfTable& table, std::uint32_t n) {
  std::string record(table.header.recordLength, ' ');
  return zor::DbfReadRecord(table, record.data(), n) == 0 && record[0] == ' ';
}

// The live records `find` names, flagged and packed out under one hold of the table; the flags
// go again when the pack fails, so the table stays as it was.
ResultDelete FlagAndPack(const std::string& path, zor::DbfLayout layout, DeleteWaitOn waitOn,
                         const FindNumbers& find, PackOf pack) {
  zor::DbfTable table;
  switch (OpenHeldForChange(path, layout, waitOn, table)) {
    case HeldOpen::kHeld:
      break;
    case HeldOpen::kAbsent:
      return ResultDelete::kAbsent;
    case HeldOpen::kBusy:
      return ResultDelete::kBusy;
    case HeldOpen::kFailed:
      return ResultDelete::kFailed;
  }
  // The numbers are looked up under the same hold that covers the pack: a pack by another station
  // in between could move the records, and the numbers would then point at other blanks.
  const Numbers numbers = find(table);
  // With nothing found, neither the flagging nor the pack runs, so a step repeated after a stop
  // ends as kAbsent and leaves the table alone.
  ResultDelete result = numbers.empty() ? ResultDelete::kAbsent : ResultDelete::kDeleted;
  Numbers flagged;
  for (const std::uint32_t n : numbers) {
    if (zor::DbfMarkDeleted(table, n) != 0) {
      result = ResultDelete::kFailed;
      break;
    }
    flagged.push_back(n);
  }
  if (result == ResultDelete::kDeleted && pack(table, path) != 0) {
    result = ResultDelete::kFailed;
  }
  if (result == ResultDelete::kFailed) {
    // Takes back just the flags set above: when the third of three marks fails, the first two are
    // unmarked.
    for (const std::uint32_t n : flagged) {
      zor::DbfUnmarkDeleted(table, n);
    }
  }
  zor::DbfEndHold(table);
  zor::DbfClose(table);
  return result;
}

}  // namespace

ResultDelete EraseBlank(const std::string& path, zor::DbfLayout layout, std::string_view blankId,
                        DeleteWaitOn waitOn) {
  const auto find = [blankId](zor::DbfTable& table) {
    const std::vector<std::optional<BlankCompanion>> companions = ReadCompanions(table);
    Numbers numbers;
    // The index into the companions is the record number in the table, and an entry may be empty
    // where a record has no companion row.
    for (std::uint32_t n = 0; n < companions.size(); ++n) {
      if (companions[n] && companions[n]->id == blankId && IsLive(table, n)) {
        numbers.push_back(n);
      }
    }
    return numbers;
  };
  return FlagAndPack(path, layout, waitOn, find, PackWithCompanions);
}

ResultDelete UnlistBlank(const std::string& path, std::string_view blankId, DeleteWaitOn waitOn) {
  const auto find = [blankId](zor::DbfTable& table) {
    std::string record(kSittingLayout.recordLength, ' ');
    Numbers numbers;
    for (std::uint32_t n = 0; n < zor::DbfRecordsHeld(table); ++n) {
      SittingRow row;
      if (zor::DbfReadRecord(table, record.data(), n) == 0 && record[0] == ' ' &&
          DecodeSittingRow(record, row) && row.blank == blankId) {
        numbers.push_back(n);
      }
    }
    return numbers;
  };
  // The plain pack is enough here, where EraseBlank needs the one that keeps companion tables in
  // step.
  return FlagAndPack(path, kSittingLayout, waitOn, find, zor::DbfPack);
}

void SetDeletionStepHook(void (*hook)(DeletionStep step)) {
  g_stepHook = hook;
}

void DeletionStepReached(DeletionStep step) {
  if (g_stepHook != nullptr) g_stepHook(step);
}

bool BeginDeletionJournal(const PendingDeletion& deletion, Journal& journal) {
  PayloadWriter w = StampedPayload();
  w.U8(static_cast<std::uint8_t>(deletion.test));
  w.Text(deletion.blank);
  return BeginJournal(kLayout, kDeletionJournalStem, w, journal);
}

JournalCheck ReplayDeletionJournal(std::span<const std::uint8_t> bytes, PendingDeletion& deletion,
                                   std::size_t& wholeBytes) {
  deletion = {};
  bool named = false;
  const JournalReading reading = ReadJournal(
      bytes, kLayout,
      [&](JournalRecord& begin) {
        const std::uint8_t test = begin.fields.U8();
        deletion.blank = begin.fields.Text();
        // The test must be an index into kSittingTestNames. Otherwise `named` stays false, and the
        // value cast below is no valid test.
        named = begin.fields.Done() && test < kSittingTestNames.size() &&
                deletion.blank.size() == kIdLength;
        deletion.test = static_cast<SittingTest>(test);
        return named;
      },
      [](JournalRecord&) { return false; });
  wholeBytes = reading.wholeBytes;
  return CheckOf(reading, named);
}

std::vector<FoundJournal<PendingDeletion>> TakePendingDeletions() {
  return TakeInterruptedJournals<PendingDeletion>(kDeletionJournalStem, ReplayDeletionJournal);
}

}  // namespace core
