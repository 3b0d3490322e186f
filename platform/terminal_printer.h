// The printer of the terminal backend: a report goes to the system's print spooler (`lp`)
// as UTF-8 text, or where the one environment variable PSY_PRINTER says:
//   PSY_PRINTER=/path     a device or file, opened for appending;
//   PSY_PRINTER=command   a command run by /bin/sh with the report on its standard input.
#pragma once

#include <string>
#include <string_view>

namespace pc::term {

struct PrinterTarget {
  enum class Kind { kSpooler, kPath, kCommand };
  Kind kind = Kind::kSpooler;
  std::string target;  // the path or the command
};

// Where reports go, from the value of PSY_PRINTER (nullptr or empty: the spooler).
PrinterTarget ChoosePrinter(const char* psyPrinter);

// A CP866 report as UTF-8 text for the spooler: CR LF and lone CR end lines as LF, form
// feeds and tabs stay, printer commands (ESC sequences) and other control codes (the
// end-of-file mark) go.
std::string PrintableText(std::string_view cp866);

// Whether `lpstat -d` and `lpstat -a` (in the C locale) name a default destination that
// accepts jobs.
bool SpoolerAccepts(std::string_view lpstatDefault, std::string_view lpstatAccepting);

// The program a shell command line starts (its first word).
std::string FirstWord(std::string_view command);
// Whether `program` is an executable file, by its path when it has a slash, otherwise
// searched for in the colon-separated `path`.
bool FoundOnPath(const std::string& program, const char* path);

// The backend's printer: whether the target can take a report now, and sending one.
bool PrinterReady(const PrinterTarget& target);
bool Print(const PrinterTarget& target, std::string_view cp866);

}  // namespace pc::term
