/*
 * Begins the journal of a single store and reads one back as a zor::ReplayedRun. The replay clears
 * the run, takes its start from the begin record and passes later records to ReadStoring;
 * run.storing, set only by a whole storing record, then tells CheckOf whether there is a store to
 * finish.
 */
#include "core/sittings/kmt_store_journal.h"

#include "core/journal/companion_payload.h"
#include "core/sittings/kmt_results.h"

namespace kmt {

namespace {

// The storing record keeps the type zor's journals give it, as the store writes it.
enum class Rec : std::uint8_t { kBegin = 1, kStoring = 7 };

// The last value is the type that ends a journal, here the storing record itself.
constexpr core::JournalLayout kLayout = {"KMT-JNL1", static_cast<std::uint8_t>(Rec::kBegin),
                                         static_cast<std::uint8_t>(Rec::kStoring)};

bool ReadStoring(core::JournalRecord& rec, zor::ReplayedRun& run) {
  if (rec.type != static_cast<std::uint8_t>(Rec::kStoring)) {
    return false;
  }
  core::PayloadReader& r = rec.fields;
  const std::uint32_t countBefore = r.U32();
  std::string record = r.Blob();
  core::BlankCompanion companion;
  core::ReadCompanion(r, companion);
  // Checked before `run` is touched, so a refused record leaves it as the begin record made it.
  if (!r.Done() || record.size() != kResultLayout.recordLength || companion.id.empty()) {
    return false;
  }
  run.lastAt = rec.at;
  run.countBefore = countBefore;
  run.storingRecord = std::move(record);
  run.companion = std::move(companion);
  run.storing = true;
  return true;
}

}  // namespace

bool BeginStoreJournal(const std::string& stem, core::Journal& journal) {
  return core::BeginJournal(kLayout, stem, core::StampedPayload(), journal);
}

core::JournalCheck ReplayStoreJournal(std::span<const std::uint8_t> bytes, zor::ReplayedRun& run,
                                      std::size_t& wholeBytes) {
  run = {};
  const core::JournalReading reading = core::ReadJournal(
      bytes, kLayout,
      [&run](core::JournalRecord& begin) {
        run.startedAt = begin.at;
        return begin.fields.Done();
      },
      [&run](core::JournalRecord& rec) { return ReadStoring(rec, run); });
  wholeBytes = reading.wholeBytes;
  run.damaged = reading.damaged;
  return core::CheckOf(reading, run.storing);
}

}  // namespace kmt
