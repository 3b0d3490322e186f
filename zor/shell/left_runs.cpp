/*
 * Goes through the journals of unfinished runs one by one and settles each before looking at the
 * next. TakeUpLeftRuns sorts them by state: an unreadable one is set aside, one caught while
 * storing has its store finished, and the rest are offered to the user. OfferRun builds its window
 * from RunLines, and its answer leads to Resume, which reopens the test on its screen, or to
 * SetAside, which keeps the answers in a file.
 */
#include "zor/shell/left_runs.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "core/journal/record_log.h"
#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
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
// Stays clear of the window at its largest: RunLines gives at most five lines, so the frame ends
// on row 11 and its shadow on row 12.
constexpr int kQuestionRow = 14;

// In the order of TestKind, and of RunKind.
constexpr std::string_view kTestNames[] = {"Тест ЯМПОЛЬСКОГО"_cp, "Тест ЛИРИ"_cp, "Тест ЛЮШЕРА"_cp};
constexpr std::string_view kRunNames[] = {", простой прогон"_cp, ", заполнение бланка"_cp,
                                          ", исправление бланка"_cp};

// Formats with one number pass only a; printf-style functions ignore the surplus argument. The
// result is cut at 63 characters.
std::string Format(const char* format, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Gives four lines: test and kind of run, respondent, progress and a time. A damaged journal adds
// a fifth.
std::vector<std::string> RunLines(const FoundJournal& found) {
  const ReplayedRun& run = found.run;
  const auto test = static_cast<std::size_t>(run.start.test);
  std::vector<std::string> lines;
  lines.push_back(std::string(kTestNames[test]) +
                  std::string(kRunNames[static_cast<std::size_t>(run.start.kind)]));
  // The name can be empty when the run stopped before the personal details were filled in, and a
  // phrase saying so takes its place.
  const std::string name = RespondentOf(run);
  lines.push_back(std::string("Испытуемый: "_cp) +
                  (name.empty() ? std::string("анкета не заполнена"_cp) : name));
  const int given = AnswersGiven(run);
  // Checked before the kind of run, so Luscher progress is counted in cards even for a correction.
  if (run.start.test == TestKind::kLuscher) {
    lines.push_back(
        Format("Выбрано карточек: %d из %d"_cp.data(), given, QuestionCount(run.start.test)));
  } else if (run.start.kind == RunKind::kCorrection) {
    // A correction changes as many answers as the user likes, so no total is given.
    lines.push_back(Format("Исправлено ответов: %d"_cp.data(), given));
  } else {
    lines.push_back(
        Format("Дано ответов: %d из %d"_cp.data(), given, QuestionCount(run.start.test)));
  }
  // Zero stands for no recorded time of a last answer; the start of the run is shown instead.
  if (run.lastAt != 0) {
    lines.push_back(std::string("Последний ответ: "_cp) + core::RecordTimeText(run.lastAt));
  } else {
    lines.push_back(std::string("Начато: "_cp) + core::RecordTimeText(run.startedAt));
  }
  if (run.damaged) {
    lines.push_back(Format("Журнал был поврежден, восстановлено ответов: %d"_cp.data(), given));
  }
  return lines;
}

void DrawRunWindow(const std::vector<std::string>& lines) {
  // Both border rows are counted: with four lines the bottom edge falls on row 5 + 4 + 1 = 10.
  const int bottom = kTop + static_cast<int>(lines.size()) + 1;
  ShadeRect(kTop + 1, kLeft + 1, bottom + 1, kRight + 1, scheme.messageBox);
  DrawDoubleFrame(kTop, kLeft, bottom, kRight, scheme.messageBox);
  PutTitle(kTop, kLeft, kRight, "Прерванное тестирование"_cp, scheme.messageText);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    PutText(kTop + 1 + static_cast<int>(i), kLeft + 2, 0, scheme.messageText, lines[i]);
  }
}

// Whether the run is to be taken up again; asked until it is, or is set aside for sure.
bool OfferRun(const FoundJournal& found) {
  const std::vector<std::string> lines = RunLines(found);
  // One row below the frame, so that the shadow is saved and restored with it.
  const int bottom = kTop + static_cast<int>(lines.size()) + 2;
  SavedRect saved = SaveRect(kTop, 1, bottom, 78);
  DrawRunWindow(lines);
  bool resume = true;
  // Only '+' to either question leaves the loop: the first resumes, the second sets aside. Two '-'
  // answers lead back to the first question, and since '-' is the second one's default, pressing
  // Enter there never puts a test aside.
  for (;;) {
    if (AskKey(kQuestionRow, "Продолжим тестирование (+/-) ?"_cp, "+-", '+') == '+') {
      break;
    }
    if (AskKey(kQuestionRow, "Отложим тест, сохранив его ответы (+/-) ?"_cp, "+-", '-') == '+') {
      resume = false;
      break;
    }
  }
  RestoreRect(std::move(saved), kTop, 1, bottom, 78);
  return resume;
}

void SetAside(FoundJournal& found, std::string_view text) {
  // The message appears only when setting aside succeeded, and the path is read after that call.
  if (SetJournalAside(found.journal, pc::CalendarSeconds())) {
    ShowMessage(10, std::string(text) + found.journal.log.path);
  }
}

// The run again, on the screen it had: a simple run's, or its database menu's.
void Resume(FoundJournal& found) {
  const RunStart& start = found.run.start;
  // The simple run and the database menu both take over the full screen, so it is saved whole and
  // put back before the next journal is handled.
  SavedRect saved = SaveRect(0, 0, 24, 79);
  if (start.kind == RunKind::kSimpleRun) {
    DrawSimpleRunScreen(start.test);
    ResumeAdd(found);
  } else {
    ClearRect(0, 0, 24, 79, scheme.screen);
    // The menu receives the resumption as a callback holding a reference to found, which stays
    // valid because the journal list outlives this call.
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

void TakeUpLeftRuns() {
  std::vector<FoundJournal> found = TakeLeftJournals();
  if (found.empty()) {
    return;
  }
  DrawMainFrame();
  // The order of the tests matters. The contents of run are used only once check says that the
  // journal holds a run, and a run already being stored is completed without asking, since its
  // answering was over.
  for (FoundJournal& f : found) {
    if (f.check != JournalCheck::kRun) {
      SetAside(f, "Журнал не читается, он в "_cp);
    } else if (f.run.storing) {
      FinishLeftStore(f);
    } else if (OfferRun(f)) {
      Resume(f);
    } else {
      SetAside(f, "Ответы отложены в файл "_cp);
    }
  }
}

}  // namespace zor
