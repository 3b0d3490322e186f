/*
 * Rewrites stored results with a respondent's corrected personal data and keeps the journal of
 * that work. CorrectStoredResult holds the database while CorrectHeld finds the live record by its
 * companion row, builds the corrected bytes, stores them, flags the old record and packs. Each
 * step first looks at what the table already has, so a repeated call goes on from where a stop
 * left it. The journal carries the new data and the blanks in its begin record, then one record
 * for each blank done, and the replay rebuilds a PendingCorrection from them.
 */
#include "core/sittings/result_correction.h"

#include <unistd.h>

#include <optional>

#include "core/records/blank_records.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/sittings/held_database.h"
#include "core/sittings/kmt_results.h"
#include "core/text/fields.h"
#include "platform/base/clock.h"

namespace core {

namespace {

enum class Rec : std::uint8_t { kBegin = 1, kDone = 2 };

// No record ends the journal: it is retired once every blank is done.
constexpr JournalLayout kLayout = {"COR-JNL1", static_cast<std::uint8_t>(Rec::kBegin), 0};
constexpr std::size_t kIdLength = 36;
constexpr std::size_t kVt3TextWidth = 15;
constexpr int kVt3YearBase = 1900;

void (*g_stepHook)(std::size_t) = nullptr;

// zor's record with the name in each of `names`, the register's birth date as the sitting
// stores it (blanks when there is none) and the sex.
template <std::size_t N>
std::string ZorRecord(std::string record, const std::size_t (&names)[N], std::size_t birth,
                      std::size_t sex, const Respondent& who) {
  const std::string name = BlankFullName(who);
  for (const std::size_t at : names) {
    zor::PadField(record.data() + at, name, zor::kNameWidth);
  }
  // A birth date of any other length is dropped whole, not cut to fit, and the field becomes
  // blank.
  const std::string date = who.birth.size() == zor::kDateWidth ? who.birth : std::string();
  zor::PadField(record.data() + birth, date, zor::kDateWidth);
  record[sex] = BlankSex(who);
  return record;
}

// The record is decoded, given the new data and encoded again, so whatever is not assigned here
// comes through from the old record.
std::optional<std::string> Vt3Record(std::string_view record, const Respondent& who) {
  vt3::TestRun run;
  if (vt3::DecodeResultRecord(record, run) != 0) {
    return std::nullopt;
  }
  vt3::RespondentData& r = run.respondent;
  r.surname = who.surname.substr(0, kVt3TextWidth);
  r.firstName = who.name.substr(0, kVt3TextWidth);
  r.patronymic = who.patronymic.substr(0, kVt3TextWidth);
  r.respondentSex = who.sex == Sex::kFemale ? vt3::kFemale : vt3::kMale;
  if (who.birth.size() == zor::kDateWidth) {
    // The record counts years from 1900: "19870412" gives 1987 - 1900 = 87.
    r.birthYear = static_cast<std::int16_t>(std::stoi(who.birth.substr(0, 4)) - kVt3YearBase);
  }
  return vt3::EncodeResultRecord(run);
}

// The encoder works the score out anew, yet it cannot change: the decoder has just found the
// stored score equal to that of the same answers.
std::optional<std::string> KmtRecord(std::string_view record, const Respondent& who) {
  kmt::StoredResult result;
  if (kmt::DecodeResultRecord(record, result) != kmt::RecordFault::kNone) {
    return std::nullopt;
  }
  result.fullName = BlankFullName(who);
  result.birthDate = who.birth;
  result.sex = BlankSex(who);
  return kmt::EncodeResultRecord(result);
}

// The blank's live record, the one its companion row names, among the rows of the table.
struct Found {
  // By record number; empty where a record has no companion row.
  std::vector<std::optional<BlankCompanion>> companions;
  std::optional<std::uint32_t> at;
  std::string record;
};

// Only records whose row has the identity are read, and a flagged one is passed over. `record` is
// the blank's only when `at` is set, since a rejected read may leave other bytes in it.
Found FindBlank(zor::DbfTable& table, std::string_view blankId) {
  Found found{ReadCompanions(table), {}, std::string(table.header.recordLength, ' ')};
  for (std::uint32_t n = 0; n < found.companions.size() && !found.at; ++n) {
    if (found.companions[n] && found.companions[n]->id == blankId &&
        zor::DbfReadRecord(table, found.record.data(), n) == 0 && found.record[0] == ' ') {
      found.at = n;
    }
  }
  return found;
}

// The first byte, the deletion flag, is left out, so a flagged record still matches its live
// bytes. The test for empty keeps substr(1) in range.
bool SameBytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !a.empty() && a.substr(1) == b.substr(1);
}

// What a stop inside a correction can leave among the records without a companion row (only
// those are read, so that a large database is not read whole): the corrected record stored
// after the blank's before its row was written, the old record before it whose row passed to
// the corrected one, and the old record flagged before the pack.
struct Leftovers {
  std::optional<std::uint32_t> stored;
  std::optional<std::uint32_t> old;
  bool flagged = false;
};

// The place tells the two stops apart. With the old record at 4 and the corrected one at 9, a stop
// before the row was written leaves `at` 4 and `stored` 9; a stop after the row passed leaves `at`
// 9 and `old` 4.
Leftovers FindLeftovers(zor::DbfTable& table, const Found& found, std::string_view was,
                        std::string_view target) {
  Leftovers left;
  std::string record(table.header.recordLength, ' ');
  for (std::uint32_t n = 0; n < found.companions.size(); ++n) {
    if (found.companions[n] || zor::DbfReadRecord(table, record.data(), n) != 0) {
      continue;
    }
    if (record[0] != ' ') {
      left.flagged = left.flagged || SameBytes(record, was);
    } else if (n > *found.at && record == target) {
      left.stored = n;
    } else if (n < *found.at && record == was) {
      left.old = n;
    }
  }
  return left;
}

// The corrected record `target` stored with the blank's identity and times, synced before its
// row, unless a stop left it stored without its row; its answers' rows stay those it has.
bool StoreCorrected(zor::DbfTable& table, const std::string& target, const Found& found,
                    const Leftovers& left) {
  BlankCompanion blank = *found.companions[*found.at];
  blank.items.clear();
  blank.corrected = pc::CalendarSeconds();
  // The corrected record is already in the table, so only its row is seen to; appending again
  // would store it twice.
  if (left.stored) {
    EnsureCompanion(table, *left.stored, target, blank);
    return true;
  }
  // Synced first, so that no row names a record the disk never got. The append puts it last and
  // numbers run from 0: with 12 records held afterwards, its number is 11.
  if (zor::DbfAppendRecord(table, target.data()) != 0 || fdatasync(table.fd) != 0) {
    return false;
  }
  // A row that cannot be written leaves the blank without an identity, corrected all the same.
  AppendCompanion(table, zor::DbfRecordsHeld(table) - 1, target, blank);
  return true;
}

ResultCorrect CorrectHeld(zor::DbfTable& table, const std::string& path, const BlankToCorrect& b,
                          const Respondent& who) {
  const Found found = FindBlank(table, b.blank);
  if (!found.at) {
    return ResultCorrect::kAbsent;
  }
  const std::optional<std::string> target = CorrectedRecord(b.test, found.record, who);
  if (!target) {
    return ResultCorrect::kFailed;
  }
  const Leftovers left = FindLeftovers(table, found, b.record, *target);
  std::optional<std::uint32_t> old;
  // A live record that differs from the target has still to be replaced, and is itself the old
  // one.
  if (found.record != *target) {
    if (!StoreCorrected(table, *target, found, left)) {
      return ResultCorrect::kFailed;
    }
    // If they are equal, either an earlier run got as far as the row, or the new data change
    // nothing in this record. In the second case no old record is sought, as a rowless record with
    // the same bytes would be flagged in its place.
    old = found.at;
  } else if (!SameBytes(b.record, *target)) {
    old = left.old;
  }
  // Flagged only once the corrected record is stored, so a stop in between leaves two live records
  // and never none.
  if (old && zor::DbfMarkDeleted(table, *old) != 0) {
    return ResultCorrect::kFailed;
  }
  // Unpacked, the old record stays flagged beside the corrected one, as zor leaves it.
  if (old || left.flagged) {
    PackWithCompanions(table, path);
  }
  return ResultCorrect::kCorrected;
}

// Reads in the order BeginCorrectionJournal writes; the two have to change together.
bool ReadBegin(JournalRecord& begin, PendingCorrection& c) {
  Respondent& who = c.who;
  for (std::string* text : {&who.id, &who.surname, &who.name, &who.patronymic, &who.birth}) {
    *text = begin.fields.Text();
  }
  const std::uint8_t sex = begin.fields.U8();
  who.sex = sex == 0 ? Sex::kMale : Sex::kFemale;
  const std::uint16_t count = begin.fields.U16();
  // Faults are gathered while reading goes on, and `ok` ends the loop when the payload runs short,
  // whatever count it claims.
  bool whole = sex <= 1 && who.id.size() == kIdLength;
  for (std::uint16_t i = 0; i < count && begin.fields.ok; ++i) {
    const std::uint8_t test = begin.fields.U8();
    BlankToCorrect b{static_cast<SittingTest>(test), begin.fields.Text(), {}};
    b.record = begin.fields.Blob();
    whole = whole && test < kSittingTestNames.size() && b.blank.size() == kIdLength;
    c.blanks.push_back(std::move(b));
  }
  // Every blank starts as not done, and this size is the bound the replay checks places against.
  c.done.assign(c.blanks.size(), false);
  return whole && begin.fields.Done();
}

}  // namespace

bool ChangesResults(const Respondent& was, const Respondent& now) {
  return was.surname != now.surname || was.name != now.name || was.patronymic != now.patronymic ||
         was.birth != now.birth || was.sex != now.sex;
}

std::string BlankFullName(const Respondent& who) {
  std::string name = who.surname + ' ' + who.name;
  if (!who.patronymic.empty()) {
    name += ' ' + who.patronymic;
  }
  // The cut counts bytes, which are characters in CP866.
  return name.substr(0, zor::kNameWidth);
}

char BlankSex(const Respondent& who) {
  return who.sex == Sex::kFemale ? 'w' : 'm';
}

// zor's records are patched in place, so `record` has to be a whole record of that test; vt3 and
// the self-test are decoded and encoded again, and only they can give nothing.
std::optional<std::string> CorrectedRecord(SittingTest test, std::string_view record,
                                           const Respondent& who) {
  const std::string bytes(record);
  switch (test) {
    case SittingTest::kYampolsky: {
      namespace at = zor::yampolsky_record;
      return ZorRecord(bytes, {at::kFullName}, at::kBirthDate, at::kSex, who);
    }
    case SittingTest::kLeary: {
      namespace at = zor::leary_record;
      return ZorRecord(bytes, {at::kRaterName, at::kRatedName}, at::kBirthDate, at::kSex, who);
    }
    case SittingTest::kLuscher: {
      namespace at = zor::luscher_record;
      return ZorRecord(bytes, {at::kFullName}, at::kBirthDate, at::kSex, who);
    }
    case SittingTest::kVt3:
      return Vt3Record(record, who);
    case SittingTest::kKmt:
      break;
  }
  return KmtRecord(record, who);
}

ResultCorrect CorrectStoredResult(const std::string& path, zor::DbfLayout layout,
                                  const BlankToCorrect& blank, const Respondent& who,
                                  CorrectWaitOn waitOn) {
  zor::DbfTable table;
  switch (OpenHeldForChange(path, layout, waitOn, table)) {
    case HeldOpen::kHeld:
      break;
    case HeldOpen::kAbsent:
      return ResultCorrect::kAbsent;
    case HeldOpen::kBusy:
      return ResultCorrect::kBusy;
    case HeldOpen::kFailed:
      return ResultCorrect::kFailed;
  }
  // CorrectHeld returns from several places without letting go of the table; the hold is ended and
  // the table closed here for all of them.
  const ResultCorrect result = CorrectHeld(table, path, blank, who);
  zor::DbfEndHold(table);
  zor::DbfClose(table);
  return result;
}

bool BeginCorrectionJournal(const PendingCorrection& correction, Journal& journal) {
  const Respondent& who = correction.who;
  PayloadWriter w = StampedPayload();
  for (const std::string* text : {&who.id, &who.surname, &who.name, &who.patronymic, &who.birth}) {
    w.Text(*text);
  }
  w.U8(static_cast<std::uint8_t>(who.sex));
  w.U16(static_cast<std::uint16_t>(correction.blanks.size()));
  for (const BlankToCorrect& b : correction.blanks) {
    w.U8(static_cast<std::uint8_t>(b.test));
    w.Text(b.blank);
    w.Blob(b.record);
  }
  return BeginJournal(kLayout, kCorrectionJournalStem, w, journal);
}

bool RecordCorrected(Journal& journal, std::size_t place) {
  PayloadWriter w = StampedPayload();
  w.U16(static_cast<std::uint16_t>(place));
  return PutRecord(&journal, Rec::kDone, w);
}

JournalCheck ReplayCorrectionJournal(std::span<const std::uint8_t> bytes,
                                     PendingCorrection& correction, std::size_t& wholeBytes) {
  // Cleared first, since ReadBegin adds to `blanks`.
  correction = {};
  bool named = false;
  const JournalReading reading = ReadJournal(
      bytes, kLayout,
      [&](JournalRecord& begin) {
        named = ReadBegin(begin, correction);
        return named;
      },
      [&](JournalRecord& done) {
        // With three blanks, places 0 to 2 are taken and 3 is refused. A place recorded twice just
        // stays done.
        const std::uint16_t place = done.fields.U16();
        if (done.type != static_cast<std::uint8_t>(Rec::kDone) || !done.fields.Done() ||
            place >= correction.done.size()) {
          return false;
        }
        correction.done[place] = true;
        return true;
      });
  wholeBytes = reading.wholeBytes;
  // Only the begin record counts here; which blanks remain is for the caller to read from `done`.
  return CheckOf(reading, named);
}

std::vector<FoundJournal<PendingCorrection>> TakePendingCorrections() {
  return TakeInterruptedJournals<PendingCorrection>(kCorrectionJournalStem,
                                                    ReplayCorrectionJournal);
}

// One hook serves the whole process and stays until it is set again, so a test has to put nullptr
// back.
void SetCorrectionStepHook(void (*hook)(std::size_t place)) {
  g_stepHook = hook;
}

void CorrectionStepReached(std::size_t place) {
  if (g_stepHook != nullptr) g_stepHook(place);
}

}  // namespace core
