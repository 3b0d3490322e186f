// The runs that a crash, a closed terminal or a confirmed Esc left unfinished in the working
// folder, offered at the start before the main menu.
#pragma once

namespace zor {

// Each journal that no running program holds: a store it had begun is finished; a run is
// offered with its respondent, test and answers, and taken up again where it stopped (+) or
// set aside under a dated name (- and a second -); a journal that cannot be read is set aside.
// Does nothing, and draws nothing, when there is none.
void TakeUpInterruptedRuns();

}  // namespace zor
