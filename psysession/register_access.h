// The register file of the working folder as the screens reach it: the question whether to
// wait for another station, and the messages of a change the core refused.
#pragma once

#include <string>

#include "core/records/respondents.h"

namespace psysession {

// respondents.dbf in the folder the program was started in.
std::string RegisterPath();
// Asked when another station has held the register for a while: wait on (+) or give up (-).
bool AskWaitOnRegister(const zor::DbfTable& table);
// Reads the register; a failure is told and gives false.
bool LoadRegister(core::Register& reg);
// Tells why a change was not made; true when it was.
bool TellOutcome(const core::RegisterOutcome& outcome);

}  // namespace psysession
