// The programs the terminal backend starts (the printer's commands and the spooler's): file
// descriptors that close themselves, a child that is always waited for, and one run of a
// program with its input given and its output kept or dropped.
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
// Appends what `fd` gives up to its end (or a read error) to `out`.
void ReadAll(int fd, std::string& out);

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

// Runs argv (looked up on PATH) with `input` on its standard input; its output is kept in
// `output` when that is given and dropped otherwise (it must not reach the screen). The
// entries of `extraEnv` ("NAME=value") replace those of the environment. Returns the exit
// status, or nothing when the program could not be run or was killed; a program that exits 0
// without taking all of the input counts as exit status 1.
std::optional<int> Run(const std::vector<std::string>& argv, std::string_view input,
                       std::string* output, const std::vector<std::string>& extraEnv = {});

}  // namespace pc::term
