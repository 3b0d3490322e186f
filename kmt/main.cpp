/*
 * Passes the command line, the usage line, the help text and the test's entry point to the
 * platform's runner, whose return value becomes the exit status of the process.
 */
#include "kmt/self_test.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr char kHelp[] =
    "Тест-самооценка общительности: шестнадцать вопросов, на каждый ответ Y (да),\n"
    "N (нет) или S (иногда) и Enter; затем текст результата. Программа ничего не\n"
    "записывает. С ключом --screen-reader (или PSY_SCREEN_READER=1) курсор стоит на\n"
    "вопросе: для дисплея Брайля и программы экранного доступа. Подробнее: man kmt.\n";

}  // namespace

int main(int argc, char** argv) {
  const pc::ProgramTexts texts{"kmt", "[--screen-reader] | --help | --version", kHelp, {}};
  return pc::RunProgram(argc, argv, texts, kmt::KmtMain);
}
