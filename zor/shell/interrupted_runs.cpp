/*
 * Binds the general handling of interrupted journals to zor's screens and tests.
 * TakeUpInterruptedRuns collects the journals and passes them to the core routine with two sets of
 * callbacks: steps that describe, finish or resume a run, and screens that show the offer, ask and
 * report. The core decides which callback comes when. The callbacks that open and close the offer
 * share one Covered object, so an offer must be closed before the next is opened.
 */
#include "zor/shell/interrupted_runs.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/journal/interrupted_runs.h"
#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "platform/base/cp866.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/database_menu.h"
#include "zor/shell/main_screen.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

// The window naming the run: frame rows kTop to kTop + lines + 1, the question under it.
constexpr int kTop = 5;
constexpr int kLeft = 10;
constexpr int kRight = 70;
constexpr int kQuestionRow = 14;

// In the order of TestKind, and of RunKind.
constexpr std::string_view kTestNames[] = {"Тест ЯМПОЛЬСКОГО"_cp, "Тест ЛИРИ"_cp, "Тест ЛЮШЕРА"_cp};
constexpr std::string_view kRunNames[] = {", простой прогон"_cp, ", заполнение бланка"_cp,
                                          ", исправление бланка"_cp};

// In the order of OfferQuestion, each with the key Enter gives.
struct Question {
  // Shown on kQuestionRow and answered with '+' or '-'.
  std::string_view text;
  char byDefault;
};
// The second question defaults to '-', so putting a test aside takes a deliberate '+'.
constexpr Question kQuestions[] = {{"Продолжим тестирование (+/-) ?"_cp, '+'},
                                   {"Отложим тест, сохранив его ответы (+/-) ?"_cp, '-'}};

// Reduces a replayed run to the texts and counts that the core needs for its offer.
core::InterruptedRun Describe(const ReplayedRun& run) {
  core::InterruptedRun r;
  r.heading = std::string(kTestNames[static_cast<std::size_t>(run.start.test)]) +
              std::string(kRunNames[static_cast<std::size_t>(run.start.kind)]);
  r.respondent = RespondentOf(run);
  // The test is looked at before the kind of run, so a Luscher run counts cards even when it is a
  // correction. Other runs that are not corrections keep the default progress of the structure.
  if (run.start.test == TestKind::kLuscher) {
    r.progress = core::RunProgress::kCards;
  } else if (run.start.kind == RunKind::kCorrection) {
    r.progress = core::RunProgress::kCorrections;
  }
  r.done = AnswersGiven(run);
  r.total = QuestionCount(run.start.test);
  return r;
}

void DrawRunWindow(const std::vector<std::string>& lines) {
  // The frame grows with the text: four lines fill rows 6 to 9, the bottom edge is on row 10 and
  // the shadow reaches row 11.
  const int bottom = kTop + static_cast<int>(lines.size()) + 1;
  ShadeRect(kTop + 1, kLeft + 1, bottom + 1, kRight + 1, scheme.messageBox);
  DrawDoubleFrame(kTop, kLeft, bottom, kRight, scheme.messageBox);
  PutTitle(kTop, kLeft, kRight, "Прерванное тестирование"_cp, scheme.messageText);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    PutText(kTop + 1 + static_cast<int>(i), kLeft + 2, 0, scheme.messageText, lines[i]);
  }
}

// The screen under the offer window, put back when it closes.
struct Covered {
  // Filled by openOffer and moved out by closeOffer; each saved area can be put back once.
  SavedRect saved;
  int bottom = 0;
};

// The callbacks keep a reference to covered, so it must outlive the returned structure.
core::InterruptedRunScreens Screens(Covered& covered) {
  return {
      .openOffer =
          [&covered](const std::vector<std::string>& lines) {
            // One row more than the frame, to take in its shadow. The value is kept because
            // closing must restore exactly the rectangle that was saved.
            covered.bottom = kTop + static_cast<int>(lines.size()) + 2;
            covered.saved = SaveRect(kTop, 1, covered.bottom, 78);
            DrawRunWindow(lines);
          },
      .ask =
          [](core::OfferQuestion question) {
            const Question& q = kQuestions[static_cast<std::size_t>(question)];
            return AskKey(kQuestionRow, q.text, "+-", q.byDefault) == '+';
          },
      .closeOffer =
          [&covered] { RestoreRect(std::move(covered.saved), kTop, 1, covered.bottom, 78); },
      .message = [](std::string_view text) { ShowMessage(10, text); },
  };
}

// The run again, on the screen it had: a simple run's, or its database menu's.
void Resume(FoundJournal& found) {
  const RunStart& start = found.run.start;
  // Either branch paints over the whole screen, so all 25 rows are saved first.
  SavedRect saved = SaveRect(0, 0, 24, 79);
  if (start.kind == RunKind::kSimpleRun) {
    DrawSimpleRunScreen(start.test);
    ResumeAdd(found);
  } else {
    ClearRect(0, 0, 24, 79, scheme.screen);
    // The resumption is passed into the menu as a callback, so the run is continued with the
    // database menu's own surroundings. It refers to found, which must stay alive until the menu
    // returns.
    RunDatabaseMenu(start.test, [&found] {
      if (found.run.start.kind == RunKind::kCorrection) {
        ResumeCorrection(found);
      } else {
        ResumeAdd(found);
      }
    });
  }
  RestoreRect(std::move(saved), 0, 0, 24, 79);
}

}  // namespace

void TakeUpInterruptedRuns() {
  std::vector<FoundJournal> found = TakeInterruptedJournals();
  // Returns before the main frame is drawn, so a start with nothing to take up leaves the screen
  // untouched.
  if (found.empty()) {
    return;
  }
  DrawMainFrame();
  // Declared here so that it lives through the whole core call, whose callbacks refer to it.
  Covered covered;
  const core::InterruptedRunSteps<ReplayedRun> steps = {
      .describe = Describe, .finishStore = FinishInterruptedStore, .resume = Resume};
  core::TakeUpInterruptedRuns(found, steps, Screens(covered));
}

}  // namespace zor
