// The interpretation text of a result: lines read from the comment banks, rebuilt each time a
// text screen or a report needs it, and dropped by that user when it is done.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/banks/text_bank.h"
#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/settings/settings.h"

namespace zor {

// At most kMaxCommentLines lines of at most kCommentChars characters (CP866).
using CommentLines = std::vector<std::string>;
inline constexpr std::size_t kMaxCommentLines = 400;

// The wait window's text while the comments are read.
inline constexpr std::string_view kPreparingText = "Готовится текстовая информация по тесту."_cp;

// Opens `fileName` in the text folder (its blanks removed first); when it cannot be opened,
// shows `openError` on row 2 and returns false.
bool OpenCommentBank(TextBank& bank, char (&folder)[kFolderBuffer], std::string_view fileName,
                     std::string_view openError);

// The comments of one bank for a text screen or a report: opens the bank (telling the user
// when it cannot be opened, and giving 0), runs `add` on it under the wait window, closes it,
// and returns the number of lines.
int BuildFromBank(char (&folder)[kFolderBuffer], std::string_view fileName,
                  std::string_view openError, CommentLines& lines,
                  const std::function<void(TextBank&)>& add);

// Appends a line; a full list drops it.
void AddCommentLine(CommentLines& lines, std::string line);
// Appends the lines of text k of the bank, as many as the list has room for.
void AddCommentText(CommentLines& lines, TextBank& bank, int k);

// The text screen of every results window: the viewing hint over the bottom frame line, the
// lines in the viewer until one of `exitKeys` (ended by a 0 or by the span's end), then the
// frame line mended. Returns the key that ended the viewing.
pc::KeyCode ShowCommentText(const CommentLines& lines, std::span<const pc::KeyCode> exitKeys);

}  // namespace zor
