#include "platform/terminal_printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/cp866.h"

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
  if (name.empty()) {
    return false;
  }
  for (std::string_view line : Lines(lpstatAccepting)) {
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

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Runs argv with `input` on its standard input; its output is kept in `output` when that is
// given and dropped otherwise (it must not reach the screen). Returns the exit status, or
// nothing when the program could not be run or was killed.
std::optional<int> Run(const std::vector<std::string>& argv, std::string_view input,
                       std::string* output, const std::vector<std::string>& extraEnv = {}) {
  int in[2];
  int out[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  if (output != nullptr && pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (output != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    bool replaced = false;
    for (const std::string& x : extraEnv) {
      replaced = replaced || StartsWith(entry, x.substr(0, x.find('=') + 1));
    }
    if (!replaced) {
      env.push_back(*e);
    }
  }
  for (const std::string& e : extraEnv) {
    env.push_back(const_cast<char*>(e.c_str()));
  }
  env.push_back(nullptr);

  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(in[0]);
  if (output != nullptr) {
    close(out[1]);
  }
  if (spawned != 0) {
    close(in[1]);
    if (output != nullptr) {
      close(out[0]);
    }
    return std::nullopt;
  }
  // A command that stops reading early must not end this program by SIGPIPE.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  bool written = WriteAll(in[1], input);
  close(in[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  if (output != nullptr) {
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buf, sizeof buf)) != 0) {
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        break;
      }
      output->append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  if (!WIFEXITED(status)) {
    return std::nullopt;
  }
  if (!written) {
    return std::optional<int>(WEXITSTATUS(status) == 0 ? 1 : WEXITSTATUS(status));
  }
  return WEXITSTATUS(status);
}

bool PathWritable(const std::string& path) {
  if (access(path.c_str(), W_OK) == 0) {
    return true;
  }
  if (errno != ENOENT) {
    return false;
  }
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
      int fd = open(target.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) {
        return false;
      }
      bool ok = WriteAll(fd, text);
      return close(fd) == 0 && ok;
    }
    case PrinterTarget::Kind::kCommand:
      return Run({"/bin/sh", "-c", target.target}, text, nullptr) == 0;
    case PrinterTarget::Kind::kSpooler:
      break;
  }
  return Run({"lp"}, text, nullptr) == 0;
}

}  // namespace pc::term
