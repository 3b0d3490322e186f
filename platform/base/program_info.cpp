/*
 * Answers the "--" arguments of a program and builds the texts they ask for. AnswerDashOption acts
 * on what FindDashOption returns and prints through Put, which converts the text for the locale.
 * FindDashOption treats all but --help and --version as unknown, so an option such as
 * kReaderOption has to be taken out with TakeOption first.
 */
#include "platform/base/program_info.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/base/locale_charset.h"

namespace pc {

DashArgument FindDashOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--")) {
      DashOption option = arg == "--help"      ? DashOption::kHelp
                          : arg == "--version" ? DashOption::kVersion
                                               : DashOption::kUnknown;
      // The text is a view into argv, so it lasts only as long as that string.
      return {option, arg};
    }
  }
  return {};
}

bool TakeOption(int& argc, char** argv, std::string_view option) {
  // The kept arguments move forward in their order, and argv[0] is left out of the search, so argc
  // must be at least 1. With prog, --x, a and the option --x, argc goes from 3 to 2 and argv[2]
  // becomes null.
  char** kept =
      std::remove_if(argv + 1, argv + argc, [&](const char* arg) { return arg == option; });
  const bool found = kept != argv + argc;
  argc = static_cast<int>(kept - argv);
  argv[argc] = nullptr;
  return found;
}

std::string_view SuiteVersion() {
  return PSY_VERSION;
}

std::string VersionText(std::string_view program) {
  // The version of the whole suite, from the build.
  return std::string(program) + " " PSY_VERSION +
         "\n"
         "Лицензия GPL-3.0-or-later: GNU GPL версии 3 или любой более поздней "
         "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
         "Это свободная программа: её можно изменять и распространять.\n"
         "Гарантий нет в той мере, в какой это допускает закон.\n";
}

namespace {

void Put(std::FILE* stream, std::string_view utf8) {
  std::string text = ForLocale(utf8);
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

std::optional<int> AnswerDashOption(int argc, char** argv, const ProgramTexts& texts) {
  DashArgument found = FindDashOption(argc, argv);
  std::string usage =
      "Использование: " + std::string(texts.name) + " " + std::string(texts.usage) + "\n";
  switch (found.option) {
    case DashOption::kNone:
      return std::nullopt;
    case DashOption::kHelp:
      if (texts.helpOnTerminal && isatty(STDOUT_FILENO) == 1) {
        return texts.helpOnTerminal();
      }
      Put(stdout, usage + texts.help);
      break;
    case DashOption::kVersion:
      Put(stdout, VersionText(texts.name));
      break;
    case DashOption::kUnknown:
      Put(stderr,
          std::string(texts.name) + ": неизвестный ключ " + std::string(found.text) + "\n" + usage);
      return 2;
  }
  // Output is buffered, so a write error may show only at the flush; it turns the status into 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace pc
