/*
 * Gives the tests of a battery one after another and keeps a journal from which a sitting cut
 * short is taken up again. RunSitting and OfferInterruptedSittings both end in GoOn, where
 * GiveTests walks the tests and RunTestAt hands each to its runner. The states decide what is left
 * to do: stored and missed tests are passed over, a begun one is resumed, a waiting one is begun.
 * A journal that cannot be begun or continued is told on the screen, and the tests go on without
 * it.
 */
#include "psysession/sitting/sitting.h"

#include <optional>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/vt3_journal.h"
#include "core/records/companions.h"
#include "core/sittings/kmt_store_journal.h"
#include "core/sittings/sitting_journal.h"
#include "core/sittings/sitting_table.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "psysession/sitting/kmt_test.h"
#include "psysession/sitting/respondent_lock.h"
#include "psysession/sitting/sitting_audit.h"
#include "psysession/sitting/sitting_screens.h"
#include "psysession/sitting/stored_blank.h"
#include "psysession/sitting/vt3_test.h"
#include "psysession/sitting/zor_test.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/message_box.h"

namespace sitting {

namespace {

constexpr std::string_view kJournalFailed =
    "Ход тестирования не удается записывать в журнал на диске !"_cp;
constexpr std::string_view kRowFailed = "Результат записан, но не привязан к респонденту !"_cp;
constexpr std::string_view kRowFailedDetail = "Ошибка записи в sittings.dbf."_cp;
constexpr std::string_view kIdealMark = " (идеал)"_cp;
constexpr std::string_view kAskGoOn = "Продолжить прерванное тестирование (+/-) ?"_cp;

// A sitting under way: what its journal says, and the journal it goes on recording to.
struct Sitting {
  core::ReplayedSitting state;
  // Not owned: it points into a FoundSitting or at RunSitting's local journal, which has to
  // outlive the run.
  core::Journal* journal = nullptr;
};

std::string TitleOf(const core::SittingTestRun& test) {
  std::string title(core::NameOf(test.test).title);
  if (test.ideal) {
    title += kIdealMark;
  }
  return title;
}

// The test's own journal left by a stop, taken and locked; nothing when there is none to go
// on from (a journal that cannot be read is set aside and the test begins anew).
template <typename Run>
std::optional<core::FoundJournal<Run>> TakeTestJournal(const std::string& stem,
                                                       core::ReplayOf<Run> replay) {
  std::vector<core::FoundJournal<Run>> found = core::TakeInterruptedJournals<Run>(stem, replay);
  std::optional<core::FoundJournal<Run>> taken;
  for (core::FoundJournal<Run>& f : found) {
    // Only the first readable journal is taken, moved out because the vector dies with this call.
    // Of run, run and unknown, the first is returned for the caller to go on with, the second
    // closed, the third set aside.
    if (f.check == core::JournalCheck::kRun && !taken) {
      taken = std::move(f);
    } else if (f.check == core::JournalCheck::kUnknown) {
      core::SetJournalAside(f.journal, pc::CalendarSeconds());
    } else {
      core::CloseJournal(f.journal);
    }
  }
  return taken;
}

// A test begun before a stop goes on from its own journal, or counts as stored when its blank
// is in its database already (the stop came after the store).
RunEnd RunTestAt(Sitting& s, std::size_t place, bool begunBefore) {
  const core::SittingTestRun& t = s.state.tests[place];
  const core::Respondent& who = s.state.start.who;
  const TestRun run{t.step, t.test, t.ideal, s.state.blankIds[place],
                    core::TestJournalStem(s.state.start.id, place)};
  // The database is searched only for a test begun before; an identifier made a moment ago cannot
  // be in it.
  const auto stored = [&] { return begunBefore && StoredRecord(t.test, run.blankId); };
  switch (t.test) {
    case core::SittingTest::kVt3: {
      auto found = TakeTestJournal<vt3::ReplayedTest>(run.journalStem, vt3::ReplayJournal);
      // The journal has precedence: while there is one the test resumes from it, and only without
      // one does a blank in the database count as the test done.
      if (!found && stored()) {
        return RunEnd::kStored;
      }
      return RunVt3Test(who, run, found ? &*found : nullptr);
    }
    case core::SittingTest::kKmt: {
      // This test's own journal covers the store alone. Its answers are kept in the sitting's
      // journal, which is why RunKmtTest is given s.journal and the place.
      if (auto found =
              TakeTestJournal<zor::ReplayedRun>(run.journalStem, kmt::ReplayStoreJournal)) {
        return FinishKmtStore(*found);
      }
      if (stored()) {
        return RunEnd::kStored;
      }
      if (s.state.selfTestAnswers.empty()) {
        return RunKmtTest(who, run, place, s.journal, nullptr);
      }
      const SelfTestSoFar soFar{s.state.selfTestAnswers, s.state.selfTestTimes, s.state.testBegunAt,
                                0};
      return RunKmtTest(who, run, place, s.journal, &soFar);
    }
    default: {
      auto found = TakeTestJournal<zor::ReplayedRun>(run.journalStem, zor::ReplayJournal);
      if (!found && stored()) {
        return RunEnd::kStored;
      }
      return RunZorTest(who, run, found ? &*found : nullptr);
    }
  }
}

// The blank stored is tied to the respondent and the sitting.
void TieToRespondent(const Sitting& s, std::size_t place) {
  const core::SittingTestRun& t = s.state.tests[place];
  const core::SittingRow row{s.state.start.id,        s.state.start.who.id, t.step, t.test, t.ideal,
                             s.state.blankIds[place], pc::CalendarSeconds()};
  // A failure is only told: the blank itself is in its database, so GiveTests still marks the test
  // stored.
  if (core::AppendSittingRow(core::kSittingsFileName, row, zor::AskWaitOnDatabase).result !=
      zor::TableAppend::kStored) {
    zor::ShowMessage(10, kRowFailed, kRowFailedDetail);
  }
}

std::vector<SummaryLine> SummaryOf(const Sitting& s) {
  std::vector<SummaryLine> lines;
  for (std::size_t i = 0; i < s.state.tests.size(); ++i) {
    const core::SittingTestRun& t = s.state.tests[i];
    SummaryLine line{TitleOf(t), {}};
    if (s.state.states[i] == core::TestState::kStored) {
      if (const auto record = StoredRecord(t.test, s.state.blankIds[i])) {
        line.figures = FiguresOf(t.test, *record);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// From the first test not stored (or given up) on.
SittingEnd GiveTests(Sitting& s) {
  const std::size_t count = s.state.tests.size();
  // With the states stored, begun, waiting, place 0 is skipped, place 1 resumes without a pause
  // under its old blank identifier, and place 2 is begun after a pause that shows 3 / 3.
  for (std::size_t i = 0; i < count; ++i) {
    core::TestState& state = s.state.states[i];
    if (state == core::TestState::kStored || state == core::TestState::kMissed) {
      continue;
    }
    const bool begunBefore = state == core::TestState::kBegun;
    if (!begunBefore) {
      if (i > 0 && !PauseBeforeTest(static_cast<int>(i) + 1, static_cast<int>(count),
                                    TitleOf(s.state.tests[i]))) {
        core::CloseJournal(*s.journal);
        return SittingEnd::kStopped;
      }
      // The identifier is journalled before the test runs, because after a stop RunTestAt looks
      // for the blank under it.
      s.state.blankIds[i] = core::NewBlankId();
      // Answers left from an earlier place would make RunTestAt resume a test that has only just
      // begun.
      s.state.selfTestAnswers.clear();
      core::RecordTestBegun(s.journal, i, s.state.blankIds[i]);
      state = core::TestState::kBegun;
    }
    const RunEnd end = RunTestAt(s, i, begunBefore);
    if (end == RunEnd::kInterrupted) {
      core::CloseJournal(*s.journal);
      return SittingEnd::kInterrupted;
    }
    if (end == RunEnd::kStored) {
      // The row comes before the journal's stored mark. A stop between the two leaves the test
      // begun, and taking it up finds the blank and ties it then; in the other order the result
      // could stay without its row.
      TieToRespondent(s, i);
      core::RecordTestStored(s.journal, i);
      state = core::TestState::kStored;
    } else {
      core::RecordTestMissed(s.journal, i);
      state = core::TestState::kMissed;
    }
  }
  // The journal is ended before the end screen waits for a key, so a station switched off at that
  // screen does not offer a finished sitting again.
  core::RecordSittingEnd(s.journal);
  core::RetireJournal(*s.journal);
  ShowSittingEnd(SummaryOf(s));
  return SittingEnd::kFinished;
}

SittingEnd GoOn(Sitting& s) {
  AuditSitting(core::AuditEvent::kSittingBegun, s.state.start);
  const SittingEnd end = GiveTests(s);
  AuditSitting(core::AuditEvent::kSittingFinished, s.state.start);
  return end;
}

SittingEnd TakeUp(core::FoundSitting& found) {
  found.journal.onFailure = [] { zor::ShowMessage(10, kJournalFailed); };
  if (!core::ContinueJournal(found)) {
    zor::ShowMessage(10, kJournalFailed);
  }
  // The run is moved out but the journal is not: `found` has to live until GoOn returns, and its
  // run is not to be read afterwards.
  Sitting s{std::move(found.run), &found.journal};
  return GoOn(s);
}

std::string OfferText(const core::ReplayedSitting& run) {
  return FullNameOf(run.start.who) + ", " + run.start.battery;
}

}  // namespace

SittingEnd RunSitting(const core::Respondent& who, const core::Battery& battery) {
  std::vector<core::FoundSitting> found = core::TakeInterruptedSittings();
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // The question stands last in the condition, so it is put only for readable sittings of this
    // respondent, and no more once one is chosen.
    if (!chosen && found[i].check == core::JournalCheck::kRun &&
        found[i].run.start.who.id == who.id &&
        zor::AskKey(10, kAskGoOn, "+-", '+', OfferText(found[i].run)) == '+') {
      chosen = i;
    } else {
      core::CloseJournal(found[i].journal);
    }
  }
  if (chosen) {
    return TakeUp(found[*chosen]);
  }
  core::Journal journal;
  journal.onFailure = [] { zor::ShowMessage(10, kJournalFailed); };
  Sitting s;
  s.state.start = {core::NewBlankId(), who, battery.name, battery.steps};
  s.state.tests = core::TestsOf(battery.steps);
  s.state.states.assign(s.state.tests.size(), core::TestState::kWaiting);
  s.state.blankIds.assign(s.state.tests.size(), {});
  if (!core::BeginSittingJournal(s.state.start, journal)) {
    zor::ShowMessage(10, kJournalFailed);
  }
  s.journal = &journal;
  return GoOn(s);
}

void OfferInterruptedSittings() {
  for (core::FoundSitting& f : core::TakeInterruptedSittings()) {
    if (f.check == core::JournalCheck::kUnknown) {
      core::SetJournalAside(f.journal, pc::CalendarSeconds());
      continue;
    }
    // Taken up, the sitting holds its respondent as a new one does.
    RespondentLock lock;
    if (HoldRespondent(f.run.start.who, lock) &&
        zor::AskKey(10, kAskGoOn, "+-", '+', OfferText(f.run)) == '+') {
      TakeUp(f);
    } else {
      core::CloseJournal(f.journal);
    }
    // Released on each turn: a second sitting of the same respondent in the list would otherwise
    // find the lock busy in this very process.
    ReleaseRespondent(lock);
  }
}

}  // namespace sitting
