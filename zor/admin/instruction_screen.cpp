/*
 * Types a test's instruction on the screen character by character and, unless a key interrupts the
 * typing, then opens it in the text viewer. ShowInstruction picks a table row by test, opens the
 * bank from the folder in the settings, draws the frame and passes the lines to TypeLines.
 * TypeLines leaves the interrupting key in the queue, and ShowInstruction looks for that key to
 * choose between closing and viewing. The screen is saved before the frame is drawn and put back
 * at the end.
 */
#include "zor/admin/instruction_screen.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/banks/bank_format.h"
#include "core/banks/text_bank.h"
#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"
#include "zor/ui/text_viewer.h"

namespace zor {

namespace {

struct Instruction {
  std::string_view bank;
  // Names the member rather than its value, so the folder is read from the settings at the time of
  // the call.
  char (Settings::*folder)[kFolderBuffer];
  int text;
  bool clickPerCharacter;
  std::string_view openError;
};

// ShowInstruction indexes this table with the numeric value of TestKind, so the rows must stay in
// the order of that enum.
constexpr std::array<Instruction, 3> kInstructions = {{
    {"tyaques.mbt", &Settings::tyaTextPath, kYampolskyInstruction, false,
     "Ошибка при открытии файла (TYAQUES.MBT)."_cp},
    {"lyrques.mbt", &Settings::lyrTextPath, kLearyInstruction, false,
     "Ошибка при открытии файла (LYRQUES.MBT)."_cp},
    {"luscomm.mbt", &Settings::lusTextPath, kLuscherInstruction, true,
     "Ошибка при открытии файла (LUSCOMM.MBT)."_cp},
}};

constexpr std::string_view kTitle = "Прочтите и запомните !"_cp;
constexpr int kTypeDelayMs = 10;
constexpr int kTextTop = 2, kTextLeft = 2, kTextBottom = 21, kTextRight = 77;
constexpr int kDisplayWidth = 75;

// Types the lines from row 2 down, scrolling when they pass row 21, until a key comes in.
void TypeLines(const std::vector<std::string>& lines, bool click) {
  int row = kTextTop;
  for (const std::string& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      PutCell(row, kTextLeft + static_cast<int>(i), scheme.viewerText, line[i]);
      if (click) {
        PlaySignal(Signal::kClick);
      }
      pc::SleepMs(kTypeDelayMs);
      if (pc::KeyWaiting()) {
        return;
      }
    }
    // After row 21 the area moves up one line and row 21 is used again, so the typing never runs
    // onto the frame at row 22.
    if (++row == kTextBottom + 1) {
      ScrollUp(kTextTop, kTextLeft, kTextBottom, kTextRight, 1, scheme.viewerText);
      row = kTextBottom;
    }
  }
}

}  // namespace

void ShowInstruction(TestKind test) {
  const Instruction& of = kInstructions[static_cast<std::size_t>(test)];
  char* folder = settings.*of.folder;
  RemoveBlanks(folder);
  TextBank bank;
  // No separator is put between folder and file name; a folder that is set has to end with its
  // own.
  if (!OpenTextBank(bank, std::string(folder) + std::string(of.bank))) {
    ShowMessage(2, of.openError);
    return;
  }
  ReadIndexEntry(bank, of.text);

  SavedRect saved = SaveRect(0, 0, 24, 79);
  DrawDoubleFrame(kTextTop - 1, kTextLeft - 1, kTextBottom + 1, kTextRight + 1, scheme.viewerFrame);
  PutTitle(kTextTop - 1, kTextLeft - 1, kTextRight + 1, kTitle, scheme.viewerTitle);
  std::vector<std::string> lines = ReadText(bank, of.text, kInstructionChars, kInstructionLines);
  for (std::string& line : lines) {
    line.insert(0, 6, ' ');
    line.append(4, ' ');
  }

  PutText(24, 0, 80, scheme.hintLine,
          "            Если Вы уже знакомы с инструкцией, нажмите любую клавишу."_cp);
  pc::SetFocus(kTextTop, kTextLeft);
  TypeLines(lines, of.clickPerCharacter);
  // A key pressed while typing, or before an empty instruction, closes the screen.
  if (pc::KeyWaiting()) {
    // Takes the key out of the queue, or the next screen would receive it.
    pc::WaitKey();
  } else {
    PutText(24, 0, 80, scheme.hintLine,
            "     Для просмотра используйте клавиши:↑,↓,<PgUp>и<PgDn>. Закончить:<ESC>. "_cp);
    static constexpr pc::KeyCode kExit[] = {pc::key::kEsc};
    ViewText(kTextTop, kTextLeft, kTextBottom, kTextRight, lines, kDisplayWidth, kTitle, kExit);
  }
  lines.clear();
  CloseTextBank(bank);
  RestoreRect(std::move(saved), 0, 0, 24, 79);
}

}  // namespace zor
