// The terminal's description, read through terminfo. Kept apart: <term.h> defines a macro
// for every capability name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_screen.h"

// Last: its capability macros (lines, columns, ...) would clash with ordinary names.
#include <term.h>

namespace pc::term {

namespace {

// tigetstr's answer: nullptr for a capability the terminal lacks, (char*)-1 for a name
// that is no string capability.
bool Given(const char* value) {
  return value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1;
}

void TakeString(const char* name, std::string& into) {
  const char* value = tigetstr(name);
  if (Given(value)) {
    into = value;
  }
}

// A capability without the delays that terminfo writes into it as $<ms>.
void TakeWithoutDelays(const char* name, std::string& into) {
  const char* value = tigetstr(name);
  if (!Given(value)) {
    return;
  }
  std::string text = value;
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) {
      break;
    }
    text.erase(at, end - at + 1);
  }
  into = text;
}

// Whether a capability with numbers gives the form the painter writes itself.
bool HasForm(const char* name, std::string_view form, int a, int b = 0) {
  const char* value = tigetstr(name);
  if (!Given(value)) {
    return false;
  }
  const char* made = tiparm(value, a, b);
  return made != nullptr && std::string_view(made) == form;
}

bool NameHas(const char* term, const char* part) {
  return term != nullptr && std::strstr(term, part) != nullptr;
}

}  // namespace

Caps LoadCaps(int fd) {
  Caps caps;
  const char* term = std::getenv("TERM");
  int error = 0;
  if (setupterm(nullptr, fd, &error) != 0) {
    return caps;
  }
  int colours = tigetnum("colors");
  caps.colours = colours > 0 ? colours : 0;
  TakeString("civis", caps.hideCursor);
  TakeString("cnorm", caps.normalCursor);
  caps.bigCursor = caps.normalCursor;
  TakeString("cvvis", caps.bigCursor);
  // Set Style: 0 the terminal's own, 1 a blinking block, 3 a blinking underline, 5 a
  // blinking bar.
  const char* style = tigetstr("Ss");
  if (Given(style)) {
    caps.defaultStyle = tiparm(style, 0);
    caps.blockStyle = tiparm(style, 1);
    caps.underlineStyle = tiparm(style, 3);
    caps.barStyle = tiparm(style, 5);
  }
  // Terminals that speak the xterm mouse protocol describe its key; tmux and screen pass
  // it on whatever their description says.
  caps.mouse = Given(tigetstr("kmous")) || NameHas(term, "xterm") || NameHas(term, "screen") ||
               NameHas(term, "tmux");
  caps.scrollRegion = HasForm("csr", "\x1B[3;10r", 2, 9);
  TakeWithoutDelays("ind", caps.lineUp);
  TakeWithoutDelays("ri", caps.lineDown);
  caps.linesUp = HasForm("indn", "\x1B[3S", 3);
  caps.linesDown = HasForm("rin", "\x1B[3T", 3);
  return caps;
}

}  // namespace pc::term
