/*
 * Reads at most two program arguments into the run state and shows the key help. An argument is
 * either a key, which turns on the automatic mode, or a directory for the results, and both kinds
 * pass through TakeArgument. A help argument leads from there into ShowKeysHelp, which ends the
 * program, so nothing after that call runs.
 */
#include "vt3/command_line.h"

#include <string_view>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/platform.h"
#include "vt3/pointer.h"
#include "vt3/popup_window.h"
#include "vt3/texts.h"

namespace vt3 {

namespace {

constexpr std::uint8_t kYellow = 0x1E, kGrey = 0x17, kCredit = 0x1F;

// A key begins with "/"; an absolute path of this system does too, but has a second "/".
bool IsKey(std::string_view arg) {
  // The first character is read without a test, so the argument must not be empty; TakeArgument
  // sees to that. "/AUTO" is a key and "/data/" is a path because of its second slash, while
  // "/data" counts as a key.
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
  // Without this test the "h" of "/home/x" would open the help. "/?" and "/HELP" are keys, so they
  // still reach it.
  const bool absolutePath = !key && arg[0] == '/';
  if (!absolutePath && arg.size() > 1 && (arg[1] == '?' || arg[1] == 'H' || arg[1] == 'h')) {
    ShowKeysHelp();
  }
  return true;
}

void Line(std::string_view text, std::uint8_t attr) {
  pc::con::SetAttr(attr);
  pc::con::WriteLn(text);
}

// The last row of the help passes false for lineEnd, which leaves the cursor on that row instead
// of moving it below the text.
void Pair(std::string_view key, std::uint8_t keyAttr, std::string_view rest, std::uint8_t restAttr,
          bool lineEnd = true) {
  pc::con::SetAttr(keyAttr);
  pc::con::Write(key);
  pc::con::SetAttr(restAttr);
  if (lineEnd) {
    pc::con::WriteLn(rest);
  } else {
    pc::con::Write(rest);
  }
}

}  // namespace

void ParseCommandLine(int argc, char** argv, RunState& state) {
  // The fields are reset first, so a start without arguments leaves an empty directory and no
  // automatic mode.
  state.dataDir.clear();
  state.autoMode = false;
  state.autoStep = 0;
  // An empty first argument ends the reading, and the second is then not looked at. When both are
  // directories the second one replaces the first.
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
  Line(kCreditLines[0], kCredit);
  Line(kCreditLines[1], kCredit);
  Line({}, kCredit);
  Line("    Ключи в командой строке :"_cp, kYellow);
  Pair("   /AUTO", kGrey, "  - Режим однократного автоматического тестирования"_cp, kGrey);
  for (std::string_view text : {
           "              При этом  режиме  программа  сразу   запрашивает"_cp,
           "              ФИО респондента, выдает  краткую  инструкцию  по"_cp,
           "              работе   с    тестовой    системой,     проводит"_cp,
           "              тестирование,  записывает результаты в файл Базы"_cp,
           "              Данных и заканчивает работу. Это  очень  удобно,"_cp,
           "              если   респондент   должен  пройти  ряд  тестов;"_cp,
           "              в этом  случае  можно написать типовой командный"_cp,
           "              файл,  в котором перечислить имена нужных тестов"_cp,
           "              c этим ключом в командной строке."_cp,
       }) {
    Line(text, kYellow);
  }
  Line({}, kYellow);
  Pair("   <ИМЯ КАТАЛОГА>"_cp, kGrey, "   - При  указании  этого   параметра   можно"_cp, kYellow);
  Line("              записывать результаты  тестирования не в текущий"_cp, kYellow);
  Line("              каталог , а в  указанный  пользователем  (Запись"_cp, kYellow);
  Line("              всех результатов  тестирования  в  единый архив)"_cp, kYellow);
  Pair("   /HELP /?", kGrey, "    - Вывести этот текст"_cp, kYellow, false);
  WaitKeyOrClick();

  // The prompt is a second window over the help and appears after the first key or click, so
  // leaving takes two of them, and two windows have to be closed.
  OpenWindow(45, 23, 75, 25, {}, 0x70, 0x70, false);
  pc::con::SetAttr(0x70);
  pc::con::ClrScr();
  pc::con::Write(" Нажмите на любую клавишу .."_cp);
  WaitKeyOrClick();
  CloseWindow();
  CloseWindow();
  // The colour saved on entry is put back before the last clearing, so the screen is left in it.
  pc::con::SetAttr(attr);
  pc::con::ClrScr();
  pc::con::WriteLn();
  pc::Exit(0);
}

}  // namespace vt3
