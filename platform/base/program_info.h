// What the programs say of themselves on the command line, outside their screens: the
// version and licence, the help and the usage. Arguments beginning with "--" are such
// requests, never data.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

enum class DashOption { kNone, kHelp, kVersion, kUnknown };

// The first argument beginning with "--" and what it asks for; kNone without one.
struct DashArgument {
  DashOption option = DashOption::kNone;
  std::string_view text;
};
DashArgument FindDashOption(int argc, char** argv);

// The option of the reader mode, for braille displays and screen readers.
inline constexpr std::string_view kReaderOption = "--screen-reader";
// Takes every `option` out of the arguments; returns whether there was one.
bool TakeOption(int& argc, char** argv, std::string_view option);

// The lines of --version: the name, the version and the licence (UTF-8).
std::string VersionText(std::string_view program);
// The version of the suite alone.
std::string_view SuiteVersion();

struct ProgramTexts {
  std::string_view name;
  std::string_view usage;  // the command line, after the name
  std::string help;        // the text of --help on standard output (UTF-8)
  // Where standard output is a terminal, --help runs this instead, when given.
  std::function<int()> helpOnTerminal;
};

// Answers the first "--" argument: --help and --version on standard output (status 0), any
// other with the usage on standard error (status 2). Returns nothing without such an
// argument: the program then starts as usual.
std::optional<int> AnswerDashOption(int argc, char** argv, const ProgramTexts& texts);

}  // namespace pc
