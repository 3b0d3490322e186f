/*
 * Grows a comment list up to a fixed cap; whatever comes after that is dropped without a sign to
 * the caller.
 */
#include "core/reports/comment_lines.h"

#include <utility>

#include "core/banks/bank_format.h"

namespace zor {

void AddCommentLine(CommentLines& lines, std::string line) {
  if (lines.size() < kMaxCommentLines) {
    lines.push_back(std::move(line));
  }
}

void AddCommentText(CommentLines& lines, TextBank& bank, int k) {
  // Also keeps the unsigned subtraction below from wrapping.
  if (lines.size() >= kMaxCommentLines) {
    return;
  }
  int room = static_cast<int>(kMaxCommentLines - lines.size());
  for (std::string& line : ReadText(bank, k, kCommentChars, room)) {
    lines.push_back(std::move(line));
  }
}

}  // namespace zor
