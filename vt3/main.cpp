/*
 * Hands the usage texts, the keys help and the main function to the platform's runner and returns
 * its result.
 */
#include "platform/terminal.h"
#include "vt3/command_line.h"
#include "vt3/program.h"

int main(int argc, char** argv) {
  const pc::ProgramTexts texts{
      "vt3",
      "[/AUTO] [КАТАЛОГ/] | /HELP | --help | --version",
      vt3::KeysHelpText(),
      [] { return pc::RunOnTerminal(vt3::Vt3KeysHelp); },
  };
  return pc::RunProgram(argc, argv, texts, [&] { return vt3::Vt3Main(argc, argv); });
}
