#include "platform/terminal/terminal_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace pc::term {

Fd& Fd::operator=(Fd&& other) noexcept {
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
  return close(std::exchange(fd_, -1)) == 0;
}

std::optional<Pipe> OpenPipe() {
  int ends[2];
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
    if (n <= 0) {
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<int> Child::Wait() {
  if (pid_ < 0) {
    return std::nullopt;
  }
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
      replaced = replaced || entry.starts_with(std::string_view(x).substr(0, x.find('=') + 1));
    }
    if (!replaced) {
      env.push_back(*e);
    }
  }
  for (const std::string& e : extra) {
    env.push_back(const_cast<char*>(e.c_str()));
  }
  env.push_back(nullptr);
  return env;
}

// Starts argv with `in`, `out` and `err` as its standard input, output and error, its
// signals as a freshly started program has them.
std::optional<Child> Spawn(const std::vector<std::string>& argv, const Fd& in, const Fd& out,
                           const Fd& err, const std::vector<std::string>& extraEnv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.get(), 2);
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
  std::vector<char*> env = EnvironmentWith(extraEnv);

  pid_t pid = 0;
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

// Takes what `fd` has now into `into`; closes it at its end or on an error.
void TakeAvailable(Fd& fd, std::string& into) {
  char buf[4096];
  ssize_t n = read(fd.get(), buf, sizeof buf);
  if (n > 0) {
    into.append(buf, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    fd.Close();
  }
}

// Feeds `input` to `in` while gathering what `out` and `err` give, all at once, so that a
// program that writes much before it reads cannot stall on a full pipe. Returns whether all
// of the input was taken.
bool Exchange(Fd& in, std::string_view input, Fd& out, std::string& output, Fd& err,
              std::string& errors) {
  bool written = true;
  fcntl(in.get(), F_SETFL, O_NONBLOCK);
  if (input.empty()) {
    in.Close();
  }
  while (in.valid() || out.valid() || err.valid()) {
    // A closed end is -1, which poll passes over.
    pollfd fds[3] = {{in.get(), POLLOUT, 0}, {out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (fds[0].revents != 0) {
      ssize_t n = write(in.get(), input.data(), input.size());
      if (n > 0) {
        input.remove_prefix(static_cast<std::size_t>(n));
      } else if (errno != EINTR && errno != EAGAIN) {
        written = false;  // the program has stopped reading
      }
      if (input.empty() || !written) {
        in.Close();
      }
    }
    if (fds[1].revents != 0) {
      TakeAvailable(out, output);
    }
    if (fds[2].revents != 0) {
      TakeAvailable(err, errors);
    }
  }
  return written && input.empty();
}

}  // namespace

RunResult Run(const std::vector<std::string>& argv, std::string_view input,
              const std::vector<std::string>& extraEnv) {
  RunResult result;
  std::optional<Pipe> in = OpenPipe();
  std::optional<Pipe> out = OpenPipe();
  std::optional<Pipe> err = OpenPipe();
  if (!in || !out || !err) {
    return result;
  }
  std::optional<Child> child = Spawn(argv, in->read, out->write, err->write, extraEnv);
  // The child has its own copies of its ends; ours would keep the pipes from ever ending.
  in->read.Close();
  out->write.Close();
  err->write.Close();
  if (!child) {
    return result;
  }
  bool written = false;
  {
    SigpipeIgnored ignored;
    written = Exchange(in->write, input, out->read, result.output, err->read, result.errors);
  }
  result.status = child->Wait();
  if (result.status && !written && *result.status == 0) {
    result.status = 1;
  }
  return result;
}

}  // namespace pc::term
