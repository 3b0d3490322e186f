#include "kmt/self_test.h"

#include <cstdint>
#include <string>

#include "core/scoring/kmt_scoring.h"
#include "core/scoring/kmt_texts.h"
#include "kmt/box.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"

namespace kmt {

namespace {

namespace con = pc::con;

constexpr int kWindowLeft = 8;
constexpr int kWindowTop = 9;
constexpr int kWindowRight = 65;
constexpr int kWindowBottom = 20;
constexpr int kBlue = 1;
constexpr int kMagenta = 5;
constexpr std::uint8_t kBlackScreen = 0x07;
// An answer line stays on the row it starts on: a wrapped line could not be taken back
// with Backspace past the window's left edge.
constexpr std::size_t kLineLength = kWindowRight - kWindowLeft;

// The first character of a line; an empty line gives its line end.
char ReadAnswer() {
  std::string line = con::ReadLn(kLineLength);
  return line.empty() ? '\n' : line.front();
}

}  // namespace

// After a refused answer the message stands in for the blank line above the repeated box: a
// box with its blank line and the input line fill the window, and the message would scroll
// out before it could be read.
char Ask(const Box& question) {
  WriteBlankLine(kBoxWidth);
  for (;;) {
    WriteBox(question);
    char answer = ReadAnswer();
    if (!ValidateAnswer(answer)) {
      return answer;
    }
    con::WriteLn("повторите ввод"_cp);
  }
}

void OpenTestWindow() {
  pc::SetColourTextMode();
  con::SetWindow(1, 1, pc::kCols, pc::kRows);
  con::SetAttr(kBlackScreen);
  con::ClrScr();
  con::SetWindow(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom);
  con::SetTextColour(kBlue);
  con::SetTextBackground(kMagenta);
  con::ClrScr();
}

void ShowInstruction() {
  WriteBlankLine(kBoxWidth - 1);
  WriteBox(kInstruction);
  pc::WaitKeyUntil(pc::kNoDeadline);
  con::ClrScr();
  pc::WaitKey();
}

int KmtMain() {
  OpenTestWindow();
  ShowInstruction();

  CommScore score = 0;
  for (const Box& question : kQuestions) {
    score = AnswerPoints(Ask(question), score);
    con::ClrScr();
  }

  WriteBlankLine(kBoxWidth);
  WriteBox(BandOf(score).box);
  con::ReadLn(kLineLength);
  return 0;
}

}  // namespace kmt
