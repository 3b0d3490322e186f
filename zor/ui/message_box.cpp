#include "zor/ui/message_box.h"

#include <string>

#include "platform/base/cp866.h"

namespace zor {

namespace {

constexpr int kFrameLeft = 10;
constexpr int kFrameRight = 70;
constexpr int kSavedLeft = 1;
constexpr int kSavedRight = 78;
// The width texts are centred in, which a detail is cut to.
constexpr int kTextWidth = 58;

// Frame rows row..row+height-1, and the shadow one row lower and one column further right.
void DrawWindow(int row, int height, std::uint8_t attr) {
  ShadeRect(row + 1, kFrameLeft + 1, row + height, kFrameRight + 1, attr);
  DrawDoubleFrame(row, kFrameLeft, row + height - 1, kFrameRight, attr);
}

int CentredColumn(std::string_view text) {
  return kFrameLeft + 1 + CentreOffset(text, kTextWidth);
}

void PutCentred(int row, std::uint8_t attr, std::string_view text) {
  PutText(row, CentredColumn(text), 0, attr, text);
}

// A reader starts a window at its first line.
void FocusOnText(int row, std::string_view text) {
  pc::SetFocus(row, CentredColumn(text));
}

// The area a window of `height` frame rows covers, and the hint line.
struct Covered {
  int row;
  int height;
  SavedRect area;
  SavedRect hint;
};

Covered Cover(int row, int height) {
  // Takes one row more than the frame, since the bottom is inclusive and the shadow lies on row +
  // height.
  SavedRect area = SaveRect(row, kSavedLeft, row + height, kSavedRight);
  SavedRect hint = SaveHintLine();
  return {row, height, std::move(area), std::move(hint)};
}

void Uncover(Covered covered) {
  RestoreRect(std::move(covered.area), covered.row, kSavedLeft, covered.row + covered.height,
              kSavedRight);
  RestoreHintLine(std::move(covered.hint));
}

// The frame rows of a window of one text line, and of one more for a detail.
int HeightWith(std::string_view detail) {
  return detail.empty() ? 4 : 5;
}

// The detail on the row under the text, as much of it as the window holds.
void PutDetail(int row, std::uint8_t attr, std::string_view detail) {
  if (!detail.empty()) {
    PutCentred(row, attr, detail.substr(0, kTextWidth));
  }
}

void DrawMessage(int row, std::string_view text, std::string_view detail = {}) {
  const int height = HeightWith(detail);
  DrawWindow(row, height, scheme.messageBox);
  PutCentred(row + 1, scheme.messageText, text);
  PutDetail(row + 2, scheme.messageText, detail);
  PutText(row + height - 2, 28, 0, scheme.messageText, "Нажмите любую клавишу."_cp);
  ShowHint(Hint::kAnyKey);
  FocusOnText(row + 1, text);
}

}  // namespace

void ShowMessage(int row, std::string_view text, std::string_view detail) {
  Covered covered = Cover(row, HeightWith(detail));
  DrawMessage(row, text, detail);
  pc::WaitKey();
  Uncover(std::move(covered));
}

void ExitOutOfMemory() {
  DrawMessage(10, "Error malloc ");
  pc::WaitKey();
  pc::Exit(1);
}

char AskKey(int row, std::string_view question, std::string_view keys, char byDefault,
            std::string_view detail) {
  std::string accepted(keys);
  accepted += '\r';
  accepted += '\x1b';
  const int height = HeightWith(detail);
  Covered covered = Cover(row, height);
  DrawWindow(row, height, scheme.promptBox);
  PutCentred(row + 1, scheme.promptText, question);
  PutDetail(row + 2, scheme.promptText, detail);
  PutCell(row + height - 2, 39, scheme.promptText, byDefault);
  ShowHint(Hint::kAskKey);
  FocusOnText(row + 1, question);
  int c = pc::ReadChar();
  while (c == 0 || accepted.find(static_cast<char>(c)) == std::string::npos) {
    PlaySignal(Signal::kChirp);
    c = pc::ReadChar();
  }
  char answer = c == '\r' || c == '\x1b' ? byDefault : static_cast<char>(c);
  Uncover(std::move(covered));
  return answer;
}

KeyCode ShowNotice(int row, std::string_view line1, std::string_view line2,
                   std::string_view line3) {
  Covered covered = Cover(row, 6);
  DrawWindow(row, 6, scheme.promptBox);
  PutCentred(row + 1, scheme.promptText, line1);
  PutCentred(row + 2, scheme.messageText, line2);
  PutCentred(row + 3, scheme.promptText, line3);
  PutText(row + 4, 28, 0, scheme.promptText, "Нажмите любую белую клавишу."_cp);
  ShowHint(Hint::kAnyKey);
  FocusOnText(row + 1, line1);
  KeyCode key = pc::WaitKey();
  while (key == pc::key::kEnter) {
    PlaySignal(Signal::kScale);
    key = pc::WaitKey();
  }
  Uncover(std::move(covered));
  return key;
}

SavedRect OpenWaitBox(int row, std::string_view text) {
  SavedRect saved = SaveRect(row, kSavedLeft, row + 4, kSavedRight);
  DrawWindow(row, 4, scheme.waitBox);
  PutCentred(row + 1, scheme.waitText, text);
  FocusOnText(row + 1, text);
  PutText(row + 2, 32, 0, static_cast<std::uint8_t>(scheme.waitText | 0x80), "Ж Д И Т Е ! ! !"_cp);
  return saved;
}

void CloseWaitBox(int row, SavedRect saved) {
  RestoreRect(std::move(saved), row, kSavedLeft, row + 4, kSavedRight);
}

}  // namespace zor
