// The journal of a run, as every program keeps one: a record log (record_log.h) named
// stem.jnl, or stem-2.jnl, ... beside one that another process holds, and set aside as
// stem-aside-YYYYMMDD-HHMMSS.jnl. Every record's payload starts with the calendar time it was
// written (8 bytes); the first record begins the run, and one type of record ends it. What the
// records say is each program's vocabulary (journal.h, vt3_journal.h).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/journal/record_log.h"

namespace core {

inline constexpr std::string_view kJournalExtension = "jnl";

// The magic of a program's journals, and the types of their first and last records.
struct JournalLayout {
  std::string_view magic;
  std::uint8_t begin = 0;
  std::uint8_t last = 0;  // nothing may follow a record of this type
};

// An open journal, locked. A record that cannot be written is reported once through
// `onFailure`; the run goes on and later records are tried all the same.
struct Journal {
  RecordLog log;
  std::string stem;  // the name it was given, and is set aside under
  bool failed = false;
  std::function<void()> onFailure;
};

// A payload that starts with the time of now.
PayloadWriter StampedPayload();

// Adds a record; false, and no record, for a null journal or one that cannot be written.
bool PutRecord(Journal* journal, std::uint8_t type, const PayloadWriter& payload);
template <typename Type>
requires std::is_enum_v<Type>
bool PutRecord(Journal* journal, Type type, const PayloadWriter& payload) {
  return PutRecord(journal, static_cast<std::uint8_t>(type), payload);
}

// Starts a journal under the first free name of `stem`, its begin record holding `begin`.
bool BeginJournal(const JournalLayout& layout, const std::string& stem, const PayloadWriter& begin,
                  Journal& journal);

// A record read back: its type, when it was written, and the rest of its payload.
struct JournalRecord {
  std::uint8_t type = 0;
  std::int64_t at = 0;
  PayloadReader fields;
};

struct JournalReading {
  bool known = false;          // the layout, and a whole begin record or none at all
  bool damaged = false;        // records after the damage were dropped
  std::size_t wholeBytes = 0;  // where the records taken end
};

// Reads a journal's bytes, handing the begin record to `begin` and each one after it to `next`,
// up to the first one refused; no content can make it fail otherwise.
JournalReading ReadJournal(std::span<const std::uint8_t> bytes, const JournalLayout& layout,
                           const std::function<bool(JournalRecord&)>& begin,
                           const std::function<bool(JournalRecord&)>& next);

enum class JournalCheck {
  kRun,      // a run to take up, or a store to finish
  kNothing,  // a run that recorded nothing worth keeping
  kUnknown,  // another layout, no whole record at all, or nothing whole before the damage
};

// What a reading found, given whether its records taken recorded anything. Records dropped
// after damage may have held answers: such a journal is never one that recorded nothing.
JournalCheck CheckOf(const JournalReading& reading, bool recordedAnything);

// A journal that no running program holds, opened and locked by this one, and its run as a
// program's vocabulary reads it.
template <typename Run>
struct FoundJournal {
  Journal journal;
  JournalCheck check = JournalCheck::kUnknown;
  Run run;
  std::size_t wholeBytes = 0;
};

template <typename Run>
using ReplayOf = JournalCheck (*)(std::span<const std::uint8_t> bytes, Run& run,
                                  std::size_t& wholeBytes);

// Every journal of `stem` that no other process holds; those that recorded nothing hold nothing
// to lose and are removed.
template <typename Run>
std::vector<FoundJournal<Run>> TakeInterruptedJournals(const std::string& stem,
                                                       ReplayOf<Run> replay) {
  std::vector<FoundJournal<Run>> found;
  for (InterruptedLog& taken : TakeInterruptedLogs(stem, kJournalExtension)) {
    FoundJournal<Run> f;
    f.journal.log = std::move(taken.log);
    f.journal.stem = stem;
    if (taken.read) {
      f.check = replay(taken.bytes, f.run, f.wholeBytes);
    }
    if (f.check == JournalCheck::kNothing) {
      RemoveLog(f.journal.log);
      continue;
    }
    found.push_back(std::move(f));
  }
  return found;
}

// Makes a found journal the journal of its run again: records go on after the whole ones.
template <typename Run>
bool ContinueJournal(FoundJournal<Run>& found) {
  return CutLog(found.journal.log, found.wholeBytes);
}

// Keeps the journal under a dated name and closes it; the new name is in journal.log.path.
bool SetJournalAside(Journal& journal, std::int64_t when);
// The run is stored: the journal goes.
bool RetireJournal(Journal& journal);
// The run ends unstored: the journal stays for the next start.
void CloseJournal(Journal& journal);

}  // namespace core
