// The terminal backend: the platform on a real tty through ncursesw.
#pragma once

#include <functional>

namespace pc {

// Opens the terminal, runs the program and restores the terminal on every way out.
// Returns the program's exit status (pc::Exit ends the process itself after restoring).
int RunOnTerminal(const std::function<int()>& program);

}  // namespace pc
