/*
 * Goes through the journals of unfinished runs in the data directory and takes up at most one of
 * them. An unreadable journal is set aside, a run whose storing had begun is stored, and another
 * is offered to the user, who resumes it or sets it aside. Once a run has been stored or resumed,
 * the remaining journals are only closed. The run taken up is left in the caller's run, and the
 * result tells whether there was one.
 */
#include "vt3/flow/left_run.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/record_log.h"
#include "core/journal/vt3_journal.h"
#include "core/scoring/vt3_scoring.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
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

// Builds the text of the offer: the name or a note that the form is empty, the number of answers,
// a time, and a further line if the journal was damaged.
std::vector<std::string> RunLines(const ReplayedTest& test) {
  const RespondentData& r = test.respondent;
  std::string name = r.surname + " " + r.firstName + " " + r.patronymic;
  if (test.fieldsDone == 0) name = "анкета не заполнена"_cp;
  char answers[64];
  // snprintf reads the format up to a zero byte, so the text behind data() must end with one. The
  // size limit cuts a longer result instead of overrunning the buffer.
  std::snprintf(answers, sizeof answers, "Дано ответов: %d из %d"_cp.data(), test.answered,
                kQuestionCount);
  std::vector<std::string> lines;
  lines.push_back(std::string("Испытуемый: "_cp) + name);
  lines.emplace_back(answers);
  // A zero time means that there is no last answer to date, so the start of the run is shown
  // instead.
  if (test.lastAt != 0) {
    lines.push_back(std::string("Последний ответ: "_cp) + core::RecordTimeText(test.lastAt));
  } else {
    lines.push_back(std::string("Начато: "_cp) + core::RecordTimeText(test.startedAt));
  }
  if (test.damaged) {
    char recovered[80];
    std::snprintf(recovered, sizeof recovered,
                  "Журнал был поврежден, восстановлено ответов: %d"_cp.data(), test.answered);
    lines.emplace_back(recovered);
  }
  return lines;
}

// A window of lines with a last line that can be written again; closed by the caller.
int OpenLines(const std::vector<std::string>& lines) {
  // Room for the lines, a blank row, the question and the frame. Three lines give bottom 13 and
  // the question on inner row 5, the row returned.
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
  // Both questions of an offer use this row, so it is cleared across the inner width before the
  // next one is written.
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

// Whether the run is to go on; asked until it does, or is set aside for sure.
bool OfferRun(const ReplayedTest& test) {
  const int row = OpenLines(RunLines(test));
  bool resume = true;
  // A "-" to both questions leads back to the first, so a run is set aside only after "-" and then
  // "+".
  for (;;) {
    if (Ask(row, "Продолжить тестирование ? (+ да, - отложить)"_cp)) break;
    if (Ask(row, "Отложить тест, сохранив его ответы ? (+/-)"_cp)) {
      resume = false;
      break;
    }
  }
  CloseWindow();
  return resume;
}

void SetAside(const std::string& dataDir, FoundJournal& found, std::string_view text) {
  // The note appears only when the journal was set aside. The path is read after the call, so it
  // is the one the call left in the journal.
  if (SetJournalAside(found.journal, dataDir, pc::CalendarSeconds())) {
    ShowNote(std::string(text) + found.journal.log.path);
  }
}

}  // namespace

bool TakeUpLeftRun(const std::string& dataDir, TestRun& run) {
  std::vector<FoundJournal> found = TakeLeftJournals(dataDir);
  bool finished = false;
  for (FoundJournal& f : found) {
    if (finished) {
      CloseJournal(f.journal);  // offered at the next start
    } else if (f.check != JournalCheck::kRun) {
      SetAside(dataDir, f, "Журнал не читается, он в "_cp);
    } else if (f.test.storing) {
      run.respondent = f.test.respondent;
      run.answers = f.test.answers;
      // The scores are computed from the journal's answers before FinishStore receives the run.
      run.scores = ScoreAnswers(run.answers);
      FinishStore(dataDir, run, f);
      ShowNote("Запись прерванного теста завершена."_cp);
      finished = true;
    } else if (OfferRun(f.test)) {
      // The run counts as taken up once ResumeTest returns, and the loop then closes the other
      // journals.
      ResumeTest(dataDir, run, f);
      finished = true;
    } else {
      SetAside(dataDir, f, "Ответы отложены в файл "_cp);
    }
  }
  return finished;
}

}  // namespace vt3
