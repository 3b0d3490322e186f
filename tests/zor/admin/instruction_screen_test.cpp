/*
 * Runs the instruction screen on a headless machine with virtual time and checks what it draws,
 * sounds and takes from the keyboard. A test writes a bank into a temporary folder, Start scripts
 * the keys and installs a tick handler, and Show runs the screen while the handler appends a
 * snapshot per tick to one static list. The checks then pick frames out of that list by time.
 * Start has to come before Show: it empties the list and takes the picture the restored screen is
 * compared with.
 */
#include "zor/admin/instruction_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/banks/bank_format.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

using zortest::Snapshot;

// The screen at every timer tick, with the virtual time it was taken at.
struct Frame {
  std::uint64_t atMs;
  Snapshot cells;
  // Collects the raw CP866 bytes of the cells and converts them to UTF-8, so the result compares
  // directly with the literals in the tests. Row and column count from 0.
  std::string Span(int row, int col, int count) const {
    std::string cp866;
    for (int c = col; c < col + count; ++c) {
      cp866 += static_cast<char>(
          cells[static_cast<std::size_t>(row) * 80 + static_cast<std::size_t>(c)].ch);
    }
    return pc::GlyphsToUtf8(cp866);
  }
  std::uint8_t Attr(int row, int col) const {
    return cells[static_cast<std::size_t>(row) * 80 + static_cast<std::size_t>(col)].attr;
  }
  // Cells of the text area written by the typing (the frame leaves the rest in 0x71).
  int Typed() const {
    // Tests the colour and not the character, so a typed blank counts too.
    int n = 0;
    for (int r = 2; r <= 21; ++r) {
      for (int c = 2; c <= 77; ++c) {
        n += Attr(r, c) == 0x70;
      }
    }
    return n;
  }
};

std::vector<Frame>& Frames() {
  // Static because the tick handler is a plain function and cannot carry a pointer to the test.
  // The list outlives a test, which is why Start clears it.
  static std::vector<Frame> frames;
  return frames;
}

void RecordFrame() {
  Frames().push_back({headless::NowMs(), zortest::TakeSnapshot()});
}

// The text padded with blanks to 80 characters.
std::string Row80(const std::string& utf8) {
  // Counts characters by skipping UTF-8 continuation bytes: a Cyrillic letter is two bytes but one
  // cell, so size() would pad too little. The text may have at most 80 characters, or the unsigned
  // subtraction below wraps.
  std::size_t chars = 0;
  for (unsigned char c : utf8) {
    chars += (c & 0xC0) != 0x80;
  }
  return utf8 + std::string(80 - chars, ' ');
}

const std::string kViewerHint =
    "     Для просмотра используйте клавиши:↑,↓,<PgUp>и<PgDn>. Закончить:<ESC>. ";
const std::string kTypingHint =
    "            Если Вы уже знакомы с инструкцией, нажмите любую клавишу.";

// A bank of `count` texts whose last one is the instruction.
std::string BankWithInstruction(int count, const std::vector<std::string>& instruction) {
  // The fillers put the instruction at index count - 1: with 258 it is text 257, behind texts 0 to
  // 256.
  std::vector<std::string> bodies(static_cast<std::size_t>(count - 1), fixture::Body({"x"}));
  std::string body;
  for (const std::string& line : instruction) {
    // 0xFB closes a stored line and 'A' the whole body, so an instruction without lines is a body
    // of 'A' alone.
    body += fixture::Stored(line) + '\xFB';
  }
  bodies.push_back(body + 'A');
  return fixture::Bank(bodies);
}

class Instruction : public ::testing::Test {
 protected:
  void Start(const headless::Script& script, int sound = 0) {
    zortest::StartScreen(script, sound);
    zortest::FillPattern();
    before_ = zortest::TakeSnapshot();
    Frames().clear();
    pc::SetTickHandler(RecordFrame);
  }
  void Show(zor::TestKind test) {
    zor::ShowInstruction(test);
    // Recording stops before the checks. The key that closed the screen must also be gone from the
    // keyboard, or it would reach whatever reads keys next.
    pc::SetTickHandler(nullptr);
    zortest::ExpectRestored(before_);
    EXPECT_FALSE(pc::KeyWaiting());
  }
  // The first frame taken at or after the time.
  static const Frame& At(std::uint64_t ms) {
    for (const Frame& f : Frames()) {
      if (f.atMs >= ms) {
        return f;
      }
    }
    ADD_FAILURE() << "no frame at " << ms;
    return Frames().back();
  }
  // The last frame strictly earlier than the time, or the first frame when there is none.
  static const Frame& Before(std::uint64_t ms) {
    const Frame* last = &Frames().front();
    for (const Frame& f : Frames()) {
      if (f.atMs < ms) {
        last = &f;
      }
    }
    return *last;
  }
  testsupport::WorkInTempFolder folder_;
  Snapshot before_;
};

TEST_F(Instruction, TypesTenMillisecondsPerCharacterThenViews) {
  // One line of 64 letters: a display line of 74 characters, typed in 740 ms.
  std::string line(64, 'w');
  testsupport::WriteFile("tyaques.mbt", BankWithInstruction(258, {line}));
  Start(headless::Script().Gap(2000).Key(pc::key::Ascii('x')).Gap(100).Key(pc::key::kEsc), 1);
  Show(zor::TestKind::kYampolsky);

  for (const Frame& f : Frames()) {
    if (f.atMs >= 740) {
      break;
    }
    // Rounds up, because a character is drawn first and its 10 ms pass afterwards: at 55 ms six
    // characters stand, at 60 still six, at 61 seven.
    EXPECT_EQ(f.Typed(), static_cast<int>((f.atMs + 9) / 10)) << f.atMs;
  }
  const Frame& typing = At(300);
  EXPECT_EQ(typing.Span(1, 1, 78).find("╔"), 0u);
  EXPECT_EQ(typing.Span(1, 28, 24), " Прочтите и запомните ! ");
  EXPECT_EQ(typing.Attr(1, 30), 0x71);
  EXPECT_EQ(typing.Span(22, 78, 1), "╝");
  EXPECT_EQ(typing.Span(24, 0, 80), Row80(kTypingHint));
  EXPECT_EQ(typing.Attr(24, 79), 0x03);

  const Frame& viewing = At(800);
  EXPECT_EQ(viewing.Span(24, 0, 80), Row80(kViewerHint));
  // Six blanks, 64 letters and four blanks make the 74 characters of the display line; two more
  // blanks fill the area's 76 cells.
  EXPECT_EQ(viewing.Span(2, 2, 76), "      " + line + "    " + "  ");
  // Only Esc ends the viewer: the x chirps.
  EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587}));
  EXPECT_EQ(headless::NowMs(), 2100u);
}

TEST_F(Instruction, AKeyWhileTypingClosesTheScreenAndIsTaken) {
  testsupport::WriteFile("tyaques.mbt", BankWithInstruction(258, {"Отвечайте быстро.", "Вторая"}));
  Start(headless::Script().Gap(145).Key(pc::key::kEnter));
  Show(zor::TestKind::kYampolsky);
  // Typing stops after the character during which the key came; no viewer waits for Esc.
  EXPECT_EQ(headless::NowMs(), 150u);
  // Eleven characters, six blanks and five letters, date this frame to 101-110 ms. Ticks are
  // further apart than characters, so the last ones typed before 150 ms appear in no earlier
  // frame.
  EXPECT_EQ(Before(150).Span(2, 2, 12), "      Отвеч ");
}

TEST_F(Instruction, LongInstructionsScrollWhileTyping) {
  std::vector<std::string> lines;
  // Exactly full: six Cyrillic letters of two bytes, a space, two digits and the terminator are 16
  // bytes.
  char name[16];
  for (int i = 1; i <= 25; ++i) {
    std::snprintf(name, sizeof name, "строка %02d", i);
    lines.push_back(name);
  }
  // 19 characters a line: 190 ms each, 4750 ms in all.
  testsupport::WriteFile("tyaques.mbt", BankWithInstruction(258, lines));
  Start(headless::Script().Gap(6000).Key(pc::key::kEsc));
  Show(zor::TestKind::kYampolsky);

  const Frame& lastLine = Before(4750);
  // The last line starts at 24 * 190 = 4560 ms. A frame later than 4710 ms has at least 16 of its
  // characters, enough for the 16 cells compared below.
  EXPECT_GT(lastLine.atMs, 24u * 190 + 150);
  EXPECT_EQ(lastLine.Span(2, 2, 16), "      строка 06 ");
  EXPECT_EQ(lastLine.Span(20, 2, 16), "      строка 24 ");
  EXPECT_EQ(lastLine.Span(21, 2, 16), "      строка 25 ");

  // The viewer starts again from the first line.
  const Frame& viewing = At(4750);
  EXPECT_EQ(viewing.Span(2, 2, 16), "      строка 01 ");
  EXPECT_EQ(viewing.Span(21, 2, 16), "      строка 20 ");
  // The arrow in the bottom frame stands for the five lines still below the window; an instruction
  // that fits leaves a plain border there.
  EXPECT_EQ(viewing.Span(22, 74, 2), "═↓");
}

TEST_F(Instruction, LuscherClicksOnEveryCharacter) {
  testsupport::WriteFile("luscomm.mbt", BankWithInstruction(281, {"абв"}));
  Start(headless::Script().Gap(1000).Key(pc::key::kEsc), 1);
  Show(zor::TestKind::kLuscher);
  // 13 characters: a 20 ms click each and then the 10 ms pause.
  std::vector<headless::Tone> clicks;
  for (std::uint64_t i = 0; i < 13; ++i) {
    clicks.push_back({50, 30 * i, 20});
  }
  EXPECT_EQ(headless::Tones(), clicks);
}

TEST_F(Instruction, LuscherKeepsTheClickPauseWithSoundOff) {
  std::string line(64, 'w');
  testsupport::WriteFile("luscomm.mbt", BankWithInstruction(281, {line}));
  Start(headless::Script().Gap(3000).Key(pc::key::kEsc));
  Show(zor::TestKind::kLuscher);
  EXPECT_TRUE(headless::Tones().empty());
  for (const Frame& f : Frames()) {
    if (f.atMs >= 74 * 30) {
      break;
    }
    // The same rounding as for the other tests, with 30 ms a character: the 20 ms of the click
    // pass even when nothing sounds.
    EXPECT_EQ(f.Typed(), static_cast<int>((f.atMs + 29) / 30)) << f.atMs;
  }
  EXPECT_EQ(At(74 * 30).Span(24, 0, 80), Row80(kViewerHint));
}

TEST_F(Instruction, AnEmptyInstructionOpensAnEmptyViewer) {
  // The blank in the path has to be dropped for the file in sub/ to be found.
  std::strcpy(zor::settings.lyrTextPath, "sub /");
  testsupport::WriteFile("sub/lyrques.mbt", BankWithInstruction(129, {}));
  Start(headless::Script().Key(pc::key::kEsc));
  std::strcpy(zor::settings.lyrTextPath, "sub /");
  Show(zor::TestKind::kLeary);
  const Frame& viewing = At(0);
  // With nothing to type, the viewer is already open at the first tick.
  EXPECT_LT(viewing.atMs, 100u);
  EXPECT_EQ(viewing.Span(24, 0, 80), Row80(kViewerHint));
  // The viewer's frame blanks the area in its own colours, and no line is drawn over it.
  EXPECT_EQ(viewing.Typed(), 0);
  EXPECT_EQ(viewing.Span(2, 2, 76), std::string(76, ' '));
  EXPECT_EQ(viewing.Span(22, 74, 2), "══");
}

TEST_F(Instruction, AKeyTypedAheadOfAnEmptyInstructionClosesIt) {
  testsupport::WriteFile("lyrques.mbt", BankWithInstruction(129, {}));
  Start(headless::Script().Gap(0).Key(pc::key::kEnter), 1);
  Show(zor::TestKind::kLeary);
  // The waiting key is taken at once: no time passes, and with the sound on nothing chirps.
  EXPECT_EQ(headless::NowMs(), 0u);
  EXPECT_TRUE(headless::Tones().empty());
}

struct MissingCase {
  zor::TestKind test;
  const char* message;
};

// Writes no bank, so opening the file in the empty temporary folder fails. Show still checks that
// the message box gives the screen back.
class MissingInstruction : public Instruction, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingInstruction, IsReportedAndTheRunGoesOn) {
  Start(headless::Script().Key(pc::key::kEnter));
  Show(GetParam().test);
  std::string row = At(0).Span(3, 0, 80);
  EXPECT_NE(row.find(GetParam().message), std::string::npos) << row;
}

INSTANTIATE_TEST_SUITE_P(Tests, MissingInstruction,
                         testing::Values(MissingCase{zor::TestKind::kYampolsky,
                                                     "Ошибка при открытии файла (TYAQUES.MBT)."},
                                         MissingCase{zor::TestKind::kLeary,
                                                     "Ошибка при открытии файла (LYRQUES.MBT)."},
                                         MissingCase{zor::TestKind::kLuscher,
                                                     "Ошибка при открытии файла (LUSCOMM.MBT)."}));

}  // namespace
