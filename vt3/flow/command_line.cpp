/*
 * Reads at most two program arguments into the run state and holds the key help in one table.
 * ParseCommandLine passes each argument to TakeArgument, which sets the automatic mode or the data
 * directory and goes to the help when asked for it. ShowKeysHelp draws the table in a window and
 * ends the program, while KeysHelpText returns the same lines as UTF-8 text, so a change to the
 * table reaches both.
 */
#include "vt3/flow/command_line.h"

#include <string_view>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/flow/texts.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr std::uint8_t kYellow = 0x1E, kGrey = 0x17, kCredit = 0x1F;

// A key begins with "/"; an absolute path of this system does too, but has a second "/".
bool IsKey(std::string_view arg) {
  // The argument must not be empty, which TakeArgument checks first. "/AUTO" is a key, "/data/" is
  // a path because of its second slash, and "/data" counts as a key.
  return arg[0] == '/' && arg.find('/', 1) == std::string_view::npos;
}

// Returns false when the argument is empty, which ends the reading.
bool TakeArgument(std::string_view arg, RunState& state) {
  if (arg.empty()) return false;
  const bool key = IsKey(arg);
  if (key) {
    state.autoMode = true;
  } else {
    state.dataDir = std::string(arg);
  }
  // Keeps the "h" of a path such as "/home/x" from opening the help. "/?" and "/HELP" are keys and
  // are still tested.
  const bool absolutePath = !key && arg[0] == '/';
  if (!absolutePath && arg.size() > 1 && (arg[1] == '?' || arg[1] == 'H' || arg[1] == 'h')) {
    ShowKeysHelp();
  }
  return true;
}

// One line of the key help: a key in one colour and its text in another.
struct HelpLine {
  // Empty on lines that have only a text; keyAttr is then not used.
  std::string_view key;
  std::uint8_t keyAttr;
  std::string_view text;
  std::uint8_t textAttr;
};

// The order here is the order on the screen. The last entry is written without a line end, so a
// new line added at the end takes over that role by its place. Strings without _cp are plain
// ASCII, which is the same in CP866.
constexpr HelpLine kHelpLines[] = {
    {{}, kCredit, kCreditLines[0], kCredit},
    {{}, kCredit, kCreditLines[1], kCredit},
    {{}, kCredit, {}, kCredit},
    {{}, kYellow, "    Ключи в командной строке :"_cp, kYellow},
    {"   /AUTO", kGrey, "  - Режим однократного автоматического тестирования"_cp, kGrey},
    {{}, kYellow, "              При этом  режиме  программа  сразу   запрашивает"_cp, kYellow},
    {{}, kYellow, "              ФИО респондента, выдает  краткую  инструкцию  по"_cp, kYellow},
    {{}, kYellow, "              работе   с    тестовой    системой,     проводит"_cp, kYellow},
    {{}, kYellow, "              тестирование,  записывает результаты в файл Базы"_cp, kYellow},
    {{}, kYellow, "              Данных и заканчивает работу. Это  очень  удобно,"_cp, kYellow},
    {{}, kYellow, "              если   респондент   должен  пройти  ряд  тестов;"_cp, kYellow},
    {{}, kYellow, "              в этом  случае  можно написать типовой командный"_cp, kYellow},
    {{}, kYellow, "              файл,  в котором перечислить имена нужных тестов"_cp, kYellow},
    {{}, kYellow, "              с этим ключом в командной строке."_cp, kYellow},
    {{}, kYellow, {}, kYellow},
    {"   <ИМЯ КАТАЛОГА>"_cp, kGrey, "   - При  указании  этого   параметра   можно"_cp, kYellow},
    {{}, kYellow, "              записывать результаты  тестирования не в текущий"_cp, kYellow},
    {{}, kYellow, "              каталог , а в  указанный  пользователем  (Запись"_cp, kYellow},
    {{}, kYellow, "              всех результатов  тестирования  в  единый архив)"_cp, kYellow},
    {"   /HELP /?", kGrey, "    - Вывести этот текст"_cp, kYellow},
};

}  // namespace

void ParseCommandLine(int argc, char** argv, RunState& state) {
  // Reset before reading, so that a start without arguments leaves an empty directory and no
  // automatic mode.
  state.dataDir.clear();
  state.autoMode = false;
  state.autoStep = 0;
  // An empty first argument also keeps the second from being read. Of two directories the second
  // one stays.
  if (argc < 2 || !TakeArgument(argv[1], state)) return;
  if (argc < 3) return;
  TakeArgument(argv[2], state);
}

void ShowKeysHelp() {
  const std::uint8_t attr = pc::con::Attr();
  PutCellRun(1, 1, 1920, 0xB0, 0x0F);
  OpenWindow(5, 2, 70, 23, " \"Экспресс\"-подсказка "_cp, 0x1A, 0x17, true);
  pc::con::SetAttr(kCredit);
  pc::con::ClrScr();
  for (const HelpLine& line : kHelpLines) {
    if (!line.key.empty()) {
      pc::con::SetAttr(line.keyAttr);
      pc::con::Write(line.key);
    }
    pc::con::SetAttr(line.textAttr);
    // The last line keeps the cursor: a line end there would scroll the window.
    if (&line == &kHelpLines[std::size(kHelpLines) - 1]) {
      pc::con::Write(line.text);
    } else {
      pc::con::WriteLn(line.text);
    }
  }
  WaitKeyOrClick();

  // The prompt opens over the help after the first key or click. A second one is needed to leave,
  // and both windows are then closed.
  OpenWindow(45, 23, 75, 25, {}, 0x70, 0x70, false);
  pc::con::SetAttr(0x70);
  pc::con::ClrScr();
  pc::con::Write(" Нажмите на любую клавишу .."_cp);
  WaitKeyOrClick();
  CloseWindow();
  CloseWindow();
  // Puts back the colour saved on entry before the screen is cleared for the last time.
  pc::con::SetAttr(attr);
  pc::con::ClrScr();
  pc::con::WriteLn();
  pc::Exit(0);
}

std::string KeysHelpText() {
  std::string text;
  for (const HelpLine& line : kHelpLines) {
    // The table holds CP866 bytes, so both parts are converted back. The colours are dropped, and
    // a line without a key adds only its text.
    text += pc::ToUtf8(line.key);
    text += pc::ToUtf8(line.text);
    text += '\n';
  }
  return text;
}

}  // namespace vt3
