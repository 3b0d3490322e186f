/*
 * Opens the message, question, notice and wait windows over a patterned screen and checks their
 * look, their answers and that the screen comes back as it was. The first three return after a
 * key, by which time the window is gone, so their look is read from a glimpse taken while they
 * waited. The wait box returns while still open, so its cells are read directly until CloseWaitBox
 * gets the saved area back.
 */
#include "zor/ui/message_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"

namespace {

using pc::key::Ascii;
using zortest::GlimpseAttr;
using zortest::GlimpseCell;
using zortest::GlimpseSpan;

// Each window opens on a screen full of distinct cells and must leave it exactly so.
class Windows : public ::testing::Test {
 protected:
  // The order matters: the pattern has to be on the screen before the snapshot, and the snapshot
  // has to precede the window, or there would be nothing true to compare the restored screen with.
  void Start(const headless::Script& script, int sound = 1) {
    zortest::StartScreen(script, sound);
    zortest::FillPattern();
    before_ = zortest::TakeSnapshot();
    zortest::ArmGlimpse();
  }
  void ExpectScreenUnchanged() { zortest::ExpectRestored(before_); }
  // Frame from column 10 to 70 on rows top..bottom, shadow one row lower and one column
  // further right, the cells under the shadow keeping their characters.
  void ExpectWindow(int top, int bottom, std::uint8_t attr) {
    EXPECT_EQ(GlimpseSpan(top, 10, 1), "╔");
    EXPECT_EQ(GlimpseSpan(top, 70, 1), "╗");
    EXPECT_EQ(GlimpseSpan(bottom, 10, 1), "╚");
    EXPECT_EQ(GlimpseSpan(bottom, 70, 1), "╝");
    EXPECT_EQ(GlimpseAttr(top, 10), attr);
    // The shadow has two parts: row bottom + 1 from column 11 to 71, which includes the corner,
    // and column 71 from top + 1 to bottom.
    std::uint8_t shadow = zor::ShadowOf(attr);
    for (int c = 11; c <= 71; ++c) {
      EXPECT_EQ(GlimpseAttr(bottom + 1, c), shadow) << c;
      EXPECT_EQ(GlimpseCell(bottom + 1, c).ch, before_[zortest::CellIndex(bottom + 1, c)].ch) << c;
    }
    for (int r = top + 1; r <= bottom; ++r) {
      EXPECT_EQ(GlimpseAttr(r, 71), shadow) << r;
    }
    // These cells lie just outside the shadow: beside the top right corner, under the bottom left
    // one and a row below. They have to match the pattern, colour included.
    EXPECT_EQ(GlimpseCell(top, 71), before_[zortest::CellIndex(top, 71)]);
    EXPECT_EQ(GlimpseCell(bottom + 1, 10), before_[zortest::CellIndex(bottom + 1, 10)]);
    EXPECT_EQ(GlimpseCell(bottom + 2, 40), before_[zortest::CellIndex(bottom + 2, 40)]);
  }
  // The tone list of n chirps in playing order; for 0 it is empty, which then demands silence.
  std::vector<int> Chirps(int n) {
    std::vector<int> hz;
    for (int i = 0; i < n; ++i) {
      hz.insert(hz.end(), {523, 587});
    }
    return hz;
  }
  zortest::Snapshot before_;
};

TEST_F(Windows, MessageWaitsForAnyKey) {
  Start(headless::Script().Key(pc::key::kLeft));
  zor::ShowMessage(10, "Файл не найден."_cp);
  ExpectScreenUnchanged();
  ExpectWindow(10, 13, 0x4F);
  // The 15 characters have a blank on either side, so the text itself starts at column 33.
  EXPECT_EQ(GlimpseSpan(11, 32, 17), " Файл не найден. ");
  EXPECT_EQ(GlimpseAttr(11, 33), 0x4F);
  EXPECT_EQ(GlimpseSpan(12, 27, 24), " Нажмите любую клавишу. ");
  EXPECT_EQ(GlimpseSpan(24, 30, 21), "Нажмите любую клавишу");
  EXPECT_EQ(GlimpseAttr(24, 0), 0x03);
  EXPECT_TRUE(headless::Tones().empty());
}

TEST_F(Windows, QuestionTakesOnlyItsKeys) {
  struct Case {
    const char* name;
    std::vector<pc::KeyCode> keys;
    char byDefault;
    char answer;
    // Counts chirps and not keys: an arrow or F1 is read as two characters and is refused twice,
    // while look-alikes such as '=' and 'y' count once.
    int refused;
  };
  const Case cases[] = {
      {"minus", {Ascii('-')}, '+', '-', 0},
      {"plus", {Ascii('+')}, '+', '+', 0},
      {"enter", {pc::key::kEnter}, '+', '+', 0},
      {"esc", {pc::key::kEsc}, '+', '+', 0},
      {"esc, default minus", {pc::key::kEsc}, '-', '-', 0},
      {"an arrow is two characters", {pc::key::kUp, Ascii('-')}, '+', '-', 2},
      {"F1 too", {pc::key::F(1), Ascii('+')}, '-', '+', 2},
      {"look-alikes", {Ascii('='), Ascii('_'), 0x00E1, Ascii('y'), Ascii('-')}, '+', '-', 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Script script;
    script.After(100);
    for (pc::KeyCode k : c.keys) {
      script.Key(k);
    }
    Start(script);
    char answer =
        zor::AskKey(16, "Вы действительно хотите выйти в DOS (+/-) ?"_cp, "+-", c.byDefault);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(zortest::ToneHz(), Chirps(c.refused));
    ExpectScreenUnchanged();
    ExpectWindow(16, 19, 0x1B);
    EXPECT_EQ(GlimpseSpan(17, 19, 43), "Вы действительно хотите выйти в DOS (+/-) ?");
    // The default answer is shown between blanks, so its own cell is column 39.
    EXPECT_EQ(GlimpseSpan(18, 38, 3), std::string(" ") + c.byDefault + " ");
    EXPECT_EQ(GlimpseAttr(18, 39), 0x1B);
    EXPECT_EQ(GlimpseSpan(24, 4, 73),
              "Нажмите одну из указанных клавиш.    <Enter> или <ESC> выбор по умолчанию");
  }
}

TEST_F(Windows, QuestionRefusesSilentlyWithSoundOff) {
  // Down and x are both refused before the minus is accepted, so silence here comes from the sound
  // setting and not from a lack of refused keys.
  Start(headless::Script().After(100).Keys({pc::key::kDown, Ascii('x'), Ascii('-')}), 0);
  EXPECT_EQ(zor::AskKey(5, "?", "+-", '+'), '-');
  EXPECT_TRUE(headless::Tones().empty());
  ExpectScreenUnchanged();
}

TEST_F(Windows, NoticeIgnoresEnterWithTheRisingScale) {
  Start(headless::Script().After(100).Keys({pc::key::kEnter, pc::key::kEnter, pc::key::kEsc}));
  pc::KeyCode key = zor::ShowNotice(8, "Первая"_cp, "Вторая строка"_cp, "Третья"_cp);
  EXPECT_EQ(key, pc::key::kEsc);
  const std::vector<int> scale = {523, 587, 659, 698, 783, 880, 987};
  // Enter does not close the notice but plays the seven-tone scale, so two Enters give it twice
  // and Esc is the key returned.
  std::vector<int> twice = scale;
  twice.insert(twice.end(), scale.begin(), scale.end());
  EXPECT_EQ(zortest::ToneHz(), twice);
  ExpectScreenUnchanged();
  ExpectWindow(8, 13, 0x1B);
  EXPECT_EQ(GlimpseSpan(9, 36, 8), " Первая ");
  EXPECT_EQ(GlimpseAttr(9, 37), 0x1B);
  EXPECT_EQ(GlimpseSpan(10, 33, 15), " Вторая строка ");
  // The middle line has its own colour, 0x4F, against the 0x1B of the frame and the first line.
  EXPECT_EQ(GlimpseAttr(10, 34), 0x4F);
  EXPECT_EQ(GlimpseSpan(11, 37, 6), "Третья");
  EXPECT_EQ(GlimpseSpan(12, 28, 28), "Нажмите любую белую клавишу.");
  EXPECT_EQ(GlimpseSpan(24, 30, 21), "Нажмите любую клавишу");
}

TEST_F(Windows, NoticeReturnsTheFirstOtherKey) {
  Start(headless::Script().After(100).Key(Ascii('a')), 0);
  // Empty lines are accepted, and the closing key is handed back to the caller.
  EXPECT_EQ(zor::ShowNotice(3, "", "", ""), Ascii('a'));
  EXPECT_TRUE(headless::Tones().empty());
  ExpectScreenUnchanged();
}

TEST_F(Windows, WaitBoxStaysUntilClosed) {
  Start(headless::Script());
  zor::SavedRect saved = zor::OpenWaitBox(6, "Загрузка вопросов"_cp);
  EXPECT_EQ(headless::RowSpan(6, 10, 1), "╔");
  EXPECT_EQ(headless::RowSpan(9, 70, 1), "╝");
  EXPECT_EQ(headless::RowSpan(7, 32, 17), "Загрузка вопросов");
  EXPECT_EQ(headless::Attr(7, 32), 0x30);
  EXPECT_EQ(headless::RowSpan(8, 32, 15), "Ж Д И Т Е ! ! !");
  EXPECT_EQ(headless::Attr(8, 32), 0xB0);
  EXPECT_EQ(headless::Attr(10, 40), zor::ShadowOf(0x30));
  // Unlike the windows that wait for a key, this one leaves the hint row as it found it.
  for (int c = 0; c < 80; ++c) {
    EXPECT_EQ(headless::CellAt(24, c), before_[zortest::CellIndex(24, c)]);
  }
  // The row given on closing has to be the one given on opening, since the saved cells go back to
  // that place. The move gives up the saved area, so it can be put back once.
  zor::CloseWaitBox(6, std::move(saved));
  ExpectScreenUnchanged();
}

}  // namespace
