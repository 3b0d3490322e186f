/*
 * Checks the drawing primitives under the windows and menus: colour schemes, text, recolouring,
 * shadows, frames, hints, saved areas, signals and the cursor. The fixture starts a fresh headless
 * screen for each test; a test then calls a primitive and reads cells, tones or the clock back.
 * Tests that need to see overwritten or untouched cells first fill the screen with a pattern or
 * take a snapshot.
 */
#include "zor/ui/screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"

// Lets the out-of-memory test see a failed allocation under the address sanitizer.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  // The sanitizer by default ends the process at a request this large; with this option malloc
  // returns null and the program's own error path can run.
  return "allocator_may_return_null=1";
}

namespace {

using zortest::TakeSnapshot;

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { zortest::StartScreen(headless::Script()); }
};

struct SchemeCase {
  char letter;
  std::uint8_t promptText, viewerText, screen, menuSelected, title, questionMark, waitRetrace;
};

TEST_F(Screen, ColourSchemeOfEachLetter) {
  // Of the members compared here, 'm' and 'u' differ in waitRetrace alone. An unknown letter and a
  // capital 'C' give the same values as 'n', so the letter is matched with its case.
  const SchemeCase cases[] = {
      {'c', 0x1B, 0x70, 0x71, 0x31, 0x74, 0x0F, 0}, {'m', 0x1B, 0x02, 0x07, 0x71, 0x04, 0x78, 0},
      {'u', 0x1B, 0x02, 0x07, 0x71, 0x04, 0x78, 1}, {'n', 0x70, 0x07, 0x07, 0x70, 0x0F, 0x78, 1},
      {'x', 0x70, 0x07, 0x07, 0x70, 0x0F, 0x78, 1}, {'C', 0x70, 0x07, 0x07, 0x70, 0x0F, 0x78, 1},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(std::string("letter ") + c.letter);
    zor::ApplyColourScheme(c.letter);
    const zor::ColourScheme& s = zor::scheme;
    EXPECT_EQ(s.promptText, c.promptText);
    EXPECT_EQ(s.viewerText, c.viewerText);
    EXPECT_EQ(s.screen, c.screen);
    EXPECT_EQ(s.menuSelected, c.menuSelected);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.questionMark, c.questionMark);
    EXPECT_EQ(s.waitRetrace, c.waitRetrace);
  }
}

TEST_F(Screen, ColourSchemeWritesEveryMember) {
  for (char letter : {'c', 'm', 'u', 'n'}) {
    // A byte that still holds 0xEE afterwards was not written. This relies on no scheme using 0xEE
    // as a colour and on the struct having no padding, so a new member has to keep to both.
    std::memset(&zor::scheme, 0xEE, sizeof zor::scheme);
    zor::ApplyColourScheme(letter);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&zor::scheme);
    for (std::size_t i = 0; i < sizeof zor::scheme; ++i) {
      EXPECT_NE(bytes[i], 0xEE) << "member " << i << " of scheme " << letter;
    }
  }
  zor::ApplyColourScheme('m');
  EXPECT_EQ(zor::scheme.listCursorMarked, 0x3E);
  EXPECT_EQ(zor::scheme.subTitle, 0x02);
}

TEST_F(Screen, PutTextPadsCutsAndStopsAtTheTerminator) {
  auto before = TakeSnapshot();
  zor::PutText(3, 5, 0, 0x1E, "");
  EXPECT_EQ(TakeSnapshot(), before) << "width 0 and no text writes nothing";

  // Width 8 puts two letters and six blanks in columns 5 to 12, so column 13 keeps its old colour.
  zor::PutText(3, 5, 8, 0x1E, "ab");
  EXPECT_EQ(headless::RowSpan(3, 4, 10), " ab       ");
  for (int c = 5; c < 13; ++c) {
    EXPECT_EQ(headless::Attr(3, c), 0x1E) << c;
  }
  EXPECT_EQ(headless::Attr(3, 13), 0x07);

  zor::PutText(4, 0, 3, 0x70, "abcdef");
  EXPECT_EQ(headless::RowSpan(4, 0, 6), "abc   ");

  // The length is given because a view made from the bare literal would end at the zero byte.
  // Width 0 means no padding and no cutting, and the text still stops at the zero.
  zor::PutText(5, 0, 0, 0x70, std::string_view("ab\0cd", 5));
  EXPECT_EQ(headless::RowSpan(5, 0, 5), "ab   ");

  zor::PutText(6, 0, 0, 0x70, "Выход"_cp);
  EXPECT_EQ(headless::RowSpan(6, 0, 6), "Выход ");
}

TEST_F(Screen, RecolourRunModes) {
  using zor::RecolourMode;
  struct Case {
    RecolourMode mode;
    std::uint8_t given, expected;
  };
  // Over a cell of 0x1B, the foreground mode keeps the high digit 1 and takes E, giving 0x1E; the
  // background mode takes 4 and keeps B, giving 0x4B. A mode outside the enumeration leaves the
  // cell as it was.
  const Case cases[] = {
      {RecolourMode::kReplace, 0x4E, 0x4E},        {RecolourMode::kForeground, 0x0E, 0x1E},
      {RecolourMode::kBackground, 0x40, 0x4B},     {static_cast<RecolourMode>(3), 0x4E, 0x1B},
      {static_cast<RecolourMode>(-1), 0x4E, 0x1B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    zor::PutText(2, 0, 80, 0x1B, "text");
    zor::RecolourRun(c.mode, 2, 1, c.given, 3);
    EXPECT_EQ(headless::Attr(2, 0), 0x1B);
    for (int col = 1; col <= 3; ++col) {
      EXPECT_EQ(headless::Attr(2, col), c.expected);
    }
    EXPECT_EQ(headless::Attr(2, 4), 0x1B);
    EXPECT_EQ(headless::RowSpan(2, 0, 4), "text");
  }
}

TEST_F(Screen, ShadowAttribute) {
  struct Case {
    std::uint8_t attr, shadow;
  };
  // The shadow is black behind, with the low three bits of the old background as its colour and
  // the bright bit set: 0x1B gives 0x09, 0x70 gives 0x0F. 0xCF gives the same as 0x4F. A high
  // digit of 0 gives 0x07 instead.
  const Case cases[] = {{0x0F, 0x07}, {0x07, 0x07}, {0x1B, 0x09}, {0x4F, 0x0C},
                        {0x70, 0x0F}, {0x30, 0x0B}, {0xCF, 0x0C}, {0x8F, 0x08}};
  for (const Case& c : cases) {
    EXPECT_EQ(zor::ShadowOf(c.attr), c.shadow) << int(c.attr);
  }

  zor::PutText(10, 0, 0, 0x1E, "shade me");
  zor::ShadeRect(9, 2, 11, 4, 0x4F);
  EXPECT_EQ(headless::RowSpan(10, 0, 8), "shade me");
  EXPECT_EQ(headless::Attr(10, 1), 0x1E);
  for (int r = 9; r <= 11; ++r) {
    for (int c = 2; c <= 4; ++c) {
      EXPECT_EQ(headless::Attr(r, c), 0x0C);
    }
  }
  EXPECT_EQ(headless::Attr(10, 5), 0x1E);
  // Both corners belong to the rectangle, so equal corners shade a single cell.
  zor::ShadeRect(10, 0, 10, 0, 0x0F);
  EXPECT_EQ(headless::Attr(10, 0), 0x07);
}

TEST_F(Screen, DoubleFrameBlanksItsInside) {
  zortest::FillPattern();
  zor::DrawDoubleFrame(2, 10, 6, 20, 0x71);
  EXPECT_EQ(headless::RowSpan(2, 10, 11), "╔═════════╗");
  EXPECT_EQ(headless::RowSpan(4, 10, 11), "║         ║");
  EXPECT_EQ(headless::RowSpan(6, 10, 11), "╚═════════╝");
  for (int c = 10; c <= 20; ++c) {
    EXPECT_EQ(headless::Attr(4, c), 0x71);
  }
  EXPECT_NE(headless::Attr(4, 21), 0x71);
  EXPECT_NE(headless::Attr(1, 10), 0x71);
}

TEST_F(Screen, FrameFromItsCharacters) {
  struct Case {
    std::string_view frameChars;
    const char* top;
    const char* middle;
    const char* bottom;
  };
  // The characters run clockwise from the top left corner: corner, top, corner, right, corner,
  // bottom, corner, left, as "abcdefgh" shows. Those not given fall back to the single line. A
  // ninth character fills the inside; with fewer, the inside keeps its text and colour.
  const Case cases[] = {
      {"", "┌───┐", "│...│", "└───┘"},
      {"╔═╗"_cp, "╔═══╗", "│...│", "└───┘"},
      {"┌─┐│┘─└│▒"_cp, "┌───┐", "│▒▒▒│", "└───┘"},
      {"        ", "     ", " ... ", "     "},
      {"▒▒▒▒▒▒▒▒"_cp, "▒▒▒▒▒", "▒...▒", "▒▒▒▒▒"},
      {"abcdefgh", "abbbc", "h...d", "gfffe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pc::GlyphsToUtf8(c.frameChars));
    zor::ClearRect(0, 0, 10, 79, 0x07);
    // The dots lie inside the frame, where they show whether the drawing touched it.
    zor::PutText(4, 3, 3, 0x07, "...");
    zor::DrawFrame(3, 2, 5, 6, 0x30, c.frameChars);
    EXPECT_EQ(headless::RowSpan(3, 2, 5), c.top);
    EXPECT_EQ(headless::RowSpan(4, 2, 5), c.middle);
    EXPECT_EQ(headless::RowSpan(5, 2, 5), c.bottom);
    EXPECT_EQ(headless::Attr(4, 2), 0x30);
    EXPECT_EQ(headless::Attr(4, 3), c.frameChars.size() == 9 ? 0x30 : 0x07);
  }
}

TEST_F(Screen, TitlesAndCentring) {
  // Of 58 columns, 4 characters leave 54 and start at 27; 3 leave 55, and the odd column goes to
  // the left, giving 28. A text as wide as the field or wider starts at 0 and not at a negative
  // offset.
  EXPECT_EQ(zor::CentreOffset("abcd", 58), 27);
  EXPECT_EQ(zor::CentreOffset("abc", 58), 28);
  EXPECT_EQ(zor::CentreOffset("abc", 9), 3);
  EXPECT_EQ(zor::CentreOffset(std::string(58, 'x'), 58), 0);
  EXPECT_EQ(zor::CentreOffset(std::string(70, 'x'), 58), 0);

  // Columns 10 to 30 have their middle at 20, so the title with a blank on either side covers 18
  // to 23. An empty title writes nothing, not even the blanks.
  zor::PutTitle(1, 10, 30, "Тест"_cp, 0x74);
  EXPECT_EQ(headless::RowSpan(1, 17, 8), "  Тест  ");
  EXPECT_EQ(headless::Attr(1, 18), 0x74);
  EXPECT_EQ(headless::Attr(1, 23), 0x74);
  EXPECT_EQ(headless::Attr(1, 24), 0x07);
  auto before = TakeSnapshot();
  zor::PutTitle(1, 10, 30, "", 0x74);
  EXPECT_EQ(TakeSnapshot(), before);
}

TEST_F(Screen, HintLine) {
  zortest::FillPattern();
  zor::ShowHint(zor::Hint::kAnyKey);
  EXPECT_EQ(headless::Row(24),
            "                              Нажмите любую клавишу                             ");
  for (int c = 0; c < 80; ++c) {
    EXPECT_EQ(headless::Attr(24, c), 0x03);
  }
  zor::ShowHint(zor::Hint::kMenu);
  EXPECT_EQ(headless::RowSpan(24, 11, 59),
            "↑ ↓ → ← - управление      <Enter>- выбор     <ESC>- возврат");
  zor::ShowHint(zor::Hint::kNone);
  EXPECT_EQ(headless::Row(24), std::string(80, ' '));
  // A CP866 character takes one byte, so size() is the width in cells, and a longer hint would not
  // fit in the row.
  for (int n = 0; n < zor::kHintCount; ++n) {
    EXPECT_LE(zor::HintText(static_cast<zor::Hint>(n)).size(), 80u) << n;
  }
}

TEST_F(Screen, SavedRectComesBackExactly) {
  zortest::FillPattern();
  auto before = TakeSnapshot();
  zor::SavedRect saved = zor::SaveRect(3, 5, 9, 70);
  // Clears the whole screen, so a cell that differs from the blank afterwards can only have come
  // from the saved area. The bounds include rows 3 and 9 and columns 5 and 70.
  zor::ClearRect(0, 0, 24, 79, 0x00);
  zor::RestoreRect(std::move(saved), 3, 5, 9, 70);
  auto after = TakeSnapshot();
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      bool inside = r >= 3 && r <= 9 && c >= 5 && c <= 70;
      std::size_t i = zortest::CellIndex(r, c);
      if (inside) {
        EXPECT_EQ(after[i], before[i]) << r << "," << c;
      } else {
        EXPECT_EQ(after[i], (pc::Cell{' ', 0x00})) << r << "," << c;
      }
    }
  }
}

TEST_F(Screen, SavingWithoutMemoryEndsWithStatusOne) {
  headless::Install(headless::Script().Key(pc::key::kEnter));
  // No memory can be had for a rectangle this large. Run hands back the status with which the code
  // under test ended the program, so the test itself goes on.
  int status = headless::Run([] { zor::SaveRect(0, 0, 2000000000, 2000000000); });
  EXPECT_EQ(status, 1);
  // The 12 letters are centred in the 58 columns: (58 - 12) / 2 is 23.
  EXPECT_EQ(headless::RowSpan(11, 11, 58).find("Error malloc"), 23u);
  EXPECT_TRUE(headless::ScriptDone()) << "the message waits for a key";
}

TEST_F(Screen, SignalsWithSoundOn) {
  using zor::Signal;
  struct Case {
    Signal signal;
    std::vector<headless::Tone> tones;
  };
  // A tone is its frequency, its start and its length in milliseconds, so the starts add up the
  // lengths before them. A value outside the enumeration plays nothing.
  const Case cases[] = {
      {Signal::kClick, {{50, 0, 20}}},
      {Signal::kScale,
       {{523, 0, 30},
        {587, 30, 30},
        {659, 60, 30},
        {698, 90, 30},
        {783, 120, 30},
        {880, 150, 30},
        {987, 180, 30}}},
      {Signal::kChirp, {{523, 0, 10}, {587, 10, 10}}},
      {static_cast<Signal>(7), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.signal));
    // Installing again for each case sets the clock and the tone list back, which the start times
    // counted from 0 depend on.
    headless::Install(headless::Script());
    zor::SetSoundOn(true);
    zor::PlaySignal(c.signal);
    EXPECT_EQ(headless::Tones(), c.tones);
  }
}

TEST_F(Screen, SignalsWithSoundOff) {
  zor::SetSoundOn(false);
  zor::PlaySignal(zor::Signal::kClick);
  EXPECT_EQ(headless::NowMs(), 20u) << "the click still takes its time";
  // With the sound on these would take 210 and 20 ms; switched off they are skipped, so the clock
  // stays at the 20 ms of the click.
  zor::PlaySignal(zor::Signal::kScale);
  zor::PlaySignal(zor::Signal::kChirp);
  EXPECT_EQ(headless::NowMs(), 20u);
  EXPECT_TRUE(headless::Tones().empty());
}

TEST_F(Screen, CursorShapes) {
  zor::SetCursorShape(pc::CursorShape::kHidden);
  EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kHidden);
  zor::SetCursorShape(pc::CursorShape::kNormal);
  EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kNormal);
  zor::GotoCell(11, 0);
  EXPECT_EQ(pc::CursorRow(), 11);
  EXPECT_EQ(pc::CursorCol(), 0);
}

}  // namespace
