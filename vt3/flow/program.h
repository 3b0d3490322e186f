// The program: start-up, the modes menu loop and the end of work.
#pragma once

namespace vt3 {

int Vt3Main(int argc, char** argv);
// The key help alone, on the screen as the program shows it at start-up; ends the program.
int Vt3KeysHelp();

}  // namespace vt3
