/*
 * Draws the framed boxes shown between tests and at the end, and waits in them for the keys that
 * matter. Each screen saves the whole display, lets OpenBox clear it and draw the frame, and puts
 * the saved picture back before it returns. The summary does the same on top of the end screen, so
 * closing it brings that screen back.
 */
#include "psysession/sitting/sitting_screens.h"

#include <algorithm>
#include <string_view>

#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace sitting {

namespace {

constexpr int kTop = 7, kLeft = 10, kBottom = 16, kRight = 69;
constexpr pc::KeyCode kSummaryKey = pc::key::F(9);

constexpr std::string_view kPauseTitle = " Перерыв "_cp;
constexpr std::string_view kNextTest = "Следующее задание: "_cp;
constexpr std::string_view kWhenReady = "Когда будете готовы, нажмите Enter."_cp;
constexpr std::string_view kStopKey = "Esc - прервать тестирование (для психолога)"_cp;
constexpr std::string_view kAskStop = "Прервать тестирование (+/-) ?"_cp;
constexpr std::string_view kStopDetail = "Начатое будет предложено продолжить позже."_cp;

constexpr std::string_view kEndTitle = " Конец "_cp;
constexpr std::string_view kFinished = "Тестирование завершено"_cp;
constexpr std::string_view kThanks = "Спасибо! Нажмите Enter."_cp;
constexpr std::string_view kDoNotPress = "F9 - для психолога. Пожалуйста, не нажимайте."_cp;
constexpr std::string_view kSummaryTitle = " Сводка для психолога "_cp;
constexpr std::string_view kNotStored = "не записан"_cp;

void PutCentred(int row, std::string_view text, std::uint8_t attr) {
  // The columns inside the frame: 69 - 10 - 1 = 58, from 11 to 68.
  const int width = kRight - kLeft - 1;
  zor::PutText(row, kLeft + 1 + zor::CentreOffset(text, width), 0, attr, text);
}

void OpenBox(std::string_view title, int bottom) {
  // The whole display is wiped, not just the box, so a caller has to save all of it beforehand.
  zor::ClearRect(0, 0, pc::kRows - 1, pc::kCols - 1, zor::scheme.screen);
  zor::ClearRect(kTop, kLeft, bottom, kRight, zor::scheme.messageBox);
  zor::DrawDoubleFrame(kTop, kLeft, bottom, kRight, zor::scheme.messageBox);
  zor::PutTitle(kTop, kLeft, kRight, title, zor::scheme.formTitle);
}

void ShowSummary(const std::vector<SummaryLine>& summary) {
  // The box grows with the list: three lines give a bottom of 13, with text on rows 9 to 11 and
  // row 12 blank. A long list is held to the last row but one, and the loop below drops the lines
  // that would reach the frame.
  const int bottom = std::min(pc::kRows - 2, kTop + 3 + static_cast<int>(summary.size()));
  zor::SavedRect saved = zor::SaveRect(0, 0, pc::kRows - 1, pc::kCols - 1);
  OpenBox(kSummaryTitle, bottom);
  int row = kTop + 2;
  for (const SummaryLine& line : summary) {
    if (row >= bottom) break;
    const std::string figures = line.figures.empty() ? std::string(kNotStored) : line.figures;
    zor::PutText(row, kLeft + 2, 0, zor::scheme.messageBox, line.test);
    // Figures start at column 40 and get a width of 28, which ends at column 67, short of the
    // frame at 69.
    zor::PutText(row, kLeft + 30, kRight - kLeft - 31, zor::scheme.messageBox, figures);
    ++row;
  }
  pc::WaitKey();
  zor::RestoreRect(std::move(saved), 0, 0, pc::kRows - 1, pc::kCols - 1);
}

}  // namespace

bool PauseBeforeTest(int next, int count, const std::string& title) {
  zor::SavedRect saved = zor::SaveRect(0, 0, pc::kRows - 1, pc::kCols - 1);
  OpenBox(kPauseTitle, kBottom);
  const std::string counter = std::to_string(next) + " / " + std::to_string(count);
  PutCentred(kTop + 2, std::string(kNextTest) + counter, zor::scheme.messageBox);
  PutCentred(kTop + 3, title, zor::scheme.messageBox);
  PutCentred(kTop + 5, kWhenReady, zor::scheme.messageBox);
  PutCentred(kBottom - 1, kStopKey, zor::scheme.messageBox);
  bool goOn = true;
  for (;;) {
    const pc::KeyCode key = pc::WaitKey();
    if (key == pc::key::kEnter) break;
    // Esc alone does not stop the sitting: without a `+` to the question the loop goes on waiting,
    // and Enter still starts the test.
    if (key == pc::key::kEsc && zor::AskKey(18, kAskStop, "+-", '-', kStopDetail) == '+') {
      goOn = false;
      break;
    }
  }
  zor::RestoreRect(std::move(saved), 0, 0, pc::kRows - 1, pc::kCols - 1);
  return goOn;
}

void ShowSittingEnd(const std::vector<SummaryLine>& summary) {
  zor::SavedRect saved = zor::SaveRect(0, 0, pc::kRows - 1, pc::kCols - 1);
  OpenBox(kEndTitle, kBottom);
  PutCentred(kTop + 3, kFinished, zor::scheme.messageBox);
  PutCentred(kTop + 5, kThanks, zor::scheme.messageBox);
  PutCentred(kBottom - 1, kDoNotPress, zor::scheme.messageBox);
  for (;;) {
    const pc::KeyCode key = pc::WaitKey();
    if (key == pc::key::kEnter) break;
    // The loop goes on after the summary, so it can be opened again and only Enter leaves.
    if (key == kSummaryKey) ShowSummary(summary);
  }
  zor::RestoreRect(std::move(saved), 0, 0, pc::kRows - 1, pc::kCols - 1);
}

}  // namespace sitting
