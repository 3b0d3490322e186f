// The one way out of zor: the exit question and the farewell screen with the time spent.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

// Calendar seconds at which the program started.
extern std::int64_t StartTime;

// Asks whether to leave; returns when the user declines, otherwise shows the farewell
// screen and ends the program with status 0.
void ConfirmExit();
// The time spent, in hours (whole days dropped), minutes and seconds, with their endings:
// "01 час 02 минуты 05 секунд.".
std::string DurationText(std::int64_t seconds);

}  // namespace zor
