// The program psysession: its settings and the main menu.
#pragma once

namespace psysession {

// Runs psysession in the current folder; it ends through the exit question (status 0).
int PsySessionMain();

}  // namespace psysession
