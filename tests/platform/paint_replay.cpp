// Paints the screens of a scenario on the terminal it runs in, as the terminal backend does,
// for tests/e2e/terminal_scroll.sh:
//   paint_replay SCENARIO steps|last READY BYTES
// "steps" paints every screen of the scenario in turn, scrolling where the terminal can;
// "last" paints only the last one, every cell written. The bytes sent go to the file BYTES
// too; then the file READY is made, and the program waits for a key before it ends.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_screen.h"
#include "scroll_screens.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: paint_replay SCENARIO steps|last READY BYTES\n");
    return 2;
  }
  const std::vector<pc::Screen> screens = scrolltest::Scenario(argv[1]);
  const bool steps = std::string_view(argv[2]) == "steps";
  if (screens.empty()) {
    std::fprintf(stderr, "paint_replay: no scenario %s\n", argv[1]);
    return 2;
  }
  termios saved{};
  if (tcgetattr(1, &saved) != 0) {
    std::perror("paint_replay");
    return 1;
  }
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(1, TCSANOW, &raw);

  pc::term::Painter painter;
  painter.caps = pc::term::LoadCaps(1);
  winsize ws{};
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
    painter.termCols = ws.ws_col;
  }
  std::string out = "\x1B[0m\x1B[H\x1B[2J";
  if (steps) {
    for (const pc::Screen& screen : screens) {
      painter.Paint(screen, out);
    }
  } else {
    painter.caps.scrollRegion = false;
    painter.Paint(screens.back(), out);
  }
  std::string_view left = out;
  while (!left.empty()) {
    const ssize_t n = write(1, left.data(), left.size());
    if (n <= 0) {
      break;
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  tcdrain(1);
  std::ofstream(argv[4], std::ios::binary) << out;
  std::ofstream(argv[3]) << "ready\n";
  char key = 0;
  const ssize_t got = read(0, &key, 1);
  // The shell's prompt below the screen, on a line of its own.
  constexpr std::string_view kBack = "\x1B[0m\x1B[?25h\x1B[25H\r\n";
  if (write(1, kBack.data(), kBack.size()) < 0) {
    std::perror("paint_replay");
  }
  tcsetattr(1, TCSANOW, &saved);
  return got == 1 ? 0 : 1;
}
