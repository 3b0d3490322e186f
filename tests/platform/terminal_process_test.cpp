#include "platform/terminal_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

using pc::term::Child;
using pc::term::Fd;

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}

int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (readdir(dir) != nullptr) {
    ++count;
  }
  closedir(dir);
  return count;
}

bool NoChildLeft() {
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(TerminalProcess, ADescriptorIsClosedOnceByItsLastOwner) {
  int raw = -1;
  {
    std::optional<pc::term::Pipe> pipe = pc::term::OpenPipe();
    ASSERT_TRUE(pipe.has_value());
    raw = pipe->read.get();
    Fd moved = std::move(pipe->read);
    EXPECT_FALSE(pipe->read.valid());
    EXPECT_TRUE(pipe->read.Close());
    EXPECT_TRUE(IsOpen(raw));
    EXPECT_NE(fcntl(raw, F_GETFD) & FD_CLOEXEC, 0);
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(TerminalProcess, AChildNobodyWaitedForIsWaitedForAtTheEndOfItsScope) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    _exit(0);
  }
  { Child child(pid); }
  EXPECT_TRUE(NoChildLeft());
  pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    _exit(5);
  }
  Child child(pid);
  EXPECT_EQ(child.Wait(), 5);
  EXPECT_EQ(child.Wait(), std::nullopt);
}

// Each run: the command, its input (a long one fills the pipe of a command that reads
// nothing), whether its output is kept, and what it gives back.
struct RunCase {
  const char* command;
  std::string_view input;
  bool longInput;
  bool keepOutput;
  std::optional<int> status;
  const char* output;
};

// clang-format off
constexpr RunCase kRuns[] = {
    // command                 input      long   kept   status        output
    {"cat; exit 4",             "abc",     false, true,  4,            "abc"},
    {"cat",                     "dropped", false, false, 0,            ""},
    {"printf %s \"$LC_ALL\"",   "",        false, true,  0,            "C"},
    {"kill -9 $$",              "",        false, true,  std::nullopt, ""},
    {"exec 0<&-; exit 0",       "",        true,  true,  1,            ""},
    {"exec 0<&-; exit 2",       "",        true,  false, 2,            ""},
};
// clang-format on

TEST(TerminalProcess, ARunGivesTheStatusAndOutputAndLeavesNothingOpen) {
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  int before = OpenDescriptors();
  for (const RunCase& run : kRuns) {
    SCOPED_TRACE(run.command);
    std::string output;
    std::string input = run.longInput ? std::string(1 << 20, 'x') : std::string(run.input);
    EXPECT_EQ(pc::term::Run({"/bin/sh", "-c", run.command}, input,
                            run.keepOutput ? &output : nullptr, {"LC_ALL=C"}),
              run.status);
    EXPECT_EQ(output, run.output);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(NoChildLeft());
  }
  EXPECT_EQ(pc::term::Run({"no-such-program-here"}, "x", nullptr), std::nullopt);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(NoChildLeft());
  unsetenv("LC_ALL");
}

}  // namespace
