// The terminal backend. Output is our own diffing painter (terminal_screen.h) on the
// description terminfo gives; input is read raw from /dev/tty and decoded by our own tables
// (terminal_keys.h), so every TERM gets the same keys.
//
// Decisions worth knowing:
// - The terminal is spoken to in UTF-8 whatever the locale, unless the locale names another
//   character set, which is refused with a message and status 1.
// - No alternate screen: as on the PC, the last screen stays above the shell prompt.
// - A terminal larger than 80x25 shows the screen in its middle, blank around it, unless
//   PSY_SCREEN_PLACE=top-left keeps it in the top left corner; the pointer and the cursor
//   are placed with it.
// - While the terminal is smaller than 80x25 a notice is shown and keys are not passed on:
//   the program cannot be seen, so nothing is answered blind.
// - The pointer is present where the terminal is expected to report it (xterm, tmux and
//   screen descriptions); reporting is switched on when a program first shows the pointer
//   and stays on until the end, so terminals keep their own text selection for programs
//   that never use a pointer.
// - A terminal has no tone generator: a tone starting after at least 250 ms of silence rings
//   the bell once, so a melody or a scale is heard as one signal.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/locale_charset.h"
#include "platform/machine/backend.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_printer.h"
#include "platform/terminal/terminal_screen.h"

namespace pc {

namespace {

constexpr char kMouseOn[] = "\x1B[?1000h\x1B[?1002h\x1B[?1006h";
constexpr char kMouseOff[] = "\x1B[?1006l\x1B[?1002l\x1B[?1000l";
constexpr std::uint64_t kBellSilenceMs = 250;

// What a signal handler needs to give the terminal back after a crash: all of it is set
// before the terminal is changed, and used with async-signal-safe calls only.
struct Emergency {
  int fd = -1;
  termios saved{};
  char bytes[128] = {};
  std::size_t length = 0;
  int savedStderr = -1;
  int keptStderr = -1;
};
Emergency g_emergency;
volatile std::sig_atomic_t g_emergencyArmed = 0;
int g_signalPipe[2] = {-1, -1};

void EmergencyRestore() {
  if (g_emergencyArmed == 0) {
    return;
  }
  g_emergencyArmed = 0;
  ssize_t ignored = write(g_emergency.fd, g_emergency.bytes, g_emergency.length);
  tcsetattr(g_emergency.fd, TCSANOW, &g_emergency.saved);
  if (g_emergency.savedStderr >= 0) {
    dup2(g_emergency.savedStderr, 2);
    char buf[512];
    ssize_t n = 0;
    lseek(g_emergency.keptStderr, 0, SEEK_SET);
    while ((n = read(g_emergency.keptStderr, buf, sizeof buf)) > 0) {
      ignored = write(2, buf, n);
    }
  }
  (void)ignored;
}

void OnCrash(int sig) {
  EmergencyRestore();
  // SA_RESETHAND has put back the default action: the signal ends the program on return.
  raise(sig);
}

void OnSignal(int sig) {
  int savedErrno = errno;
  auto b = static_cast<unsigned char>(sig);
  ssize_t ignored = write(g_signalPipe[1], &b, 1);
  (void)ignored;
  errno = savedErrno;
}

constexpr int kLoopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* ProgramName() {
  return program_invocation_short_name;
}

class TerminalBackend final : public Backend {
 public:
  bool Start();
  // Gives the terminal back; `keepScreen`: the program ended, its last screen stays.
  void Restore(bool keepScreen);

  void Present(const Screen& screen) override;
  void Wait(const Screen& screen, std::uint64_t deadlineMs, InputSink& sink) override;
  void Poll(InputSink& sink) override;
  std::uint64_t MonotonicMs() override;
  std::int64_t CalendarSeconds() override;
  void Tone(int hz) override;
  void Bell() override;
  int Colours() override { return painter_.caps.colours; }
  bool PointerPresent() override { return painter_.caps.mouse; }
  void ShowPointer(bool visible) override;
  bool PrinterReady(std::string& why) override;
  bool Print(std::string_view cp866, std::string_view title, std::string& why) override;
  [[noreturn]] void Exit(int status) override;

 private:
  void Write(std::string_view bytes);
  // Bytes that put the cursor at the start of the line under the screen.
  std::string BelowScreen() const;
  void MakeRaw();
  void TakeSize();
  void Repaint();
  void HandleSignals();
  [[noreturn]] void Die(int sig);
  void Suspend();
  void ReadInput();
  bool Deliver(InputSink& sink);
  void DrainInput();
  void RestoreStderr();

  int in_ = -1;   // non-blocking, for reading
  int out_ = -1;  // blocking, for writing
  termios saved_{};
  bool rawSet_ = false;
  bool started_ = false;
  bool mouseOn_ = false;
  bool hungUp_ = false;
  bool tooSmall_ = false;
  int cols_ = kCols;
  int rows_ = kRows;
  int tmpErr_ = -1;
  int savedErr_ = -1;
  std::vector<struct sigaction> oldLoop_ = std::vector<struct sigaction>(std::size(kLoopSignals));
  std::vector<struct sigaction> oldCrash_ = std::vector<struct sigaction>(std::size(kCrashSignals));
  bool handlersSet_ = false;
  term::Placement placement_ = term::Placement::kCentred;
  term::Painter painter_;
  term::KeyDecoder decoder_;
  std::vector<term::Input> inputs_;
  std::string buffer_;
  bool toneOn_ = false;
  std::uint64_t silentSinceMs_ = 0;
};

// A file without a name, for what stderr says while the screen is drawn.
int OpenScratchFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir != nullptr && *dir == '/' ? dir : "/tmp";
  int fd = open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    return fd;
  }
  std::string name = base + "/stderr-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    unlink(name.c_str());
  }
  return fd;
}

// The refusal is written in the locale's own set, so that it can be read where it is given;
// the English line is ASCII, readable in every set.
bool LocaleFitsUtf8() {
  std::string codeset = LocaleCodeset();
  if (TakenAsUtf8(codeset)) {
    return true;
  }
  std::string russian = std::string(ProgramName()) + ": в локали задана кодировка " + codeset +
                        ", а программе нужен терминал UTF-8 (например, LANG=ru_RU.UTF-8 или "
                        "C.UTF-8)\n";
  if (std::optional<std::string> shown = InCodeset(russian, codeset)) {
    std::fputs(shown->c_str(), stderr);
  }
  std::fprintf(stderr,
               "%s: the locale's character set is %s; this program needs a UTF-8 terminal "
               "(for example LANG=ru_RU.UTF-8 or C.UTF-8)\n",
               ProgramName(), codeset.c_str());
  return false;
}

bool TerminalBackend::Start() {
  if (!LocaleFitsUtf8()) {
    return false;
  }
  in_ = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  out_ = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (in_ < 0 || out_ < 0 || tcgetattr(out_, &saved_) != 0) {
    std::fprintf(stderr, "%s: нет терминала (/dev/tty): %s\n", ProgramName(), std::strerror(errno));
    for (int fd : {in_, out_}) {
      if (fd >= 0) {
        close(fd);
      }
    }
    in_ = out_ = -1;
    return false;
  }
  started_ = true;
  painter_.caps = term::LoadCaps(out_);
  placement_ = term::PlacementFromEnvironment();

  std::string emergency =
      std::string(kMouseOff) + "\x1B[0m" + term::CursorGivenBack(painter_.caps) + "\r\n";
  if (emergency.size() > sizeof g_emergency.bytes) {
    emergency = std::string(kMouseOff) + "\r\n";
  }
  std::memcpy(g_emergency.bytes, emergency.data(), emergency.size());
  g_emergency.length = emergency.size();
  g_emergency.fd = out_;
  g_emergency.saved = saved_;

  if (pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), std::strerror(errno));
    return false;
  }
  struct sigaction loop {};
  loop.sa_handler = OnSignal;
  loop.sa_flags = SA_RESTART;
  sigemptyset(&loop.sa_mask);
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  crash.sa_flags = SA_RESETHAND;
  sigemptyset(&crash.sa_mask);
  for (std::size_t i = 0; i < std::size(kLoopSignals); ++i) {
    sigaction(kLoopSignals[i], &loop, &oldLoop_[i]);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &crash, &oldCrash_[i]);
  }
  handlersSet_ = true;

  // Whatever the program or a library says on stderr would land in the middle of the
  // screen; it is kept aside and shown after the terminal is given back.
  if (isatty(2)) {
    tmpErr_ = OpenScratchFile();
    if (tmpErr_ >= 0) {
      savedErr_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
      if (savedErr_ >= 0 && dup2(tmpErr_, 2) >= 0) {
        g_emergency.savedStderr = savedErr_;
        g_emergency.keptStderr = tmpErr_;
      } else {
        close(tmpErr_);
        tmpErr_ = -1;
      }
    }
  }

  g_emergencyArmed = 1;
  MakeRaw();
  TakeSize();
  Repaint();
  return true;
}

void TerminalBackend::MakeRaw() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawSet_ = tcsetattr(out_, TCSANOW, &raw) == 0;
}

void TerminalBackend::TakeSize() {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
  tooSmall_ = cols_ < kCols || rows_ < kRows;
  painter_.Place(cols_, rows_, placement_);
  decoder_.top = painter_.top;
  decoder_.left = painter_.left;
}

// Clears the terminal and draws everything again (at start, after a resize or a stop).
void TerminalBackend::Repaint() {
  painter_.Invalidate();
  if (tooSmall_) {
    Write(term::TooSmallNotice(cols_, rows_));
    return;
  }
  Write("\x1B[0m\x1B[H\x1B[2J");
  Present(ShownScreen());
}

std::string TerminalBackend::BelowScreen() const {
  return "\x1B[" + std::to_string(painter_.top + kRows) + "H\r\n";
}

void TerminalBackend::Write(std::string_view bytes) {
  while (!bytes.empty() && !hungUp_) {
    ssize_t n = write(out_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      hungUp_ = true;  // the terminal is gone; the loop ends the program
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TerminalBackend::Present(const Screen& screen) {
  if (tooSmall_) {
    return;
  }
  buffer_.clear();
  painter_.Paint(screen, buffer_);
  Write(buffer_);
}

void TerminalBackend::ReadInput() {
  char buf[4096];
  while (true) {
    ssize_t n = read(in_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), MonotonicMs(), inputs_);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      hungUp_ = true;
    }
    break;
  }
  // Keys typed while the screen cannot be seen are not answered blind. They are dropped
  // before a pending resize is looked at, so that keys typed before it count as unseen.
  if (tooSmall_) {
    inputs_.clear();
  }
}

bool TerminalBackend::Deliver(InputSink& sink) {
  if (tooSmall_) {
    inputs_.clear();
  }
  bool any = !inputs_.empty();
  for (const term::Input& in : inputs_) {
    if (in.isKey) {
      sink.Key(in.key);
    } else {
      sink.Pointer(in.pointer);
    }
  }
  inputs_.clear();
  return any;
}

void TerminalBackend::HandleSignals() {
  unsigned char sigs[64];
  ssize_t n = 0;
  while ((n = read(g_signalPipe[0], sigs, sizeof sigs)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (sigs[i]) {
        case SIGINT:
        case SIGTERM:
        case SIGHUP:
        case SIGQUIT:
          Die(sigs[i]);
        case SIGTSTP:
          Suspend();
          break;
        case SIGCONT:
          MakeRaw();
          TakeSize();
          Repaint();
          break;
        case SIGWINCH:
          TakeSize();
          Repaint();
          break;
        default:
          break;
      }
    }
  }
  if (hungUp_) {
    Die(SIGHUP);
  }
}

// Ends the program as the signal would, with the terminal given back first.
void TerminalBackend::Die(int sig) {
  Restore(false);
  signal(sig, SIG_DFL);
  raise(sig);
  std::_Exit(128 + sig);
}

// A stop from outside (Ctrl+Z is a key here): the terminal is given back while stopped.
void TerminalBackend::Suspend() {
  Write(std::string(kMouseOff) + "\x1B[0m" + term::CursorGivenBack(painter_.caps));
  Write(BelowScreen());
  tcsetattr(out_, TCSANOW, &saved_);
  raise(SIGSTOP);
  // Going on: SIGCONT repaints and sets the raw mode again.
  if (mouseOn_) {
    Write(kMouseOn);
  }
}

void TerminalBackend::Wait(const Screen& screen, std::uint64_t deadlineMs, InputSink& sink) {
  Present(screen);
  while (true) {
    ReadInput();
    HandleSignals();
    std::uint64_t now = MonotonicMs();
    decoder_.Expire(now, inputs_);
    if (Deliver(sink)) {
      return;
    }
    if (hungUp_) {
      Die(SIGHUP);
    }
    if (now >= deadlineMs) {
      return;
    }
    std::uint64_t until = std::min(deadlineMs, decoder_.Deadline());
    int timeout = -1;
    if (until != kNoDeadline) {
      timeout = static_cast<int>(std::min<std::uint64_t>(until - std::min(until, now), INT_MAX));
    }
    pollfd fds[2] = {{in_, POLLIN, 0}, {g_signalPipe[0], POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
        (fds[0].revents & POLLIN) == 0) {
      hungUp_ = true;
    }
  }
}

void TerminalBackend::Poll(InputSink& sink) {
  ReadInput();
  HandleSignals();
  decoder_.Expire(MonotonicMs(), inputs_);
  Deliver(sink);
}

std::uint64_t TerminalBackend::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
}

std::int64_t TerminalBackend::CalendarSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec);
}

void TerminalBackend::Tone(int hz) {
  std::uint64_t now = MonotonicMs();
  if (hz > 0) {
    if (!toneOn_ && now - silentSinceMs_ >= kBellSilenceMs) {
      Bell();
    }
    toneOn_ = true;
  } else {
    if (toneOn_) {
      silentSinceMs_ = now;
    }
    toneOn_ = false;
  }
}

void TerminalBackend::Bell() {
  Write("\a");
}

// The terminal draws its own pointer. A hidden pointer still reports its button, so the
// reports start with the program's first word to the pointer, shown or hidden.
void TerminalBackend::ShowPointer(bool /*visible*/) {
  if (!mouseOn_ && painter_.caps.mouse) {
    Write(kMouseOn);
    mouseOn_ = true;
  }
}

// The answer's reason is kept for the program's message window.
bool TerminalBackend::PrinterReady(std::string& why) {
  term::PrinterAnswer answer = term::PrinterReady(term::ChoosePrinter(std::getenv("PSY_PRINTER")));
  why = std::move(answer.reason);
  return answer.ok;
}

bool TerminalBackend::Print(std::string_view cp866, std::string_view title, std::string& why) {
  term::PrinterAnswer answer =
      term::Print(term::ChoosePrinter(std::getenv("PSY_PRINTER")), cp866, title);
  why = std::move(answer.reason);
  return answer.ok;
}

void TerminalBackend::Exit(int status) {
  Restore(true);
  std::exit(status);
}

// Reads away what the terminal still sends (late pointer reports) until it is quiet.
void TerminalBackend::DrainInput() {
  constexpr int kQuietMs = 30;
  constexpr int kLongestMs = 200;
  std::uint64_t until = MonotonicMs() + kLongestMs;
  char buf[512];
  while (MonotonicMs() < until) {
    pollfd fd{in_, POLLIN, 0};
    if (poll(&fd, 1, kQuietMs) <= 0 || (fd.revents & POLLIN) == 0) {
      break;
    }
    if (read(in_, buf, sizeof buf) <= 0) {
      break;
    }
  }
}

void TerminalBackend::RestoreStderr() {
  if (savedErr_ < 0) {
    return;
  }
  dup2(savedErr_, 2);
  g_emergency.savedStderr = -1;
  if (tmpErr_ >= 0) {
    char buf[4096];
    ssize_t n = 0;
    lseek(tmpErr_, 0, SEEK_SET);
    while ((n = read(tmpErr_, buf, sizeof buf)) > 0) {
      ssize_t ignored = write(2, buf, static_cast<std::size_t>(n));
      (void)ignored;
    }
    close(tmpErr_);
    tmpErr_ = -1;
  }
  close(savedErr_);
  savedErr_ = -1;
}

void TerminalBackend::Restore(bool keepScreen) {
  if (!started_) {
    return;
  }
  started_ = false;
  g_emergencyArmed = 0;
  if (rawSet_) {
    std::string bytes;
    if (mouseOn_) {
      bytes += kMouseOff;
    }
    if (keepScreen && !tooSmall_) {
      // The program's last screen stays, with the shell's prompt at its cursor.
      Screen last = CurrentScreen();
      if (last.cursorShape == CursorShape::kHidden) {
        last.cursorShape = CursorShape::kNormal;
      }
      painter_.Paint(last, bytes);
      bytes += "\x1B[0m" + term::CursorGivenBack(painter_.caps);
    } else {
      bytes += "\x1B[0m" + term::CursorGivenBack(painter_.caps);
      bytes += tooSmall_ ? std::string("\x1B[H\x1B[2J") : BelowScreen();
    }
    Write(bytes);
    if (mouseOn_ && !hungUp_) {
      DrainInput();
    }
    tcsetattr(out_, TCSANOW, &saved_);
    tcflush(in_, TCIFLUSH);
    rawSet_ = false;
  }
  if (handlersSet_) {
    for (std::size_t i = 0; i < std::size(kLoopSignals); ++i) {
      sigaction(kLoopSignals[i], &oldLoop_[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
      sigaction(kCrashSignals[i], &oldCrash_[i], nullptr);
    }
    handlersSet_ = false;
  }
  RestoreStderr();
  for (int* fd : {&in_, &out_, &g_signalPipe[0], &g_signalPipe[1]}) {
    if (*fd >= 0) {
      close(*fd);
    }
    *fd = -1;
  }
}

}  // namespace

int RunOnTerminal(const std::function<int()>& program) {
  static TerminalBackend terminal;
  if (!terminal.Start()) {
    terminal.Restore(false);
    return 1;
  }
  InstallBackend(&terminal);
  int status = 0;
  try {
    status = program();
  } catch (...) {
    terminal.Restore(false);
    InstallBackend(nullptr);
    throw;
  }
  terminal.Restore(true);
  InstallBackend(nullptr);
  return status;
}

int RunProgram(int& argc, char** argv, const ProgramTexts& texts,
               const std::function<int()>& program) {
  const bool reader = TakeOption(argc, argv, kReaderOption) || ReaderModeRequested();
  if (std::optional<int> status = AnswerDashOption(argc, argv, texts)) {
    return *status;
  }
  return RunOnTerminal([&] {
    SetReaderMode(reader);
    return program();
  });
}

}  // namespace pc
