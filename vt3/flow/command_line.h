// The program arguments: /AUTO, the key help and the data directory.
#pragma once

#include <string>

#include "vt3/flow/run_state.h"

namespace vt3 {

// Fills autoMode, autoStep and dataDir; a help argument shows ShowKeysHelp and ends the
// program with status 0.
void ParseCommandLine(int argc, char** argv, RunState& state);
[[noreturn]] void ShowKeysHelp();
// The lines of the key help as UTF-8 text, for --help on standard output.
std::string KeysHelpText();

}  // namespace vt3
