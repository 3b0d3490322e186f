/*
 * Runs one program from start to end, feeding it input and optionally collecting its output. Run
 * opens the pipes, has Spawn start the child on their ends, closes its own copies of those ends,
 * writes the input, reads the output and then waits. Fd and Child own the descriptors and the
 * process, so an early return closes and reaps what was opened so far. System calls that a signal
 * interrupts are retried in WriteAll, ReadAll and Child::Wait.
 */
#include "platform/terminal_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace pc::term {

Fd& Fd::operator=(Fd&& other) noexcept {
  // Without this test a self-assignment would close the descriptor and lose it.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool Fd::Close() {
  if (fd_ < 0) {
    return true;
  }
  // The member becomes -1 before the close, even one that fails, so a later Close or the
  // destructor cannot close a number the system has since given to another file.
  return close(std::exchange(fd_, -1)) == 0;
}

std::optional<Pipe> OpenPipe() {
  int ends[2];
  // The flag keeps these ends out of started programs; the copies that Spawn makes with dup2 do
  // not carry it.
  if (pipe2(ends, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  return Pipe{Fd(ends[0]), Fd(ends[1])};
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A write may take part of the data, and the loop goes on with the rest. A result of 0 counts
    // as failure, or the loop might not end.
    if (n <= 0) {
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void ReadAll(int fd, std::string& out) {
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

std::optional<int> Child::Wait() {
  if (pid_ < 0) {
    return std::nullopt;
  }
  // Cleared before waiting, so the destructor does not wait again for a pid that may by then
  // belong to another process.
  pid_t pid = std::exchange(pid_, -1);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  if (!WIFEXITED(status)) {
    return std::nullopt;
  }
  return WEXITSTATUS(status);
}

namespace {

// This program's environment with the entries of `extra` in place of those of the same names.
std::vector<char*> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    bool replaced = false;
    for (const std::string& x : extra) {
      // The prefix includes the "=": "LC_ALL=C" replaces "LC_ALL=ru" but not "LC_ALLOW=1". An
      // entry of `extra` must have its "=", since an empty prefix would match the whole
      // environment.
      replaced = replaced || entry.starts_with(std::string_view(x).substr(0, x.find('=') + 1));
    }
    if (!replaced) {
      env.push_back(*e);
    }
  }
  for (const std::string& e : extra) {
    // The vector points into `extra`, which must stay alive and unchanged while it is used.
    env.push_back(const_cast<char*>(e.c_str()));
  }
  env.push_back(nullptr);
  return env;
}

// Starts argv with `in` as its standard input and `out` as its standard output (/dev/null
// when there is none), its signals as a freshly started program has them.
std::optional<Child> Spawn(const std::vector<std::string>& argv, const Fd& in, const Fd* out,
                           const std::vector<std::string>& extraEnv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.get(), 0);
  if (out != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, out->get(), 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, and so does a blocked one stay blocked; the
  // default action and the empty mask undo both for the child. They take effect through the two
  // flags set below.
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
  std::vector<char*> env = EnvironmentWith(extraEnv);

  pid_t pid = 0;
  // The error comes back as the result, not in errno. The argument and environment strings need to
  // live until this call returns.
  int spawned = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) {
    return std::nullopt;
  }
  return Child(pid);
}

// While it lives, a write to a pipe nobody reads fails with EPIPE instead of ending this
// program by SIGPIPE (a command may stop reading early).
struct SigpipeIgnored {
  struct sigaction previous {};
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
  }
  ~SigpipeIgnored() { sigaction(SIGPIPE, &previous, nullptr); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;
};

}  // namespace

std::optional<int> Run(const std::vector<std::string>& argv, std::string_view input,
                       std::string* output, const std::vector<std::string>& extraEnv) {
  std::optional<Pipe> in = OpenPipe();
  if (!in) {
    return std::nullopt;
  }
  std::optional<Pipe> out;
  if (output != nullptr && !(out = OpenPipe())) {
    return std::nullopt;
  }
  std::optional<Child> child = Spawn(argv, in->read, out ? &out->write : nullptr, extraEnv);
  // The child has its own copies of its ends; ours would keep the pipes from ever ending.
  in->read.Close();
  if (out) {
    out->write.Close();
  }
  if (!child) {
    return std::nullopt;
  }
  // The input is written in full and its pipe closed before output is read; the printer code gives
  // input or keeps output, not both in one run.
  bool written = false;
  {
    SigpipeIgnored ignored;
    written = WriteAll(in->write.get(), input);
    in->write.Close();
  }
  // Reading comes before waiting: a child that fills the pipe would block and not exit until
  // somebody reads.
  if (out) {
    ReadAll(out->read.get(), *output);
  }
  std::optional<int> status = child->Wait();
  if (status && !written) {
    // A failed write must not pass for success, so 0 becomes 1, while a status such as 3 stays.
    return *status == 0 ? 1 : *status;
  }
  return status;
}

}  // namespace pc::term
