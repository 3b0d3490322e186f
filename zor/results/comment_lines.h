// The comment banks opened for a text screen or a report, under the wait window, and the text
// screen of the interpretation.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "core/banks/text_bank.h"
#include "core/reports/comment_lines.h"
#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/settings/settings.h"

namespace zor {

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

// The text screen of every results window: the viewing hint over the bottom frame line, the
// lines in the viewer until one of `exitKeys` (ended by a 0 or by the span's end), then the
// frame line mended. Returns the key that ended the viewing.
pc::KeyCode ShowCommentText(const CommentLines& lines, std::span<const pc::KeyCode> exitKeys);

}  // namespace zor
