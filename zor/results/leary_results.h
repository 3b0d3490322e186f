// The Leary results window: the comment on the octant of point T, the report, and at the
// expert level a screen of all the numbers.
#pragma once

#include "core/records/blank_records.h"
#include "core/reports/comment_lines.h"
#include "platform/machine/platform.h"

namespace zor {

// Completes the scores and runs the results window over the whole screen, which is put back
// afterwards.
void ShowLearyResults(LearyScores scores);

// Runs the window over the whole screen until it is left; the caller puts the screen back.
void RunLearyResultsWindow(const LearyScores& scores);

// The comment on the octant of point T in the viewer; the key that ended it, Esc when there
// is no text.
pc::KeyCode ShowLearyText(const LearyScores& scores);

// Draws every count and index into the blanked work area.
void ShowLearyNumbers(const LearyScores& scores);

// The comment lines of octant k from lyrcomm.mbt, with the octant's label above them at the
// expert level; 0 when the bank cannot be opened (the user has been told).
int BuildLearyComments(int octant, CommentLines& lines);

}  // namespace zor
