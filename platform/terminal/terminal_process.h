// The programs the terminal backend starts (the printer's commands and the spooler's): file
// descriptors that close themselves, a child that is always waited for, and one run of a
// program with its input given and its output and errors kept.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::term {

// An owned file descriptor, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes it now; false when close reports an error, since then written data may be lost.
  bool Close();

 private:
  int fd_ = -1;
};

// Both ends of a pipe, each closed on exec.
struct Pipe {
  Fd read;
  Fd write;
};
std::optional<Pipe> OpenPipe();

// Writes all of `data`, retrying when interrupted; false on an error or a closed reader.
bool WriteAll(int fd, std::string_view data);

// A started program, waited for when it goes out of scope if nobody waited before, so that
// no child is left behind on any path.
class Child {
 public:
  Child() = default;
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Wait(); }

  // Its exit status; nothing when it was killed, or was already waited for.
  std::optional<int> Wait();

 private:
  pid_t pid_ = -1;
};

// What a run of a program gives back.
struct RunResult {
  std::optional<int> status;  // nothing when the program could not be run or was killed
  std::string output;         // its standard output
  std::string errors;         // its standard error
};

// Runs argv (looked up on PATH) with `input` on its standard input. Its standard output and
// standard error are kept, never shown: they must not reach the screen. The entries of
// `extraEnv` ("NAME=value") replace those of the environment. A program that exits 0 without
// taking all of the input counts as exit status 1.
RunResult Run(const std::vector<std::string>& argv, std::string_view input,
              const std::vector<std::string>& extraEnv = {});

}  // namespace pc::term
