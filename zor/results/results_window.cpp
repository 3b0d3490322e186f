/*
 * Supplies the frame, key handling and menu loop common to the results windows. A window draws its
 * frame and heading, then calls RunResultsMenu, which blanks the work area, runs an entry and uses
 * the key it ended with to choose the next. ResultDigit makes digit keys and function keys equal
 * for both the menu and WaitResultsKey.
 */
#include "zor/results/results_window.h"

#include "platform/base/cp866.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr int kLabelWidth = 6;

}  // namespace

void DrawResultsFrame(const ResultLabels& labels) {
  DrawDoubleFrame(0, 0, 22, 79, scheme.viewerFrame);
  ShowHint(Hint::kDigitKey);
  PutText(23, 0, 80, scheme.resultKeys,
          "1       2       3       4       5       6       7       8       9       0      ");
  for (int i = 0; i < 10; ++i) {
    // The digits stand 8 columns apart and each label starts right after its digit: column 1 for
    // entry 1, column 73 for entry 0. The digit row is written first because it would overwrite
    // the labels.
    PutText(23, 1 + 8 * i, kLabelWidth, scheme.resultMenu, labels[static_cast<std::size_t>(i)]);
  }
}

void PutRespondentRows(std::string_view title, const char* fullName, const char* birthDate,
                       const char* fillDate) {
  PutText(1, 26, 0, scheme.title, title);
  PutText(2, 10, 0, scheme.viewerFrame, "Фамилия Имя Отчество :"_cp);
  PutText(2, 33, 0, scheme.viewerText, fullName);
  PutText(3, 10, 0, scheme.viewerFrame, "День рождения :"_cp);
  PutText(3, 26, 0, scheme.viewerText, birthDate);
  PutText(3, 40, 0, scheme.viewerFrame, "Дата анкетирования :"_cp);
  PutText(3, 61, 0, scheme.viewerText, fillDate);
}

void BlankWorkArea() {
  ClearRect(4, 1, 21, 78, scheme.screen);
}

int ResultDigit(pc::KeyCode key) {
  for (int d = 0; d <= 9; ++d) {
    // F10 stands for 0, as there is no F0.
    if (key == pc::key::Ascii(static_cast<char>('0' + d)) || key == pc::key::F(d == 0 ? 10 : d)) {
      return d;
    }
  }
  return -1;
}

bool IsExpert() {
  return settings.userLevel == 1;
}

void RunResultsMenu(const ResultsEntries& entries) {
  int entry = 1;
  for (;;) {
    BlankWorkArea();
    pc::KeyCode k = 0;
    switch (entry) {
      case 1:
        k = entries.text();
        break;
      case 2:
        entries.report();
        // A report ends without a key of its own, so '1' is supplied to go on to the text.
        k = pc::key::Ascii('1');
        break;
      default:
        // `entry` is 3 or more here, because the check below admits no other values besides 1 and
        // 2.
        entries.numbers(entry);
        k = WaitResultsKey(entries.lastEntry);
        break;
    }
    int digit = ResultDigit(k);
    if (k == pc::key::kEsc || digit == 0) {
      return;
    }
    // Any other key leaves `entry` as it was, so the same screen is drawn again; this includes 3
    // and above for a non-expert.
    if (digit == 1 || digit == 2 || (digit >= 3 && digit <= entries.lastEntry && IsExpert())) {
      entry = digit;
    }
  }
}

pc::KeyCode WaitResultsKey(int lastDigit) {
  for (;;) {
    pc::KeyCode k = pc::WaitKey();
    int digit = ResultDigit(k);
    if (k == pc::key::kEsc || (digit >= 0 && digit <= lastDigit)) {
      // The key itself is returned, not its digit, so the menu can still tell Esc from the rest.
      return k;
    }
    PlaySignal(Signal::kChirp);
  }
}

}  // namespace zor
