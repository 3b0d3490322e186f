/*
 * Starts the program by handing Vt3Main to pc::RunProgram together with its name, usage line and
 * help texts. Audit failures are reported after the run, and the exit status remains that of
 * RunProgram.
 */
#include "core/journal/audit_log.h"
#include "platform/terminal/terminal.h"
#include "vt3/flow/command_line.h"
#include "vt3/flow/program.h"

int main(int argc, char** argv) {
  const pc::ProgramTexts texts{
      "vt3",
      "[--screen-reader] [/AUTO] [КАТАЛОГ/] | /HELP | --help | --version",
      vt3::KeysHelpText() +
          "   --screen-reader (или PSY_SCREEN_READER=1) - курсор стоит на выбранном:\n"
          "              для дисплея Брайля и программы экранного доступа\n",
      [] { return pc::RunOnTerminal(vt3::Vt3KeysHelp); },
  };
  const int status = pc::RunProgram(argc, argv, texts, [&] { return vt3::Vt3Main(argc, argv); });
  core::TellAuditFailures("vt3");
  return status;
}
