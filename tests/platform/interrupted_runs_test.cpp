/*
 * Drives the search for interrupted runs and the dialogue about them without a real screen. Each
 * row of kCases leaves journals in a temporary folder, TakeInterruptedJournals reads them back
 * through Replay, and TakeUpInterruptedRuns works on what was found. The callbacks from one
 * Recorder give scripted answers and note each call, so a row is checked by the order of calls,
 * the result and the number of journals left. A separate test at the end checks the text lines of
 * the offer itself.
 */
#include "core/journal/interrupted_runs.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/journal/run_journal.h"
#include "platform/base/cp866.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Used both to write and to read, so a journal from LeaveJournal is recognised, while a file that
// starts with other bytes counts as another layout.
constexpr core::JournalLayout kLayout = {"TEST-JN1", 1, 9};

// A run of a journal whose begin record holds its number and whether its store had begun;
// number 0 recorded nothing.
struct NumberedRun {
  int number = 0;
  bool storing = false;
  std::int64_t startedAt = 0;
  std::int64_t lastAt = 0;
  bool damaged = false;
};

// Sorts one journal for TakeInterruptedJournals: unknown layout, nothing recorded, or a run to
// take up. The begin callback fills `run`, and the number found there decides between the last
// two.
core::JournalCheck Replay(std::span<const std::uint8_t> bytes, NumberedRun& run,
                          std::size_t& wholeBytes) {
  const auto begin = [&run](core::JournalRecord& rec) {
    // Braced initialisers are evaluated left to right, so the number byte is read before the
    // storing byte, the order in which LeaveJournal writes them. The assignment also puts the
    // other members back to their defaults.
    run = {.number = rec.fields.U8(), .storing = rec.fields.U8() != 0};
    return rec.fields.Done();
  };
  const core::JournalReading reading =
      core::ReadJournal(bytes, kLayout, begin, [](core::JournalRecord&) { return false; });
  // Handed out before the layout check, so the caller gets a value on each way out.
  wholeBytes = reading.wholeBytes;
  if (!reading.known) return core::JournalCheck::kUnknown;
  return run.number == 0 ? core::JournalCheck::kNothing : core::JournalCheck::kRun;
}

// Leaves a journal as a stopped program would: begun and closed but not retired, so the search
// still finds it. The number must fit in one byte. A failed ASSERT here ends only this helper, not
// the test that called it.
void LeaveJournal(int number, bool storing) {
  core::PayloadWriter begin = core::StampedPayload();
  begin.U8(static_cast<std::uint8_t>(number));
  begin.U8(storing ? 1 : 0);
  core::Journal journal;
  ASSERT_TRUE(core::BeginJournal(kLayout, "t", begin, journal));
  core::CloseJournal(journal);
}

// The screens and steps as a script: the answers to give, and what was done, in order.
struct Recorder {
  // Used up from the front, one for each question. The test requires the queue to be empty at the
  // end, so a question that was not asked shows up too.
  std::deque<bool> answers;
  std::vector<std::string> done;
  core::InterruptedRunScreens Screens() {
    // These callbacks and those of Steps hold `this`, so the recorder must outlive the calls that
    // use them.
    return {
        .openOffer =
            [this](const std::vector<std::string>& lines) { done.push_back("offer " + lines[0]); },
        .ask =
            [this](core::OfferQuestion q) {
              done.emplace_back(q == core::OfferQuestion::kGoOn ? "go on?" : "set aside?");
              // A row must list an answer for each question it leads to, since front() of an empty
              // deque is undefined.
              const bool plus = answers.front();
              answers.pop_front();
              return plus;
            },
        .closeOffer = [this] { done.emplace_back("close"); },
        .message = [this](std::string_view text) { done.emplace_back(text); },
    };
  }
  // Both steps retire the journal they are given, which is why a run that was taken up no longer
  // counts in Case::left.
  core::InterruptedRunSteps<NumberedRun> Steps(bool oneRun) {
    return {
        .describe =
            [](const NumberedRun& run) {
              core::InterruptedRun described;
              described.heading = "run " + std::to_string(run.number);
              return described;
            },
        .finishStore =
            [this](core::FoundJournal<NumberedRun>& f) {
              done.push_back("finish " + std::to_string(f.run.number));
              core::RetireJournal(f.journal);
            },
        .resume =
            [this](core::FoundJournal<NumberedRun>& f) {
              done.push_back("resume " + std::to_string(f.run.number));
              core::RetireJournal(f.journal);
            },
        .oneRun = oneRun,
    };
  }
};

struct Journal {
  int number;  // -1: a file of another layout
  bool storing;
};

struct Case {
  const char* name;
  std::vector<Journal> journals;  // t.jnl, t-2.jnl, ..., taken up in the order of their names
  bool oneRun;
  // true agrees to the question asked. false to "go on?" leads to "set aside?", and false to that
  // leads back to "go on?".
  std::deque<bool> answers;
  std::vector<std::string> done;  // "aside" for the message naming a journal set aside
  // Whether a run was finished or resumed; setting a journal aside does not count.
  bool taken;
  int left;  // journals still under their first names afterwards
};

const std::string kAnswersKept = pc::ToCp866("Ответы отложены в файл ");
const std::string kUnreadable = pc::ToCp866("Журнал не читается, он в ");

// Where a row has two journals, the second is met first: "t-2.jnl" sorts before "t.jnl" because
// '-' comes before '.'. So run 2 is finished before run 1 is offered, and with oneRun it is run 1
// that stays.
const Case kCases[] = {
    {"taken up at once",
     {{1, false}},
     false,
     {true},
     {"offer run 1", "go on?", "close", "resume 1"},
     true,
     0},
    {"asked again until sure",
     {{1, false}},
     false,
     {false, false, true},
     {"offer run 1", "go on?", "set aside?", "go on?", "close", "resume 1"},
     true,
     0},
    {"set aside when confirmed",
     {{1, false}},
     false,
     {false, true},
     {"offer run 1", "go on?", "set aside?", "close", "aside " + kAnswersKept},
     false,
     0},
    {"another layout is set aside", {{-1, false}}, false, {}, {"aside " + kUnreadable}, false, 0},
    {"a run that recorded nothing goes", {{0, false}}, false, {}, {}, false, 0},
    {"every run in turn",
     {{1, false}, {2, true}},
     false,
     {true},
     {"finish 2", "offer run 1", "go on?", "close", "resume 1"},
     true,
     0},
    {"one run, the rest wait", {{1, false}, {2, true}}, true, {}, {"finish 2"}, true, 1},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the row.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class TakingUp : public ::testing::TestWithParam<Case> {
 protected:
  testsupport::WorkInTempFolder folder_;
};

TEST_P(TakingUp, EachJournalMeetsItsStep) {
  const Case& c = GetParam();
  for (const Journal& j : c.journals) {
    if (j.number >= 0) {
      LeaveJournal(j.number, j.storing);
    } else {
      // The temporary stream is closed at the end of the statement, so the text is in the file
      // before the search begins.
      std::ofstream("t.jnl") << "NOT-A-JOURNAL";
    }
  }
  Recorder recorder;
  recorder.answers = c.answers;
  std::vector<core::FoundJournal<NumberedRun>> found =
      core::TakeInterruptedJournals<NumberedRun>("t", Replay);
  const bool taken =
      core::TakeUpInterruptedRuns(found, recorder.Steps(c.oneRun), recorder.Screens());
  // With oneRun some journals are still open here, so all that were found are closed before the
  // files are counted.
  for (core::FoundJournal<NumberedRun>& f : found) {
    core::CloseJournal(f.journal);
  }
  EXPECT_EQ(taken, c.taken);
  EXPECT_TRUE(recorder.answers.empty());
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(recorder.done.size(), c.done.size());
  for (std::size_t i = 0; i < c.done.size(); ++i) {
    const std::string& want = c.done[i];
    if (want.starts_with("aside ")) {
      // The text, then the dated name the journal is kept under now.
      const std::string text = want.substr(6);
      ASSERT_TRUE(recorder.done[i].starts_with(text)) << recorder.done[i];
      const std::string path = recorder.done[i].substr(text.size());
      // The date in the name changes from run to run, so only its two ends are compared.
      EXPECT_TRUE(path.starts_with("t-aside-") && path.ends_with(".jnl")) << path;
      EXPECT_TRUE(fs::exists(path)) << path;
    } else {
      EXPECT_EQ(recorder.done[i], want);
    }
  }
  // A journal set aside is not counted: FindLogs passes over names such as "t-aside-....jnl".
  EXPECT_EQ(core::FindLogs("t", core::kJournalExtension).size(), static_cast<std::size_t>(c.left));
}

// GoogleTest allows only letters, digits and underscores in these names, so "one run, the rest
// wait" becomes "one_run__the_rest_wait".
INSTANTIATE_TEST_SUITE_P(Cases, TakingUp, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             if (ch == ' ' || ch == ',') ch = '_';
                           }
                           return name;
                         });

TEST(OfferLines, SayWhatTheRunRecorded) {
  core::InterruptedRun run;
  run.respondent = pc::ToCp866("Иванов И");
  run.done = 12;
  run.total = 57;
  run.startedAt = 1797163200;
  EXPECT_EQ(core::OfferLines(run),
            (std::vector<std::string>{pc::ToCp866("Испытуемый: Иванов И"),
                                      pc::ToCp866("Дано ответов: 12 из 57"),
                                      pc::ToCp866("Начато: ") + core::RecordTimeText(1797163200)}));

  // The same run goes on with startedAt still set: once lastAt is known, the time of the last
  // answer takes the place of the start.
  run.heading = pc::ToCp866("Тест ЛЮШЕРА, простой прогон");
  run.respondent.clear();
  run.progress = core::RunProgress::kCards;
  run.done = 3;
  run.total = 8;
  run.lastAt = 1797163260;
  run.damaged = true;
  EXPECT_EQ(
      core::OfferLines(run),
      (std::vector<std::string>{run.heading, pc::ToCp866("Испытуемый: анкета не заполнена"),
                                pc::ToCp866("Выбрано карточек: 3 из 8"),
                                pc::ToCp866("Последний ответ: ") + core::RecordTimeText(1797163260),
                                pc::ToCp866("Журнал был поврежден, восстановлено ответов: 3")}));

  // Index 2 is the progress line, after the heading and the respondent.
  run.progress = core::RunProgress::kCorrections;
  EXPECT_EQ(core::OfferLines(run)[2], pc::ToCp866("Исправлено ответов: 3"));
}

}  // namespace
