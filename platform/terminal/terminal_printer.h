// The printer of the terminal backend: a report goes to the system's print spooler (`lp`)
// as UTF-8 text, or where the one environment variable PSY_PRINTER says:
//   PSY_PRINTER=/path     a device or file, opened for appending;
//   PSY_PRINTER=command   a command run by /bin/sh with the report on its standard input
//                         and the job's title in PSY_JOB_TITLE.
// Whatever the spooler or the command says is kept, never shown on the terminal: a refusal
// comes back as one line for the program's message window.
#pragma once

#include <optional>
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

// What the printer answered: whether it can take a report (or took it), and when not why,
// in its own words: one line of UTF-8, empty when it gave none.
struct PrinterAnswer {
  bool ok = false;
  std::string reason;
  friend bool operator==(const PrinterAnswer&, const PrinterAnswer&) = default;
};

// The answer of `lpstat -d -a -p` (in the C locale): ready when it names a default
// destination that accepts jobs and is enabled. Not ready, the reason is what lpstat says:
// its error, that there is no default, or the state of the default destination with the
// reason given for it ("printer PDF disabled: Paused").
PrinterAnswer SpoolerState(const std::optional<int>& status, std::string_view output,
                           std::string_view errors);

// The program a shell command line starts (its first word).
std::string FirstWord(std::string_view command);
// Whether `program` is an executable file, by its path when it has a slash, otherwise
// searched for in the colon-separated `path`.
bool FoundOnPath(const std::string& program, const char* path);

// The backend's printer: whether the target can take a report now, and sending one titled
// `title` (UTF-8: the respondent, the test and the date).
PrinterAnswer PrinterReady(const PrinterTarget& target);
PrinterAnswer Print(const PrinterTarget& target, std::string_view cp866, std::string_view title);

}  // namespace pc::term
