// The interpretation text of a result: lines read from the comment banks, rebuilt each time a
// text screen or a report needs it, and dropped by that user when it is done.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/banks/text_bank.h"

namespace zor {

// At most kMaxCommentLines lines of at most kCommentChars characters (CP866).
using CommentLines = std::vector<std::string>;
inline constexpr std::size_t kMaxCommentLines = 400;

// Appends a line; a full list drops it.
void AddCommentLine(CommentLines& lines, std::string line);
// Appends the lines of text k of the bank, as many as the list has room for.
void AddCommentText(CommentLines& lines, TextBank& bank, int k);

}  // namespace zor
