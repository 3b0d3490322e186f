// The program arguments: /AUTO, the key help and the data directory.
#pragma once

#include "vt3/run_state.h"

namespace vt3 {

// Fills autoMode, autoStep and dataDir; a help argument shows ShowKeysHelp and ends the
// program with status 0.
void ParseCommandLine(int argc, char** argv, RunState& state);
[[noreturn]] void ShowKeysHelp();

}  // namespace vt3
