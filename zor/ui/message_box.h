// Small framed windows between the columns 10 and 70 that leave the screen as it was: a
// message, a one-key question, a notice and a wait window. The caller picks the top row.
#pragma once

#include <string_view>

#include "zor/ui/screen.h"

namespace zor {

// Shows the text and waits for any key. A detail, when given, stands on a line of its own
// under the text (cut to the window's width), and the window grows by that line.
void ShowMessage(int row, std::string_view text, std::string_view detail = {});
// Accepts only the characters of `keys`; Enter and Esc give `byDefault`, shown in the window.
// A detail is shown as in ShowMessage.
char AskKey(int row, std::string_view question, std::string_view keys, char byDefault,
            std::string_view detail = {});
// Three lines; waits for any key but Enter and returns it.
KeyCode ShowNotice(int row, std::string_view line1, std::string_view line2, std::string_view line3);
// A window that stays while the caller works; CloseWaitBox with the same row removes it.
SavedRect OpenWaitBox(int row, std::string_view text);
void CloseWaitBox(int row, SavedRect saved);

// The end when a screen area cannot be saved: a message that needs no saved area, a key,
// then status 1.
[[noreturn]] void ExitOutOfMemory();

}  // namespace zor
