/*
 * Opens a comment bank, has a caller's function turn its texts into lines, and shows finished
 * lines in the text viewer. BuildFromBank goes through OpenCommentBank, so a failed open has
 * already been reported when it returns 0. The bank stays open only while `add` runs, so `add`
 * must take what it needs before returning.
 */
#include "zor/results/comment_lines.h"

#include <utility>

#include "core/text/fields.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"
#include "zor/ui/text_viewer.h"

namespace zor {

namespace {

constexpr int kTextTop = 5, kTextLeft = 6, kTextBottom = 20, kTextRight = 73;
constexpr int kViewerWidth = 67;
constexpr int kHintRow = 22, kHintCol = 4, kFrameMend = 73;

}  // namespace

bool OpenCommentBank(TextBank& bank, char (&folder)[kFolderBuffer], std::string_view fileName,
                     std::string_view openError) {
  RemoveBlanks(folder);
  // The name is appended directly to the folder, so the folder has to end with its own separator.
  if (OpenTextBank(bank, std::string(folder) + std::string(fileName))) {
    return true;
  }
  ShowMessage(2, openError);
  return false;
}

int BuildFromBank(char (&folder)[kFolderBuffer], std::string_view fileName,
                  std::string_view openError, CommentLines& lines,
                  const std::function<void(TextBank&)>& add) {
  TextBank bank;
  if (!OpenCommentBank(bank, folder, fileName, openError)) {
    return 0;
  }
  SavedRect wait = OpenWaitBox(2, kPreparingText);
  add(bank);
  CloseTextBank(bank);
  CloseWaitBox(2, std::move(wait));
  // Counts the whole list, including lines it held before the call.
  return static_cast<int>(lines.size());
}

pc::KeyCode ShowCommentText(const CommentLines& lines, std::span<const pc::KeyCode> exitKeys) {
  PutText(kHintRow, kHintCol, 0, scheme.hintLine,
          "  Для просмотра Вы можете использовать клавиши : ↑, ↓, <PgUp> и <PgDn>.  "_cp);
  pc::KeyCode key = ViewText(kTextTop, kTextLeft, kTextBottom, kTextRight, lines, kViewerWidth,
                             "Текст по анализируемому тесту."_cp, exitKeys);
  // The hint is 73 characters long, so 73 double-line characters (CDh in CP866) from the same
  // column cover it exactly.
  PutText(kHintRow, kHintCol, kFrameMend, scheme.viewerFrame, std::string(kFrameMend, '\xCD'));
  return key;
}

}  // namespace zor
