/*
 * Takes a respondent through one of zor's tests and stores the blank under the identity the run
 * was given. RunZorTest either finishes a store the journal had begun, without asking anything, or
 * hands RunBlank a blank of the test's type. RunBlank opens the database first, then fills the
 * blank from the register or restores it from the journal, takes the answers and stores the
 * record. A null found journal means a new run throughout.
 */
#include "psysession/sitting/zor_test.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/journal/journal_blanks.h"
#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/store/blank_store.h"
#include "core/text/fields.h"
#include "platform/base/clock.h"
#include "zor/admin/card_selection.h"
#include "zor/admin/instruction_screen.h"
#include "zor/operations/blank_screens.h"
#include "zor/operations/operation_steps.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/screen.h"

namespace sitting {

namespace {

// Whatever is neither Leary nor Luscher counts as Yampolsky, kVt3 too, so a caller must not send
// vt3's test here.
zor::TestKind KindOf(core::SittingTest test) {
  switch (test) {
    case core::SittingTest::kLeary:
      return zor::TestKind::kLeary;
    case core::SittingTest::kLuscher:
      return zor::TestKind::kLuscher;
    default:
      return zor::TestKind::kYampolsky;
  }
}

// Cuts the text to the N - 1 bytes that leave room for the closing zero: a field of 5 takes "abcd"
// from "abcdef".
template <std::size_t N>
void CopyText(char (&to)[N], const std::string& text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

// The dates as zor's form holds them, DD.MM.YY: the birth date from the register, the day
// filled in today, as the form offers it.
void PutDates(const core::Respondent& who, char (&birth)[zor::kDateWidth + 1],
              char (&fill)[zor::kDateWidth + 1]) {
  // A register date of another length, an empty one too, becomes the form's empty date, of which
  // only the dots are there.
  CopyText(birth, who.birth.size() == zor::kDateWidth ? zor::DbfDateToText(who.birth.c_str())
                                                      : std::string("  .  .  "));
  const pc::DateTime now = pc::Now();
  std::snprintf(fill, sizeof fill, "%02u.%02u.%02u", static_cast<unsigned>(now.day),
                static_cast<unsigned>(now.month), static_cast<unsigned>(now.year % 100));
}

// The unnamed flag lets RunBlank call all three overloads alike; only the Leary blank has a use
// for it.
void FillFromRegister(zor::YampolskyBlank& blank, const core::Respondent& who, bool) {
  CopyText(blank.fullName, FullNameOf(who));
  PutDates(who, blank.birthDate, blank.fillDate);
  blank.sex = ZorSexOf(who);
}

void FillFromRegister(zor::LuscherBlank& blank, const core::Respondent& who, bool) {
  CopyText(blank.fullName, FullNameOf(who));
  PutDates(who, blank.birthDate, blank.fillDate);
  blank.sex = ZorSexOf(who);
}

// The respondent rates himself or herself: rater and rated are one person.
void FillFromRegister(zor::LearyBlank& blank, const core::Respondent& who, bool ideal) {
  blank.ratingKind = ideal ? '1' : '0';
  CopyText(blank.raterName, FullNameOf(who));
  CopyText(blank.ratedName, FullNameOf(who));
  PutDates(who, blank.birthDate, blank.fillDate);
  blank.sex = ZorSexOf(who);
}

// The BirthAt overloads take the blank for its type alone, so that RecordOf finds the offset
// without knowing which test it serves.
std::size_t BirthAt(const zor::YampolskyBlank&) {
  return zor::yampolsky_record::kBirthDate;
}
std::size_t BirthAt(const zor::LearyBlank&) {
  return zor::leary_record::kBirthDate;
}
std::size_t BirthAt(const zor::LuscherBlank&) {
  return zor::luscher_record::kBirthDate;
}

// zor's record of the blank, with the register's birth date as it stands: zor's form takes a
// two-digit year to the last hundred years, which would move anyone older to this century.
template <typename Blank>
std::string RecordOf(const Blank& blank, const core::Respondent& who, std::size_t size) {
  std::string record(size, ' ');
  zor::BlankToRecord(blank, record.data());
  // The width put in equals the width taken out, so the fields behind the date stay in place.
  // Without a full date the record keeps what BlankToRecord wrote.
  if (who.birth.size() == zor::kDateWidth) {
    record.replace(BirthAt(blank), zor::kDateWidth, who.birth);
  }
  return record;
}

// The personal data as the form would have recorded them, and the form done.
template <typename Blank>
void RecordPersonalData(zor::Journal* journal, const Blank& blank) {
  zor::RecordPersonal(journal, zor::JournalFields(blank));
  zor::RecordStage(journal, zor::RunStage::kFormDone);
}

template <typename Blank>
RunEnd RunBlank(zor::TestKind kind, Blank& blank, const core::Respondent& who, const TestRun& run,
                zor::FoundJournal* found) {
  zor::BlankSession session;
  // Opened before the instruction, so that nobody answers a whole test for a database that does
  // not open. A found journal is closed here, as nothing below will run.
  if (!zor::OpenSession(kind, zor::kAppendSteps, session)) {
    if (found != nullptr) {
      core::CloseJournal(found->journal);
    }
    return RunEnd::kNotStored;
  }
  zor::Journal journal;
  zor::Journal* recording = nullptr;
  const zor::ReplayedRun* resumed = nullptr;
  core::AnswerTimes times;
  std::int64_t started = 0;
  if (found == nullptr) {
    zor::ShowInstruction(kind);
    FillFromRegister(blank, who, run.ideal);
    started = pc::CalendarSeconds();
    // The journal may be missing from here on (null): the test goes on without it, and the code
    // below checks before it closes or reads it.
    recording =
        zor::StartJournalAt(run.journalStem, {kind, zor::RunKind::kSimpleRun, 0, {}}, journal);
    RecordPersonalData(recording, blank);
  } else {
    // Points into the caller's found journal, which has to outlive the run. The start stays that
    // of the first run.
    resumed = &found->run;
    started = resumed->startedAt;
    zor::RestoreBlank(*resumed, blank);
    recording = zor::ContinueFoundJournal(*found);
    times = resumed->times;
    // Marked after the earlier times are taken over; the assignment would wipe out a mark made
    // before it.
    core::MarkPause(times);
    // The run stopped before its personal data reached the journal, so they are filled in and
    // recorded now, as in a new run.
    if (resumed->personal.empty()) {
      FillFromRegister(blank, who, run.ideal);
      RecordPersonalData(recording, blank);
    }
  }
  zor::SavedRect screen = zor::SaveRect(0, 0, 24, 79);
  const bool lost = zor::EditAnswers(false, blank, times, recording, resumed);
  zor::RestoreRect(std::move(screen), 0, 0, 24, 79);
  if (lost) {
    zor::ShowInputInterrupted(recording);
    if (recording != nullptr) {
      core::CloseJournal(*recording);
    }
    zor::CloseSession(session);
    return RunEnd::kInterrupted;
  }
  core::BlankCompanion companion = zor::RunCompanion(started, resumed, times);
  companion.id = run.blankId;
  const std::string record = RecordOf(blank, who, session.record.size());
  // Record and identity are made once, outside the call, so a repeated try stores the same blank.
  // The sitting looks for it by that identity.
  const bool stored = zor::StoreOrAskAgain(recording, [&] {
                        return zor::StoreBlank(recording, session.table, record, companion);
                      }) == zor::StoreResult::kStored;
  // A blank the file did not take waits in its journal, to be stored when the sitting goes on.
  const bool kept = !stored && recording != nullptr && !recording->failed;
  if (recording != nullptr) {
    core::CloseJournal(*recording);
  }
  zor::CloseSession(session);
  if (stored) {
    return RunEnd::kStored;
  }
  // With a sound journal the blank counts as interrupted and can be taken up again; without one
  // its answers are gone.
  return kept ? RunEnd::kInterrupted : RunEnd::kNotStored;
}

}  // namespace

RunEnd RunZorTest(const core::Respondent& who, const TestRun& run, zor::FoundJournal* found) {
  const zor::TestKind kind = KindOf(run.test);
  // Declined before anything is opened, as zor's own run.
  if (found == nullptr && kind == zor::TestKind::kLuscher && !zor::ColourTestWanted()) {
    return RunEnd::kNotStored;
  }
  if (found != nullptr && found->run.storing) {
    const zor::StoreResult result =
        zor::FinishStore(found->journal, found->run, zor::BlankDatabasePath(kind),
                         zor::BlankDatabaseOf(kind).layout);
    if (result != zor::StoreResult::kStored) {
      core::CloseJournal(found->journal);
    }
    return result == zor::StoreResult::kStored ? RunEnd::kStored : RunEnd::kNotStored;
  }
  // The generic lambda makes a RunBlank for each blank type, and the kind chooses among them at
  // run time.
  return zor::WithBlankOf(kind,
                          [&](auto& blank) { return RunBlank(kind, blank, who, run, found); });
}

}  // namespace sitting
