// The terminal backend: the platform on a real tty through ncursesw.
#pragma once

#include <functional>

#include "platform/base/program_info.h"

namespace pc {

// Opens the terminal, runs the program and restores the terminal on every way out.
// Returns the program's exit status (pc::Exit ends the process itself after restoring).
int RunOnTerminal(const std::function<int()>& program);
// A program's main: answers an argument beginning with "--" (program_info.h), or runs the
// program on the terminal, in reader mode when --screen-reader (taken out of the arguments)
// or the environment asks for it.
int RunProgram(int& argc, char** argv, const ProgramTexts& texts,
               const std::function<int()>& program);

}  // namespace pc
