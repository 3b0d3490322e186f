/*
 * Exercises descriptor ownership, child reaping and whole shell commands against the real kernel.
 * The helpers ask the kernel which descriptors are open and whether children remain, so a leak
 * shows whatever the wrappers report. The tests share one process, so a child left by one would
 * upset the next.
 */
#include "platform/terminal/terminal_process.h"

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

// The count takes in ".", ".." and the descriptor that opendir itself holds. This surplus is the
// same in each call, so only a comparison of two counts means anything.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (readdir(dir) != nullptr) {
    ++count;
  }
  closedir(dir);
  return count;
}

// With WNOHANG, waitpid gives 0 while a child still runs and a pid for one that has ended, which
// it also reaps; only ECHILD means none is left.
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
    // The emptied Fd has nothing to close and reports success; the number now belongs to `moved`
    // and must stay open.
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
    // _exit keeps the forked copy from running the test runner's exit handlers.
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
// nothing), and what it gives back.
struct RunCase {
  const char* command;
  std::string_view input;
  bool longInput;
  std::optional<int> status;
  const char* output;
  const char* errors;
};

// clang-format off
constexpr RunCase kRuns[] = {
    // command                           input  long   status        output  errors
    {"cat; exit 4",                       "abc", false, 4,            "abc",  ""},
    {"cat >/dev/null; echo oops >&2",     "x",   false, 0,            "",     "oops\n"},
    {"printf %s \"$LC_ALL\"",             "",    false, 0,            "C",    ""},
    {"kill -9 $$",                        "",    false, std::nullopt, "",     ""},
    {"exec 0<&-; exit 0",                 "",    true,  1,            "",     ""},
    {"exec 0<&-; exit 2",                 "",    true,  2,            "",     ""},
};
// clang-format on

TEST(TerminalProcess, ARunGivesTheStatusOutputAndErrorsAndLeavesNothingOpen) {
  // Differs from the LC_ALL=C given to Run, so the printf case yields "C" only if the override
  // reaches the command.
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  int before = OpenDescriptors();
  for (const RunCase& run : kRuns) {
    SCOPED_TRACE(run.command);
    // 1 << 20 is 1048576 bytes, more than a Linux pipe holds by default. With that input unread,
    // exit 0 is reported as 1, while exit 2 stays 2.
    std::string input = run.longInput ? std::string(1 << 20, 'x') : std::string(run.input);
    pc::term::RunResult result = pc::term::Run({"/bin/sh", "-c", run.command}, input, {"LC_ALL=C"});
    EXPECT_EQ(result.status, run.status);
    EXPECT_EQ(result.output, run.output);
    EXPECT_EQ(result.errors, run.errors);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(NoChildLeft());
  }
  EXPECT_EQ(pc::term::Run({"no-such-program-here"}, "x").status, std::nullopt);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(NoChildLeft());
  unsetenv("LC_ALL");
}

// A program that says much on both of its outputs before it reads its long input finishes:
// the pipes are served at once, none stalls the other.
TEST(TerminalProcess, MuchOutputBeforeTheInputIsReadDoesNotStall) {
  const std::string input(1 << 20, 'x');
  pc::term::RunResult result = pc::term::Run(
      {"/bin/sh", "-c",
       "head -c 300000 /dev/zero >&2; head -c 300000 /dev/zero; wc -c | tr -d ' ' >&2"},
      input);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output.size(), 300000u);
  // The count 1048576 has 7 digits and a newline, hence 8 bytes. The assertion stops the test
  // before substr could throw on a shorter string.
  ASSERT_EQ(result.errors.size(), 300000u + 8u);
  EXPECT_EQ(result.errors.substr(300000), "1048576\n");
}

}  // namespace
