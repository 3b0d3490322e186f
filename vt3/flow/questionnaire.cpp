#include "vt3/flow/questionnaire.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/journal/audit_log.h"
#include "core/records/companions.h"
#include "core/records/item_times.h"
#include "core/records/vt3_results.h"
#include "core/scoring/vt3_scoring.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/flow/question_texts.h"
#include "vt3/flow/respondent_form.h"
#include "vt3/flow/results_database.h"
#include "vt3/flow/texts.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr int kAnswerColumn = 35;
constexpr int kBarRow = 10;  // the bar of answer n is on row kBarRow + n
constexpr int kBarWidth = 11;
constexpr int kUp = 72, kDown = 80, kEnter = 13;

constexpr std::string_view kInstruction[] = {
    {},
    {},
    {},
    "                             И Н С Т Р У К Ц И Я"_cp,
    {},
    "              Вашему вниманию предлагается несколько вопросов."_cp,
    "              И к каждому из них по два варианта ответа."_cp,
    "                      Для ответа, пользуясь клавишами"_cp,
    "              \"курсор вверх\" и \"курсор вниз\", подведите светящийся"_cp,
    "               прямоугольник к выбранному ответу и"_cp,
    "               нажмите клавишу <ВК> или <ВВОД>."_cp,
    {},
    "              Ответы на вопросы следует давать в быстром темпе."_cp,
    "              Важна Ваша первая реакция на вопрос, а не результат"_cp,
    "              долгих размышлений."_cp,
    {},
    {},
    {},
    "              Если инструкция Вам понятна, нажмите <ENTER>"_cp,
};

// The focus on the first character of a line written from the window's first column.
void FocusOnText(int row, std::string_view line) {
  FocusAt(1 + static_cast<int>(std::min(line.find_first_not_of(' '), line.size())), row);
}

void ShowInstruction() {
  pc::con::ClrScr();
  for (std::string_view line : kInstruction) pc::con::WriteLn(line);
  DrawTestFrame();
  FocusOnText(4, kInstruction[3]);  // the title: the lines above it are blank
  WaitKeyOrClick();
}

// How the answers of a run came, for its companion rows.
struct RunTimes {
  core::AnswerTimes times;
  std::int64_t questionsAt = 0;  // when the first question was shown
  std::int64_t finishedAt = 0;   // when the last answer was given
  std::uint16_t pauses = 0;
};

// The question on the screen and its answer; returns the milliseconds from the question shown
// to the answer.
std::uint32_t AskQuestion(int number, const std::uint8_t attr, TestRun& run) {
  pc::con::SetAttr(attr);
  pc::con::ClrScr();
  char progress[32];
  std::snprintf(progress, sizeof progress, "%2d (%2d %%)", number, number * 100 / kQuestionCount);
  pc::con::SetTextColour(7);
  pc::con::GotoXY(5, 3);
  pc::con::Write(std::string("Вопрос "_cp) + progress);
  pc::con::SetTextColour(14);
  const QuestionText& q = kQuestions[static_cast<std::size_t>(number - 1)];
  for (int i = 0; i < q.lineCount; ++i) {
    pc::con::GotoXY(1, 6 + i);
    pc::con::Write(q.lines[static_cast<std::size_t>(i)]);
  }
  pc::con::SetAttr(attr);
  pc::con::GotoXY(kAnswerColumn, 11);
  pc::con::Write("    Да "_cp);
  pc::con::GotoXY(kAnswerColumn, 12);
  pc::con::Write("    Нет "_cp);
  DrawTestFrame();
  ShowCornerTag(CornerTag::kInput);
  FocusOnText(6, q.lines[0]);  // the question, until an arrow moves the bar
  const std::uint64_t shownAt = pc::MonotonicMs();
  run.answers[static_cast<std::size_t>(number - 1)] = AskYesNo();
  return static_cast<std::uint32_t>(pc::MonotonicMs() - shownAt);
}

// The run from the field after the first `fieldsDone` and the question after `answered`.
bool RunFrom(const std::string& dataDir, TestRun& run, Journal* journal, int fieldsDone,
             int answered, RunTimes& t) {
  const std::uint8_t attr = pc::con::Attr();
  pc::con::ClrScr();
  DrawTestFrame();
  if (fieldsDone < kRespondentFields) {
    EnterRespondent(run.respondent, fieldsDone,
                    [&](int done) { RecordRespondent(journal, run.respondent, done); });
  }
  pc::con::SetAttr(attr);
  if (answered == 0) ShowInstruction();
  for (int i = answered + 1; i <= kQuestionCount; ++i) {
    if (i == 1) t.questionsAt = pc::CalendarSeconds();
    const std::uint32_t ms = AskQuestion(i, attr, run);
    const std::int16_t answer = run.answers[static_cast<std::size_t>(i - 1)];
    core::TimeAnswer(t.times, i, AnswerMark(answer), ms);
    RecordAnswer(journal, i, answer, ms);
    t.finishedAt = pc::CalendarSeconds();
  }
  run.scores = ScoreAnswers(run.answers);
  const core::BlankCompanion blank{core::NewBlankId(),       t.questionsAt, t.finishedAt,
                                   core::StationName(),      t.pauses,      0,
                                   core::ItemRowsOf(t.times)};
  return StoreResult(dataDir, run, blank, journal);
}

void AuditStored(const std::string& dataDir, std::string_view id) {
  const core::AuditEntry entry{core::AuditEvent::kBlankAdded, "vt3", "Vt3.dbf", id};
  core::AuditFromScreen(dataDir, {&entry, 1});
}

}  // namespace

bool RunTest(const std::string& dataDir, TestRun& run) {
  Journal journal;
  RunTimes t;
  core::BeginTimes(t.times, kQuestionCount);
  return RunFrom(dataDir, run, BeginJournal(dataDir, journal) ? &journal : nullptr, 0, 0, t);
}

bool ResumeTest(const std::string& dataDir, TestRun& run, FoundJournal& found) {
  ContinueJournal(found);
  RecordResumed(&found.journal);
  const ReplayedTest& test = found.run;
  run.respondent = test.respondent;
  run.answers = test.answers;
  // The answers given before keep their times; the next one follows the pause.
  RunTimes t{test.times, test.questionsAt, test.lastAt,
             static_cast<std::uint16_t>(test.pauses + 1)};
  core::MarkPause(t.times);
  return RunFrom(dataDir, run, &found.journal, test.fieldsDone, test.answered, t);
}

bool StoreResult(const std::string& dataDir, const TestRun& run, const core::BlankCompanion& blank,
                 Journal* journal) {
  RecordStoring(journal, ResultsHeld(dataDir), blank);
  const bool stored = AppendResult(dataDir, run, blank);
  if (stored) AuditStored(dataDir, blank.id);
  if (journal == nullptr) return false;
  // A result another station kept from the table waits in the journal for the next start.
  if (stored) {
    RetireJournal(*journal);
    return false;
  }
  const bool kept = !journal->failed;
  CloseJournal(*journal);
  return kept;
}

bool FinishStore(const std::string& dataDir, const TestRun& run, FoundJournal& found) {
  // The record went in after those the file held then, or after another station's record
  // that came in between: a record before them holding the same result is another run's.
  if (FinishResult(dataDir, found.run.recordsBefore, run, found.run.companion)) {
    AuditStored(dataDir, found.run.companion.id);
    RetireJournal(found.journal);
    return false;
  }
  CloseJournal(found.journal);
  return true;
}

std::int16_t AskYesNo() {
  const std::uint8_t attr = pc::con::Attr();
  std::int16_t selection = kYes;
  for (bool moved = false;; moved = true) {
    pc::con::GotoXY(kAnswerColumn, kBarRow + selection);
    RecolourCells(kBarWidth, 0x7F);
    if (moved) FocusAt(kAnswerColumn, kBarRow + selection);
    int code = 0;
    do {
      pc::con::GotoXY(1, 1);
      code = ReadUpperCode();
    } while (code != kUp && code != kDown && code != kEnter);
    if (code == kEnter) break;
    pc::con::GotoXY(kAnswerColumn, kBarRow + selection);
    RecolourCells(kBarWidth, attr);
    selection = code == kDown ? kNo : kYes;
  }
  pc::con::SetAttr(attr);
  return selection;
}

void DrawTestFrame() {
  const std::uint8_t attr = pc::con::Attr();
  const auto cell = [&](int column, int row, std::string_view glyph) {
    PutCellRun(column, row, 1, static_cast<std::uint8_t>(glyph[0]), attr);
  };
  cell(1, 1, "╔"_cp);
  cell(80, 1, "╗"_cp);
  cell(1, 24, "╚"_cp);
  cell(80, 24, "╝"_cp);
  for (int column = 2; column <= 79; ++column) {
    cell(column, 1, "═"_cp);
    cell(column, 24, "═"_cp);
  }
  for (int row = 2; row <= 23; ++row) {
    cell(1, row, "║"_cp);
    cell(80, row, "║"_cp);
  }
  cell(1, 22, "╟"_cp);
  cell(80, 22, "╢"_cp);
  for (int column = 2; column <= 79; ++column) cell(column, 22, "─"_cp);
  std::string footer(54, ' ');
  footer += kFooterName;
  footer.resize(78, ' ');
  PutCellText(2, 23, footer, 0x2B);
  pc::con::SetAttr(attr);
}

void ShowCornerTag(CornerTag kind) {
  const std::uint8_t attr = pc::con::Attr();
  PutCellText(73, 1, "╔══════╗"_cp, 0x4F);
  PutCellText(73, 2, kind == CornerTag::kInput ? "║ Ввод ║"_cp : "║ Вывод║"_cp, 0x4F);
  PutCellText(73, 3, "╚══════╝"_cp, 0x4F);
  pc::con::SetAttr(attr);
}

}  // namespace vt3
