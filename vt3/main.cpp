#include <optional>

#include "platform/program_info.h"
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
  if (std::optional<int> status = pc::AnswerDashOption(argc, argv, texts)) {
    return *status;
  }
  return pc::RunOnTerminal([&] { return vt3::Vt3Main(argc, argv); });
}
