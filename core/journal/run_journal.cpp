/*
 * Writes a run's journal onto a record log and reads it back. A writer starts its payload with
 * StampedPayload and appends it with PutRecord, which BeginJournal also uses for the first record.
 * ReadJournal takes the time off each payload before the caller's functions see the other fields,
 * and CheckOf turns the reading into a verdict on the file.
 */
#include "core/journal/run_journal.h"

#include "platform/base/clock.h"

namespace core {

PayloadWriter StampedPayload() {
  PayloadWriter w;
  w.U64(static_cast<std::uint64_t>(pc::CalendarSeconds()));
  return w;
}

bool PutRecord(Journal* journal, std::uint8_t type, const PayloadWriter& payload) {
  if (journal == nullptr || journal->log.fd < 0) {
    return false;
  }
  if (AppendLog(journal->log, type, payload.bytes)) {
    return true;
  }
  // The flag is set before the callback runs and nothing here clears it, so a second failed record
  // only returns false.
  if (!journal->failed) {
    journal->failed = true;
    if (journal->onFailure) {
      journal->onFailure();
    }
  }
  return false;
}

bool BeginJournal(const JournalLayout& layout, const std::string& stem, const PayloadWriter& begin,
                  Journal& journal) {
  if (!CreateLog(stem, kJournalExtension, layout.magic, journal.log)) {
    return false;
  }
  journal.stem = stem;
  // This failure has passed through PutRecord, so `failed` is already set when the log is removed.
  if (!PutRecord(&journal, layout.begin, begin)) {
    RemoveLog(journal.log);
    return false;
  }
  return true;
}

JournalReading ReadJournal(std::span<const std::uint8_t> bytes, const JournalLayout& layout,
                           const std::function<bool(JournalRecord&)>& begin,
                           const std::function<bool(JournalRecord&)>& next) {
  bool ended = false;
  const TakenRecords taken =
      TakeRecords(bytes, layout.magic, [&](const LogRecord& rec, std::size_t index) {
        // Index 0 must have the begin type and no later index may: of begin, answer, begin the
        // third is refused.
        if (ended || (index == 0) != (rec.type == layout.begin)) {
          return false;
        }
        JournalRecord r{rec.type, 0, PayloadReader{rec.payload}};
        r.at = static_cast<std::int64_t>(r.fields.U64());
        if (!(index == 0 ? begin(r) : next(r))) {
          return false;
        }
        ended = rec.type == layout.last;
        return true;
      });
  JournalReading reading;
  reading.wholeBytes = taken.wholeBytes;
  // With no record taken, the layout counts as known only if nothing was dropped either.
  reading.known = taken.layoutKnown && !(taken.taken == 0 && taken.dropped);
  reading.damaged = reading.known && taken.dropped;
  return reading;
}

JournalCheck CheckOf(const JournalReading& reading, bool recordedAnything) {
  if (!reading.known) {
    return JournalCheck::kUnknown;
  }
  if (recordedAnything) {
    return JournalCheck::kRun;
  }
  return reading.damaged ? JournalCheck::kUnknown : JournalCheck::kNothing;
}

bool SetJournalAside(Journal& journal, std::int64_t when) {
  return SetLogAside(journal.log, journal.stem, kJournalExtension, when);
}

bool RetireJournal(Journal& journal) {
  return RemoveLog(journal.log);
}

void CloseJournal(Journal& journal) {
  CloseLog(journal.log);
}

}  // namespace core
