/*
 * Joins the common handling of interrupted runs in core to the windows and journals of vt3.
 * TakeUpInterruptedRun collects the journals and passes them on with two sets of callbacks: steps
 * that describe, store or resume a run, and screens that show the offer. The storing and resuming
 * steps write to the caller's run and inJournal. The screens share the row of the question, so the
 * offer has to be opened before a question is asked.
 */
#include "vt3/flow/interrupted_run.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/journal/interrupted_runs.h"
#include "core/journal/vt3_journal.h"
#include "core/scoring/vt3_scoring.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr std::uint8_t kText = 0x1E;   // yellow on blue
constexpr std::uint8_t kTitle = 0x4F;  // white on red
constexpr std::uint8_t kFrame = 0x1F;
constexpr int kLeft = 8, kRight = 72, kTop = 7;
constexpr int kPlus = '+', kMinus = '-';

// In the order of OfferQuestion.
constexpr std::string_view kQuestions[] = {"Продолжить тестирование ? (+ да, - отложить)"_cp,
                                           "Отложить тест, сохранив его ответы ? (+/-)"_cp};

core::InterruptedRun Describe(const ReplayedTest& test) {
  const RespondentData& r = test.respondent;
  core::InterruptedRun run;
  // The name stays empty when no field of the respondent's form was completed.
  if (test.fieldsDone > 0) run.respondent = r.surname + " " + r.firstName + " " + r.patronymic;
  run.done = test.answered;
  run.total = kQuestionCount;
  return run;
}

// A window of lines with a last line that can be written again; closed by the caller.
int OpenLines(const std::vector<std::string>& lines) {
  // Leaves room for the lines, a blank row, the question and the frame. Two lines give bottom 12,
  // with the question on inner row 4, which is the row returned.
  const int bottom = kTop + static_cast<int>(lines.size()) + 3;
  OpenWindow(kLeft, kTop, kRight, bottom, " Прерванное тестирование "_cp, kTitle, kFrame, true);
  pc::con::SetAttr(kText);
  pc::con::ClrScr();
  int row = 1;
  for (const std::string& line : lines) PutCellText(2, row++, line, kText);
  return row + 1;
}

// The answer to a question on the window's last row: true for "+", false for "-".
bool Ask(int row, std::string_view question) {
  // Clears the inner width, 72 - 8 - 1 = 63 cells, so that a shorter question leaves no tail of
  // the longer one.
  PutCellRun(1, row, kRight - kLeft - 1, ' ', kText);
  PutCellText(2, row, question, kText);
  for (;;) {
    const int code = ReadUpperCode();
    if (code == kPlus || code == kMinus) return code == kPlus;
  }
}

void ShowNote(std::string_view text) {
  OpenLines({std::string(text), std::string("Нажмите любую клавишу."_cp)});
  WaitKeyOrClick();
  CloseWindow();
}

// `row` is the offer window's question row while it is open.
core::InterruptedRunScreens Screens(int& row) {
  // The callbacks keep a reference to row, so the caller's variable must outlive them.
  return {
      .openOffer = [&row](const std::vector<std::string>& lines) { row = OpenLines(lines); },
      .ask =
          [&row](core::OfferQuestion question) {
            // The enum value is the index, so kQuestions must follow the order of OfferQuestion.
            return Ask(row, kQuestions[static_cast<std::size_t>(question)]);
          },
      .closeOffer = CloseWindow,
      .message = ShowNote,
  };
}

}  // namespace

bool TakeUpInterruptedRun(const std::string& dataDir, TestRun& run, bool& inJournal) {
  std::vector<FoundJournal> found = TakeInterruptedJournals(dataDir);
  int row = 0;
  const core::InterruptedRunSteps<ReplayedTest> steps = {
      .describe = Describe,
      .finishStore =
          [&dataDir, &run, &inJournal](FoundJournal& f) {
            run.respondent = f.run.respondent;
            run.answers = f.run.answers;
            // The scores are worked out again from the answers, and this must come before
            // FinishStore, which is given the whole run.
            run.scores = ScoreAnswers(run.answers);
            run.id = f.run.companion.id;
            inJournal = FinishStore(dataDir, run, f);
            ShowNote("Запись прерванного теста завершена."_cp);
          },
      .resume = [&dataDir, &run,
                 &inJournal](FoundJournal& f) { inJournal = ResumeTest(dataDir, run, f); },
      .oneRun = true,
  };
  // The callbacks refer to locals of this function, which holds because they are used within this
  // call.
  return core::TakeUpInterruptedRuns(found, steps, Screens(row));
}

}  // namespace vt3
