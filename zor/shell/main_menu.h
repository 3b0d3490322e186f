// The program zor: start-up and the main menu, from which every function is reached.
#pragma once

namespace zor {

// Runs zor. It ends only through the exit question (status 0) or when a screen area cannot
// be saved (status 1).
int ZorMain();

}  // namespace zor
