/*
 * Sends a report to a printer target and tells beforehand whether that target can take one.
 * ChoosePrinter turns a setting into a target, and PrinterReady and Print switch on its kind; in
 * both, the spooler case leaves the switch and is handled after it. PrinterReady looks without
 * printing: at file permissions, at PATH, or at what lpstat says, which SpoolerAccepts parses.
 * Print converts the CP866 report with PrintableText, then appends it to the path or feeds it to a
 * program through Run.
 */
#include "platform/terminal_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/cp866.h"
#include "platform/terminal_process.h"

namespace pc::term {

// The first byte decides: "/dev/lp0" is a path, "lpr -P x" a command, so a file has to be given by
// its absolute path.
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
    // Unsigned, since CP866 letters lie above 0x7F and as negative chars would fail the 0x20 test
    // below.
    auto b = static_cast<unsigned char>(cp866[i]);
    if (b == 0x1B) {
      // A printer command: ESC, its letter, and the column count of the margin commands.
      if (i + 1 < cp866.size() && (cp866[i + 1] == 'l' || cp866[i + 1] == 'Q')) {
        // ESC l and ESC Q lose three bytes: this step reaches the letter, the next one the count,
        // and the loop's own increment passes it. Other commands lose two. An ESC at the very end
        // takes i past the size, which ends the loop.
        ++i;
      }
      ++i;
    } else if (b == '\r') {
      if (i + 1 < cp866.size() && cp866[i + 1] == '\n') {
        // The LF is kept on the next pass, so "a\r\nb" gives one line end, not two.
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

// The lines are views into `text`, which must outlive them. "a\n\nb\n" gives "a", "" and "b", with
// no empty line after the last LF.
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

}  // namespace

bool SpoolerAccepts(std::string_view lpstatDefault, std::string_view lpstatAccepting) {
  constexpr std::string_view kDefault = "system default destination: ";
  std::string_view name;
  for (std::string_view line : Lines(lpstatDefault)) {
    if (StartsWith(line, kDefault)) {
      name = line.substr(kDefault.size());
    }
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) {
    name.remove_suffix(1);
  }
  // An empty name is a prefix of whatever line comes, so it must not reach the search below.
  if (name.empty()) {
    return false;
  }
  for (std::string_view line : Lines(lpstatAccepting)) {
    // The blank after the name keeps "lp" from matching the line of "lp2". The first line that
    // matches decides.
    if (StartsWith(line, name) && line.size() > name.size() && line[name.size()] == ' ') {
      return StartsWith(line.substr(name.size() + 1), "accepting requests");
    }
  }
  return false;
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
    // Directories carry the execute permission too, hence the test for a regular file.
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
    // An empty entry in PATH means the current directory: "/a::/b" tries /a, then ".", then /b.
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

bool PathWritable(const std::string& path) {
  if (access(path.c_str(), W_OK) == 0) {
    return true;
  }
  if (errno != ENOENT) {
    return false;
  }
  // A file that does not exist yet can still be printed to, since Print creates it; that takes
  // write and search permission on its directory.
  std::size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

bool PrinterReady(const PrinterTarget& target) {
  switch (target.kind) {
    case PrinterTarget::Kind::kPath:
      return PathWritable(target.target);
    case PrinterTarget::Kind::kCommand:
      return FoundOnPath(FirstWord(target.target), std::getenv("PATH"));
    case PrinterTarget::Kind::kSpooler:
      break;
  }
  std::string byDefault;
  std::string accepting;
  // SpoolerAccepts compares English words, so lpstat must not answer in the user's language.
  const std::vector<std::string> cLocale = {"LC_ALL=C"};
  if (Run({"lpstat", "-d"}, {}, &byDefault, cLocale) != 0) {
    return false;
  }
  if (Run({"lpstat", "-a"}, {}, &accepting, cLocale) != 0) {
    return false;
  }
  return SpoolerAccepts(byDefault, accepting);
}

bool Print(const PrinterTarget& target, std::string_view cp866) {
  std::string text = PrintableText(cp866);
  switch (target.kind) {
    case PrinterTarget::Kind::kPath: {
      Fd file(open(target.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
      if (!file.valid()) {
        return false;
      }
      bool ok = WriteAll(file.get(), text);
      // Close comes first so that it runs after a failed write too; its own error also fails the
      // print.
      return file.Close() && ok;
    }
    case PrinterTarget::Kind::kCommand:
      return Run({"/bin/sh", "-c", target.target}, text, nullptr) == 0;
    case PrinterTarget::Kind::kSpooler:
      break;
  }
  return Run({"lp"}, text, nullptr) == 0;
}

}  // namespace pc::term
