/*
 * Shows red error windows, each with a green help page behind F1. The three public functions hand
 * their CP866 wording to ShowOperatorError, which opens the window, sounds the optional signal,
 * waits for one key and, on F1, lays the page from ShowHelp on top. Everything runs synchronously:
 * a call returns only after its windows are closed again and the screen under them is put back.
 */
#include "vt3/windows/operator_errors.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr std::uint8_t kErrorText = 0x4E;  // yellow on red
constexpr std::uint8_t kHelpText = 0x2E;   // yellow on green
constexpr std::uint8_t kHighlight = 0x0F;  // white on black
// Compared with the result of ReadUpperCode, which gives the scan code for a key without a
// character.
constexpr int kF1 = 59;

// The text is a view, so its storage must last until the window is closed.
struct Piece {
  std::string_view text;
  std::uint8_t attr;
};
using HelpLine = std::initializer_list<Piece>;

// The tones are timed by sleeping, so the caller is held for about half a second.
void Signal() {
  pc::ToneOn(400);
  pc::SleepMs(200);
  pc::ToneOn(200);
  pc::SleepMs(300);
  pc::ToneOff();
}

// The frame leaves 54 columns and 11 rows inside, so a page has ten rows for text above the
// <ENTER> mark in row 11.
void ShowHelp(std::initializer_list<HelpLine> lines) {
  OpenWindow(10, 7, 65, 19, " \"Экспресс\" помощь "_cp, 0x2E, 0x2F, true);
  pc::con::SetAttr(kHelpText);
  pc::con::ClrScr();
  int row = 1;
  for (const HelpLine& line : lines) {
    int column = 1;
    for (const Piece& p : line) {
      PutCellText(column, row, p.text, p.attr);
      // A CP866 character is one byte and fills one cell, so the byte count is also the step to
      // the next piece.
      column += static_cast<int>(p.text.size());
    }
    // A line without pieces still takes its row, which is how the pages get their blank lines.
    ++row;
  }
  PutCellText(47, 11, "<ENTER>", kHelpText);
  WaitKeyOrClick();
  CloseWindow();
}

void ShowOperatorError(std::string_view title, std::uint8_t titleAttr, std::string_view line,
                       bool signal, std::initializer_list<HelpLine> help) {
  PointerHide();
  OpenWindow(12, 19, 67, 21, title, titleAttr, 0x47, true);
  pc::con::SetAttr(kErrorText);
  pc::con::ClrScr();
  PutCellText(1, 1, line, kErrorText);
  if (signal) Signal();
  // The error window stays open under the help page, so the two close in the reverse of their
  // opening order.
  if (ReadUpperCode() == kF1) ShowHelp(help);
  CloseWindow();
  PointerShow();
}

}  // namespace

void ShowStepMissing() {
  ShowOperatorError(" Ошибка оператора "_cp, 0x47,
                    "     Не    выполнен   шаг   тестирования    !        "_cp, true,
                    {{},
                     {{"    Нельзя вывести результаты, если не было самого "_cp, kHelpText}},
                     {{"  тестирования. "_cp, kHelpText}},
                     {},
                     {{"    Укажите  режим  \""_cp, kHelpText},
                      {"Первичный опрос"_cp, kHighlight},
                      {"\".", kHelpText}}});
}

void ShowResultsNotSaved(bool inJournal) {
  ShowOperatorError(" Ошибка оператора "_cp, 0x47,
                    "   Результаты тестирования  никуда не выводились !"_cp, true,
                    {{},
                     {{"    Вы только что ответили на все вопросы теста, но"_cp, kHelpText}},
                     {{"  результаты тестирования  никуда  не  выводились и "_cp, kHelpText}},
                     {{inJournal ? "  пока  хранятся  только  в  журнале.  Это  запрещено."_cp
                                 : "  при этом режиме будут   потеряны.  Это  запрещено.  "_cp,
                       kHelpText}},
                     {{"      Выведите результаты на экран или печать. "_cp, kHelpText}}});
}

// The window has a single inner row of 54 cells and the lead text takes 32, so 22 characters of
// the name show in it and PutCellRun skips the rest.
void ShowFileMissing(std::string_view name) {
  std::string line;
  line += "      Файл  не  найден  :       "_cp;
  line += name;
  ShowOperatorError(" Ошибка выполнения "_cp, 0x4A, line, false,
                    {{},
                     {{"    На вашем диске не найден файл "_cp, kHelpText},
                      {name, kHighlight},
                      {", ", kHelpText}},
                     {{"  в котором записаны рекомендации  по интерпретации"_cp, kHelpText}},
                     {{"  полученных  результатов."_cp, kHelpText}},
                     {},
                     {{"      Посмотрите внимательнее на  соседних  дисках,"_cp, kHelpText}},
                     {{"  перепишите  его  в  рабочий  каталог  и запустите"_cp, kHelpText}},
                     {{"  снова эту программу."_cp, kHelpText}}});
}

}  // namespace vt3
