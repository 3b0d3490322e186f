/*
 * Starts the program: it gathers the texts for the command line and passes control to the platform
 * layer with ZorMain as the body to run. The audit failure report is registered before that,
 * because the program ends inside the call and code after it could not be relied on.
 */
#include <cstdlib>

#include "core/journal/audit_log.h"
#include "platform/terminal/terminal.h"
#include "zor/shell/main_menu.h"

namespace {

constexpr char kHelp[] =
    "Система психологического тестирования: личностный опросник, диагностика\n"
    "межличностных отношений и цветовой тест, с базами бланков, результатами на\n"
    "экране и отчётами. Запускается в рабочей папке (её готовит psytests-folder);\n"
    "настройки zor.ini, базы бланков и отчёты хранятся в ней. С ключом --screen-reader\n"
    "(или PSY_SCREEN_READER=1) курсор стоит на выбранном: для дисплея Брайля и\n"
    "программы экранного доступа. Подробнее: man zor.\n";

}  // namespace

int main(int argc, char** argv) {
  const pc::ProgramTexts texts{"zor", "[--screen-reader] | --help | --version", kHelp, {}};
  // zor ends through std::exit, once the terminal is restored.
  std::atexit([] { core::TellAuditFailures("zor"); });
  return pc::RunProgram(argc, argv, texts, zor::ZorMain);
}
