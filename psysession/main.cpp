/*
 * Starts the program: it hands the command line, the help texts and the session's main function to
 * RunProgram, whose result becomes the exit code.
 */
#include <cstdlib>

#include "core/journal/audit_log.h"
#include "platform/terminal/terminal.h"
#include "psysession/session_menu.h"

namespace {

constexpr char kHelp[] =
    "Регистр испытуемых рабочей папки (respondents.dbf): поиск по фамилии по мере\n"
    "набора, группы, занесение, исправление и удаление испытуемых, импорт списка\n"
    "класса из файла CSV; тестирование испытуемого батареей тестов из batteries.txt,\n"
    "прерванное тестирование продолжается при следующем запуске. Запускается в\n"
    "рабочей папке, установки (цвета, звук, папки баз данных) берёт из её zor.ini.\n"
    "С ключом --screen-reader (или PSY_SCREEN_READER=1) курсор стоит на\n"
    "выбранном: для дисплея Брайля и программы экранного доступа. Подробнее:\n"
    "man psysession.\n";

}  // namespace

int main(int argc, char** argv) {
  // Registered before anything else runs, so audit failures are told on a return from main and on
  // std::exit alike. A function for atexit cannot capture anything.
  std::atexit([] { core::TellAuditFailures("psysession"); });
  const pc::ProgramTexts texts{"psysession", "[--screen-reader] | --help | --version", kHelp, {}};
  return pc::RunProgram(argc, argv, texts, psysession::PsySessionMain);
}
