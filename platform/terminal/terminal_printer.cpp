#include "platform/terminal/terminal_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/terminal/terminal_process.h"

namespace pc::term {

PrinterTarget ChoosePrinter(const char* psyPrinter) {
  if (psyPrinter == nullptr || *psyPrinter == '\0') {
    return {};
  }
  if (psyPrinter[0] == '/') {
    return {PrinterTarget::Kind::kPath, psyPrinter};
  }
  return {PrinterTarget::Kind::kCommand, psyPrinter};
}

std::string PrintableText(std::string_view cp866) {
  std::string kept;
  kept.reserve(cp866.size());
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    auto b = static_cast<unsigned char>(cp866[i]);
    if (b == 0x1B) {
      // A printer command: ESC, its letter, and the column count of the margin commands.
      if (i + 1 < cp866.size() && (cp866[i + 1] == 'l' || cp866[i + 1] == 'Q')) {
        ++i;
      }
      ++i;
    } else if (b == '\r') {
      if (i + 1 < cp866.size() && cp866[i + 1] == '\n') {
        continue;
      }
      kept += '\n';
    } else if (b >= 0x20 || b == '\n' || b == '\f' || b == '\t') {
      kept += static_cast<char>(b);
    }
  }
  return ToUtf8(kept);
}

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The text with tabs as blanks and without blanks at either end.
std::string Trimmed(std::string_view text) {
  std::string kept(text);
  std::replace(kept.begin(), kept.end(), '\t', ' ');
  std::size_t first = kept.find_first_not_of(" \r");
  if (first == std::string::npos) {
    return {};
  }
  return kept.substr(first, kept.find_last_not_of(" \r") - first + 1);
}

// The first line of the text that holds more than blanks.
std::string FirstLine(std::string_view text) {
  for (std::string_view line : Lines(text)) {
    std::string kept = Trimmed(line);
    if (!kept.empty()) {
      return kept;
    }
  }
  return {};
}

// A line of lpstat about one destination, and the reason it gives on the line under it
// (which starts with a tab).
struct StateLine {
  bool found = false;
  std::string_view line;
  std::string_view reason;
};

StateLine FindState(const std::vector<std::string_view>& lines, std::string_view prefix) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (StartsWith(lines[i], prefix)) {
      bool under = i + 1 < lines.size() && StartsWith(lines[i + 1], "\t");
      return {true, lines[i], under ? lines[i + 1] : std::string_view()};
    }
  }
  return {};
}

// The state without its date, and the reason: "PDF not accepting requests since Thu ... -"
// over "Rejecting Jobs" gives "PDF not accepting requests: Rejecting Jobs".
std::string Refusal(const StateLine& state) {
  std::string text = Trimmed(state.line.substr(0, state.line.find(" since ")));
  std::string why = Trimmed(state.reason);
  return why.empty() ? text : text + ": " + why;
}

}  // namespace

PrinterAnswer SpoolerState(const std::optional<int>& status, std::string_view output,
                           std::string_view errors) {
  if (status != 0) {
    std::string why = FirstLine(errors);
    if (why.empty()) {
      why = status ? FirstLine(output) : "lpstat: cannot be run";
    }
    return {false, why};
  }
  const std::vector<std::string_view> lines = Lines(output);
  constexpr std::string_view kDefault = "system default destination: ";
  std::string name;
  for (std::string_view line : lines) {
    if (StartsWith(line, kDefault)) {
      name = Trimmed(line.substr(kDefault.size()));
    }
  }
  if (name.empty()) {
    return {false, FirstLine(output)};  // "no system default destination"
  }
  const std::string queue = name + " ";
  const StateLine accepting = FindState(lines, queue);
  if (!accepting.found) {
    return {false, name + ": no such destination"};
  }
  if (!StartsWith(accepting.line.substr(queue.size()), "accepting requests")) {
    return {false, Refusal(accepting)};
  }
  // A paused queue takes jobs and holds them: not ready either.
  const std::string printerOf = "printer " + queue;
  const StateLine printer = FindState(lines, printerOf);
  if (printer.found && StartsWith(printer.line.substr(printerOf.size()), "disabled")) {
    return {false, Refusal(printer)};
  }
  return {true, {}};
}

std::string FirstWord(std::string_view command) {
  std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return {};
  }
  std::size_t end = command.find_first_of(" \t;|&<>()", start);
  return std::string(command.substr(start, end == std::string_view::npos ? end : end - start));
}

bool FoundOnPath(const std::string& program, const char* path) {
  auto executable = [](const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
  };
  if (program.empty()) {
    return false;
  }
  if (program.find('/') != std::string::npos) {
    return executable(program);
  }
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t end = dirs.find(':');
    std::string_view dir = dirs.substr(0, end);
    if (executable((dir.empty() ? std::string(".") : std::string(dir)) + "/" + program)) {
      return true;
    }
    if (end == std::string_view::npos) {
      return false;
    }
    dirs.remove_prefix(end + 1);
  }
}

namespace {

// The path and what the system says of it: "/dev/usb/lp0: Permission denied".
PrinterAnswer PathTrouble(const std::string& path) {
  return {false, path + ": " + std::strerror(errno)};
}

PrinterAnswer PathWritable(const std::string& path) {
  if (access(path.c_str(), W_OK) == 0) {
    return {true, {}};
  }
  if (errno != ENOENT) {
    return PathTrouble(path);
  }
  std::size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  if (access(dir.c_str(), W_OK | X_OK) == 0) {
    return {true, {}};
  }
  return PathTrouble(dir);
}

// Whether a program's run went well, and what it said on its standard error when not.
PrinterAnswer Answer(const RunResult& run) {
  return {run.status == 0, run.status == 0 ? std::string() : FirstLine(run.errors)};
}

}  // namespace

PrinterAnswer PrinterReady(const PrinterTarget& target) {
  switch (target.kind) {
    case PrinterTarget::Kind::kPath:
      return PathWritable(target.target);
    case PrinterTarget::Kind::kCommand: {
      const std::string program = FirstWord(target.target);
      if (FoundOnPath(program, std::getenv("PATH"))) {
        return {true, {}};
      }
      return {false, program + ": not found"};
    }
    case PrinterTarget::Kind::kSpooler:
      break;
  }
  RunResult lpstat = Run({"lpstat", "-d", "-a", "-p"}, {}, {"LC_ALL=C"});
  return SpoolerState(lpstat.status, lpstat.output, lpstat.errors);
}

PrinterAnswer Print(const PrinterTarget& target, std::string_view cp866, std::string_view title) {
  std::string text = PrintableText(cp866);
  switch (target.kind) {
    case PrinterTarget::Kind::kPath: {
      // A printout made into a new file is a report on a respondent: the owner's alone.
      Fd file(open(target.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
      if (!file.valid() || !WriteAll(file.get(), text) || !file.Close()) {
        return PathTrouble(target.target);
      }
      return {true, {}};
    }
    case PrinterTarget::Kind::kCommand:
      // The title reaches the command as a variable, never as words of its command line.
      return Answer(
          Run({"/bin/sh", "-c", target.target}, text, {"PSY_JOB_TITLE=" + std::string(title)}));
    case PrinterTarget::Kind::kSpooler:
      break;
  }
  // The title is one argument of its own: whatever a name holds, it stays a title.
  std::vector<std::string> lp = {"lp"};
  if (!title.empty()) {
    lp.insert(lp.end(), {"-t", std::string(title)});
  }
  return Answer(Run(lp, text, {"LC_ALL=C"}));
}

}  // namespace pc::term
