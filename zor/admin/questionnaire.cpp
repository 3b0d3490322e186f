/*
 * Runs a yes/no questionnaire on an answer sheet drawn as a grid of 30 questions a row.
 * AnswerQuestions prepares the answers, grid, answer keys and texts in that order, then hands them
 * to RunSheet as a SheetRun. RunSheet shows a question, runs the timer until a key is waiting,
 * lets StepSheet turn the key into an action, and carries that action out on the screen, in the
 * answers and in the journal. StepSheet touches neither screen nor data, so the rules of movement
 * stand apart from their effects. Question indexes start at 0 here; the screen, times and journal
 * get them plus 1.
 */
#include "zor/admin/questionnaire.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/blank_records.h"
#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/admin/question_bank.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr int kGridRows = 14;
using GridTemplate = std::array<std::string_view, kGridRows>;

// The row and column positions of the cells are worked out separately in CellRow and CellCol, so a
// change to the drawing must be matched there. The separator after row 120 is what lowerFromRow
// allows for.
constexpr GridTemplate kYampolskyGrid = {
    "   Тест   │      1 2 3 4 5 6 7 8 9 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 3 "_cp,
    "          │                        0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 "_cp,
    "  ЯМПОЛЬ- │   0 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "   СКОГО  │  30 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │  60 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │  90 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │ 120 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │     ├─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┤"_cp,
    "          │ 150 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "номер     │ 180 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "вопроса : │ 210 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │ 240 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ ├─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┘"_cp,
    "          │     └─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┘"_cp,
    "══════════╧══════════════════════════════════════════════════════════════════"_cp,
};

constexpr GridTemplate kLearyGrid = {
    "   Тест   │      1 2 3 4 5 6 7 8 9 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 3 "_cp,
    "          │                        0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 "_cp,
    "   ЛИРИ   │   0 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │  30 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │  60 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │  90 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"_cp,
    "          │ 120 │ │ │ │ │ │ │ │ ├─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┘"_cp,
    "          │     └─┴─┴─┴─┴─┴─┴─┴─┘"_cp,
    "          │"_cp,
    "номер     │"_cp,
    "вопроса : │"_cp,
    "          │"_cp,
    "          │"_cp,
    "══════════╧══════════════════════════════════════════════════════════════════"_cp,
};

// What the two questionnaires do not share.
struct Sheet {
  int questions;
  const GridTemplate& grid;
  int lowerFromRow;  // grid rows from this one stand one screen row lower, under the separator
  int textTop;
  int textBottom;
};

constexpr int kRowCells = 30;
constexpr Sheet kYampolskySheet = {static_cast<int>(kYampolskyQuestions), kYampolskyGrid, 5, 16,
                                   18};
// kGridRows lies beyond any row of the grid, so nothing is shifted. The text area is row 17 alone,
// because LoadQuestionTexts puts a statement in the middle of three lines starting at row 16.
constexpr Sheet kLearySheet = {static_cast<int>(kLearyStatements), kLearyGrid, kGridRows, 17, 17};

struct AnswerSymbols {
  char yes;
  char no;
};

// Indexed by answerSymbols of the settings.
constexpr std::array<AnswerSymbols, 5> kAnswerSymbols = {{
    {"↑"_cp[0], "↓"_cp[0]},
    {"▲"_cp[0], "▼"_cp[0]},
    {"▀"_cp[0], "▄"_cp[0]},
    {'y', 'n'},
    {"д"_cp[0], "н"_cp[0]},
}};

constexpr std::string_view kStopQuestion = "Вы действительно хотите закончить (+/-) ?"_cp;

// The cursor block and the numeric keypad cannot be answer keys.
constexpr KeyCode kFirstKeypadKey = 0x4700;
// Both ends belong to the range. StepSheet tests the answer keys before the arrows, so an arrow
// accepted as an answer could no longer move between questions.
constexpr KeyCode kLastKeypadKey = 0x5300;

// The timer bar: 16 white blocks at row 21 from column 32, coloured one a second and refilled
// in the next colour.
constexpr int kBarRow = 21;
constexpr int kBarLeft = 32;
constexpr int kBarBlocks = 16;
constexpr std::uint8_t kEmptyBarAttr = 0x0F;
constexpr std::uint8_t kFirstBarColour = 9;
// Six colours of 16 blocks each, so the bar repeats itself after 96 ticks.
constexpr std::uint8_t kLastBarColour = 14;
constexpr char kBlock = '\xDB';

const Sheet& SheetOf(TestKind test) {
  return test == TestKind::kLeary ? kLearySheet : kYampolskySheet;
}

// Question 155 of the Yampolsky sheet is in grid row 155 / 30 = 5, which is under the separator,
// so it lands on screen row 2 + 5 + 1 = 8. In the Leary sheet, question 95 lands on 2 + 3 = 5.
int CellRow(const Sheet& sheet, int q) {
  int r = q / kRowCells;
  return 2 + r + (r >= sheet.lowerFromRow ? 1 : 0);
}

// Cells are two columns apart, a symbol and a line: question 155 has remainder 5 and lands on
// column 18 + 10 = 28.
int CellCol(int q) {
  return 18 + 2 * (q % kRowCells);
}

// Writing the symbol also sets the normal colour, which removes the mark of the current question.
void PutSymbol(const Sheet& sheet, int q, char symbol) {
  PutCell(CellRow(sheet, q), CellCol(q), scheme.questionKeys, symbol);
}

void Mark(const Sheet& sheet, int q) {
  // Changes the colour alone, so an answer already in the cell stays visible.
  RecolourRun(RecolourMode::kReplace, CellRow(sheet, q), CellCol(q), scheme.questionMark, 1);
}

void Unmark(const Sheet& sheet, int q) {
  RecolourRun(RecolourMode::kReplace, CellRow(sheet, q), CellCol(q), scheme.questionKeys, 1);
}

std::string Format(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// In CP866 the small Russian letters lie in two separate blocks, hence the two offsets: 0x81
// becomes 0xA1, but 0x90 becomes 0xE0. Characters that are not capitals come back unchanged.
std::uint8_t FoldedCase(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
  if (c >= 0x80 && c <= 0x8F) return static_cast<std::uint8_t>(c + 0x20);  // А-П
  if (c >= 0x90 && c <= 0x9F) return static_cast<std::uint8_t>(c + 0x50);  // Р-Я
  if (c == 0xF0) return 0xF1;                                              // Ё
  return c;
}

// One key for both answers would make every answer yes; a letter in the other case is
// the same key.
bool SameAnswerKey(KeyCode a, KeyCode b) {
  std::uint8_t ca = pc::CharOf(a);
  // Keys without a character all give 0 and are compared by their full code; otherwise two
  // different function keys would count as the same.
  return a == b || (ca != 0 && FoldedCase(ca) == FoldedCase(pc::CharOf(b)));
}

// Asks for the key of one answer until a usable one is pressed, refusing the key already
// taken by the other answer (none: 0); false when the respondent confirmed stopping instead.
bool ChooseAnswerKey(std::string_view answer, KeyCode& chosen, KeyCode taken) {
  // Each refusal, and a declined stop, brings the notice up again. On false, chosen is left as it
  // was.
  for (;;) {
    KeyCode key =
        ShowNotice(15, "Выберите клавишу, которая будет соответствовать"_cp, answer, "ответу."_cp);
    if (key == pc::key::kEsc) {
      if (AskKey(15, kStopQuestion, "+-", '-') == '+') {
        return false;
      }
    } else if (key >= kFirstKeypadKey && key <= kLastKeypadKey) {
      PlaySignal(Signal::kChirp);
      ShowMessage(15, "Используйте клавиши основной клавиатуры !"_cp);
    } else if (taken != 0 && SameAnswerKey(key, taken)) {
      PlaySignal(Signal::kChirp);
    } else {
      chosen = key;
      return true;
    }
  }
}

// Every question as three lines; a Leary statement stands on the middle one.
bool LoadQuestionTexts(TestKind test, std::vector<QuestionLines>& texts) {
  if (test == TestKind::kLeary) {
    // Kept on the heap, since an array with a string for every statement would take a lot of
    // stack.
    auto statements = std::make_unique<LearyStatements>();
    if (!LoadLearyStatements(*statements)) {
      return false;
    }
    texts.resize(statements->size());
    for (std::size_t k = 0; k < statements->size(); ++k) {
      // The outer lines stay empty, and ShowQuestion skips them.
      texts[k][1] = std::move((*statements)[k]);
    }
    return true;
  }
  auto questions = std::make_unique<YampolskyQuestions>();
  if (!LoadYampolskyQuestions(*questions)) {
    return false;
  }
  // Moves the strings out; the loaded array is dropped right afterwards.
  texts.assign(std::make_move_iterator(questions->begin()),
               std::make_move_iterator(questions->end()));
  return true;
}

void DrawFixedParts(KeyCode yesKey, KeyCode noKey, AnswerSymbols symbols) {
  // The question box: its inside, rows 16-18 and columns 6-71, is what ShowQuestion clears and
  // fills.
  DrawDoubleFrame(15, 5, 19, 72, scheme.questionGrid);
  DrawDoubleFrame(20, 10, 23, 24, scheme.questionGrid);
  PutCell(21, 15, scheme.questionKeys, static_cast<char>(pc::CharOf(yesKey)));
  PutCell(21, 19, scheme.questionCounter, symbols.yes);
  PutText(22, 12, 0, scheme.questionKeys, "клавиша ДА"_cp);
  DrawDoubleFrame(20, 56, 23, 70, scheme.questionGrid);
  PutCell(21, 61, scheme.questionKeys, static_cast<char>(pc::CharOf(noKey)));
  PutCell(21, 65, scheme.questionCounter, symbols.no);
  PutText(22, 58, 0, scheme.questionKeys, "клавиша НЕТ"_cp);
  PutText(20, 34, 0, scheme.questionKeys, "Время (сек.)"_cp);
  ShowHint(Hint::kYesNoKeys);
}

void ShowQuestion(const Sheet& sheet, int q, const QuestionLines& text) {
  // The fixed width of three lets a shorter number wipe out a longer one when the respondent goes
  // back, as from 100 to 70.
  PutText(11, 5, 4, scheme.questionCounter, Format("%3u", static_cast<unsigned>(q + 1)));
  Mark(sheet, q);
  ClearRect(sheet.textTop, 6, sheet.textBottom, 71, scheme.questionCounter);
  bool focused = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!text[i].empty()) {
      PutText(16 + static_cast<int>(i), 7, 64, scheme.questionCounter, text[i]);
      // The focus goes to the first line that has text, which is row 17 for a Leary statement.
      if (!focused) pc::SetFocus(16 + static_cast<int>(i), 7);
      focused = true;
    }
  }
}

std::uint64_t ClockSecond() {
  return pc::MonotonicMs() / 1000;
}

// Adds a block to the bar every second until a key is waiting; returns the seconds shown.
unsigned RunTimer() {
  // Ticks fall on whole seconds of the clock, not on seconds since the question appeared. Started
  // at 12300 ms, the first tick comes at 13000, so a key at 13500 returns 1 after 1200 ms.
  // RunSheet measures the exact time itself.
  std::uint64_t second = ClockSecond();
  std::uint8_t colour = kFirstBarColour;
  int blocks = 0;
  unsigned elapsed = 0;
  PutText(kBarRow, kBarLeft, 0, kEmptyBarAttr, "████████████████"_cp);
  while (!pc::WaitKeyUntil((second + 1) * 1000)) {
    // The clock is read afresh, so a late wake-up adds one block and the next deadline still lies
    // ahead.
    second = ClockSecond();
    PutCell(kBarRow, kBarLeft + blocks, colour, kBlock);
    ++blocks;
    ++elapsed;
    PutText(22, 36, 6, scheme.questionCounter, Format("%6u", elapsed));
    if (blocks >= kBarBlocks) {
      PlaySignal(Signal::kChirp);
      // The next round starts at the left and paints over the full bar in another colour; the
      // white blocks show during the first round alone.
      blocks = 0;
      colour = colour == kLastBarColour ? kFirstBarColour : static_cast<std::uint8_t>(colour + 1);
    }
  }
  // The key is still waiting, and RunSheet takes it.
  return elapsed;
}

struct AnswerKeys {
  // 0 means not chosen yet, both here and in a resumed sheet.
  KeyCode yes = 0;
  KeyCode no = 0;
};

// The answer keys of a resumed sheet, and those it lacks chosen now, each recorded once
// chosen; false when the respondent stopped instead.
bool ChooseAnswerKeys(const SheetResume* resume, Journal* journal, AnswerKeys& keys) {
  if (resume != nullptr) {
    keys = {resume->yesKey, resume->noKey};
  }
  if (keys.yes == 0) {
    if (!ChooseAnswerKey("ДА"_cp, keys.yes, 0)) {
      return false;
    }
    // Recorded before the second key is asked for, so a stop between the two questions does not
    // lose the first choice.
    RecordKeys(journal, keys.yes, 0);
  }
  if (keys.no == 0) {
    if (!ChooseAnswerKey("НЕТ"_cp, keys.no, keys.yes)) {
      return false;
    }
    RecordKeys(journal, keys.yes, keys.no);
  }
  return true;
}

void ShowGivenAnswers(const Sheet& sheet, const char* answers, AnswerSymbols symbols) {
  // Characters other than + and - leave their cell empty.
  for (int q = 0; q < sheet.questions; ++q) {
    if (answers[q] == '+') {
      PutSymbol(sheet, q, symbols.yes);
    } else if (answers[q] == '-') {
      PutSymbol(sheet, q, symbols.no);
    }
  }
}

int FirstUnanswered(const char* answers, int count) {
  for (int q = 0; q < count; ++q) {
    if (answers[q] != '+' && answers[q] != '-') {
      return q;
    }
  }
  // The count itself, one past the last index, says that there is no gap.
  return count;
}

// A sheet on the screen with what its loop needs.
struct SheetRun {
  // The sheet, texts, answers, journal and times are borrowed from AnswerQuestions or its caller
  // and must last until RunSheet returns; times may be null.
  const Sheet& sheet;
  const std::vector<QuestionLines>& texts;
  AnswerKeys keys;
  AnswerSymbols symbols;
  // The caller's array, written in place as each answer is given.
  char* answers;
  Journal* journal;
  core::AnswerTimes* times;
};

// Enter: the sheet ends when every question is answered, or when the respondent chooses not to
// go on; otherwise the first gap is shown next.
bool FinishSheet(const SheetRun& run, int& next) {
  const int gap = FirstUnanswered(run.answers, run.sheet.questions);
  if (gap == run.sheet.questions) {
    return true;
  }
  ShowMessage(12, "Необходимо заполнить все поля бланка !"_cp);
  // Declining ends the sheet with its gaps, so kDone does not mean that all questions have an
  // answer.
  if (AskKey(12, "Продолжим ответы на вопросы (+/-) ?"_cp, "+-", '+') == '-') {
    return true;
  }
  next = gap;
  return false;
}

// Every pass draws the current question anew, even when it has not changed, so a refused key or a
// declined stop also restarts the timer.
AnswersEnd RunSheet(const SheetRun& run, int q) {
  for (;;) {
    ShowQuestion(run.sheet, q, run.texts[static_cast<std::size_t>(q)]);
    // Taken after drawing, so the time covers the current showing of the question and leaves out
    // any earlier one.
    const std::uint64_t shownAt = pc::MonotonicMs();
    const unsigned seconds = RunTimer();
    // Wipes the bar and the seconds, so the next question does not start with old figures.
    ClearRect(21, 32, 22, 50, scheme.questionGrid);
    const KeyCode key = pc::WaitKey();
    const auto ms = static_cast<std::uint32_t>(pc::MonotonicMs() - shownAt);
    const SheetStep step = StepSheet(q, run.sheet.questions, key, run.keys.yes, run.keys.no);
    int next = step.question;
    switch (step.action) {
      case SheetAction::kAnswer:
        // No Unmark is needed here, because PutSymbol resets the colour of the cell.
        PutSymbol(run.sheet, q, step.answer == '+' ? run.symbols.yes : run.symbols.no);
        run.answers[q] = step.answer;
        if (run.times != nullptr) {
          core::TimeAnswer(*run.times, q + 1, step.answer, ms);
        }
        RecordAnswer(run.journal, q + 1, step.answer, seconds, ms);
        break;
      case SheetAction::kMove:
        Unmark(run.sheet, q);
        break;
      case SheetAction::kStop:
        if (AskKey(12, kStopQuestion, "+-", '+') == '+') {
          return AnswersEnd::kInterrupted;
        }
        // The mark stays, as the same question is shown next.
        break;
      case SheetAction::kFinish:
        // Comes before FinishSheet, which may send the sheet to a gap elsewhere and would leave
        // two marked cells.
        Unmark(run.sheet, q);
        if (FinishSheet(run, next)) {
          return AnswersEnd::kDone;
        }
        break;
      case SheetAction::kRefused:
        PlaySignal(Signal::kChirp);
        break;
    }
    q = next;
  }
}

}  // namespace

// The answer keys are tested first and so win over any other meaning of the same key. An answer
// moves one question on, but on the last one it stays there, and the sheet then ends through Enter
// or Esc.
SheetStep StepSheet(int question, int count, KeyCode key, KeyCode yesKey, KeyCode noKey) {
  const int last = count - 1;
  if (key == yesKey || key == noKey) {
    return {SheetAction::kAnswer, question < last ? question + 1 : question,
            key == yesKey ? '+' : '-'};
  }
  switch (key) {
    case pc::key::kUp:
      // Up and Down move a whole grid row and stay put where there is none: Up from 35 gives 5,
      // from 20 it stays at 20.
      return {SheetAction::kMove, question >= kRowCells ? question - kRowCells : question};
    case pc::key::kLeft:
      return {SheetAction::kMove, question > 0 ? question - 1 : question};
    case pc::key::kDown:
      // With 40 questions, Down from 5 gives 35, while from 15 it would reach 45, past the last
      // index 39, and stays.
      return {SheetAction::kMove, question + kRowCells <= last ? question + kRowCells : question};
    case pc::key::kRight:
      return {SheetAction::kMove, question < last ? question + 1 : question};
    case pc::key::kEsc:
      return {SheetAction::kStop, question};
    case pc::key::kEnter:
      return {SheetAction::kFinish, question};
    default:
      return {SheetAction::kRefused, question};
  }
}

AnswersEnd AnswerQuestions(TestKind test, bool newBlank, char* answers, Journal* journal,
                           const SheetResume* resume, core::AnswerTimes* times) {
  const Sheet& sheet = SheetOf(test);
  if (newBlank) {
    // The array needs room for one character per question; no terminator is written.
    std::fill(answers, answers + sheet.questions, ' ');
  }
  const auto questions = static_cast<std::size_t>(sheet.questions);
  // Times that already have the right size are kept, so a resumed sheet goes on with them.
  // Otherwise they begin from the answers, which is why a new blank is filled with spaces first.
  if (times != nullptr && times->items.size() != questions) {
    core::BeginTimes(*times, questions, std::string_view(answers, questions));
  }
  for (int row = 0; row < kGridRows; ++row) {
    PutText(row, 1, 78, scheme.questionGrid, sheet.grid[static_cast<std::size_t>(row)]);
  }
  AnswerKeys keys;
  if (!ChooseAnswerKeys(resume, journal, keys)) {
    return AnswersEnd::kInterrupted;
  }
  // A damaged settings file may hold any byte here.
  AnswerSymbols symbols =
      kAnswerSymbols[settings.answerSymbols < kAnswerSymbols.size() ? settings.answerSymbols : 0];
  std::vector<QuestionLines> texts;
  if (!LoadQuestionTexts(test, texts)) {
    // A bank that could not be opened ends like a stop by the respondent; the loader has already
    // shown the message.
    return AnswersEnd::kInterrupted;
  }
  if (!newBlank) {
    // Has to follow the grid, which would otherwise be drawn over the symbols.
    ShowGivenAnswers(sheet, answers, symbols);
  }
  DrawFixedParts(keys.yes, keys.no, symbols);
  // A resumed position outside the sheet is moved to the nearest end, because it is used as an
  // index into the texts.
  const int first = resume != nullptr ? std::clamp(resume->question, 0, sheet.questions - 1) : 0;
  return RunSheet({sheet, texts, keys, symbols, answers, journal, times}, first);
}

}  // namespace zor
