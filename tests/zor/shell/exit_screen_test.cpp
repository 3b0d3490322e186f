/*
 * Checks the end of a session: the wording of its duration, the question before leaving, the
 * farewell screen and the author credit. ConfirmExit returns to its caller when the user declines,
 * but ends the program when the user agrees, so that case goes through headless::Run, which hands
 * back the exit status. The times shown are worked out from zor::StartTime and the scripted clock.
 */
#include "zor/shell/exit_screen.h"

#include <gtest/gtest.h>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "zor/operations/database_menu.h"
#include "zor/ui/screen.h"

namespace {

TEST(ExitScreen, DurationWording) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // Each number picks its own word form by Russian rules: 1, 21, 31 and 51 take the singular, 2 to
  // 4, 22, 43 and 44 the second form, and the rest the third, including 11 to 14 despite their
  // last digit. Whole days are dropped, so 25 hours read as 01.
  const Case cases[] = {
      {3600 + 60 + 1, "01 час 01 минуту 01 секунду."},
      {21 * 60 + 32, "00 часов 21 минуту 32 секунды."},
      {12 * 60 + 11, "00 часов 12 минут 11 секунд."},
      {3 * 3600 + 5, "03 часа 00 минут 05 секунд."},
      {25 * 3600, "01 час 00 минут 00 секунд."},
      {2 * 3600 + 2 * 60 + 4, "02 часа 02 минуты 04 секунды."},
      {5 * 3600 + 10 * 60 + 20, "05 часов 10 минут 20 секунд."},
      {11 * 3600 + 13 * 60 + 14, "11 часов 13 минут 14 секунд."},
      {0, "00 часов 00 минут 00 секунд."},
      {59 * 60 + 59, "00 часов 59 минут 59 секунд."},
      {44 * 60 + 43, "00 часов 44 минуты 43 секунды."},
      {31 * 60 + 51, "00 часов 31 минуту 51 секунду."},
      {21 * 3600, "21 час 00 минут 00 секунд."},
      {23 * 3600 + 22, "23 часа 00 минут 22 секунды."},
      {20 * 3600 + 15, "20 часов 00 минут 15 секунд."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::ToUtf8(zor::DurationText(c.seconds)), c.text) << c.seconds;
  }
}

class Farewell : public ::testing::Test {
 protected:
  void Start(const headless::Script& script) {
    zortest::StartScreen(script);
    // A patterned background makes any cell that is not put back show up in the snapshot
    // comparison, where a blank screen could hide it.
    zortest::FillPattern();
  }
};

TEST_F(Farewell, DecliningLeavesTheScreenAsItWas) {
  Start(headless::Script().Key(pc::key::Ascii('-')));
  zortest::Snapshot before = zortest::TakeSnapshot();
  zor::ConfirmExit();
  EXPECT_EQ(zortest::TakeSnapshot(), before);
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(Farewell, AgreeingShowsTheTimesAndEndsWithStatusZero) {
  // Enter and Esc count as agreement, just like "+".
  for (pc::KeyCode yes : {pc::key::Ascii('+'), pc::key::kEnter, pc::key::kEsc}) {
    SCOPED_TRACE(yes);
    // Started at 12:00:00; the answer comes 1 h 2 min 21 s later.
    Start(headless::Script().After(3741000 - 100).Key(yes));
    // Set after Start, so that it is read from the newly installed clock. A key takes 100 ms
    // itself, hence the subtraction above: 3741 s is 3600 + 2 * 60 + 21.
    zor::StartTime = pc::CalendarSeconds();
    // Hidden beforehand, so the normal shape at the end proves that the exit restores it.
    pc::SetCursorShape(pc::CursorShape::kHidden);
    EXPECT_EQ(headless::Run(zor::ConfirmExit), 0);
    EXPECT_EQ(headless::RowSpan(2, 10, 51), "Вы провозились с системой с  12:00:00  до  13:02:21");
    EXPECT_EQ(headless::RowSpan(3, 10, 56),
              "                 всего :    01 час 02 минуты 21 секунду.");
    EXPECT_EQ(headless::Attr(3, 10), 0x70);
    // The duration starts here: 10 + 17 blanks + 7 for the label + 4 blanks = 38. It is red on the
    // same light grey.
    EXPECT_EQ(headless::Attr(3, 38), 0x74);
    EXPECT_EQ(headless::RowSpan(5, 23, 34), "Спасибо за использование системы !");
    EXPECT_EQ(headless::RowSpan(6, 17, 43), "Надеемся, результаты работы Вам пригодятся.");
    EXPECT_EQ(headless::RowSpan(8, 8, 62),
              " Со всеми замечаниями и предложениями обращайтесь по адресу : ");
    EXPECT_NE(headless::Row(9), std::string(80, ' ')) << "a contact line";
    for (int r = 0; r <= 10; ++r) {
      EXPECT_EQ(headless::Attr(r, 0), 0x70) << r;
    }
    // Below the farewell the screen is cleared to plain grey on black, and the cursor waits at the
    // start of the first cleared row.
    for (int r = 11; r <= 24; ++r) {
      EXPECT_EQ(headless::Row(r), std::string(80, ' ')) << r;
      EXPECT_EQ(headless::Attr(r, 79), 0x07) << r;
    }
    EXPECT_EQ(pc::CursorRow(), 11);
    EXPECT_EQ(pc::CursorCol(), 0);
    EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kNormal);
  }
}

TEST_F(Farewell, CreditWaitsForAKeyAndLeavesNoTrace) {
  Start(headless::Script().After(100).Key(pc::key::kEnter));
  zortest::Snapshot before = zortest::TakeSnapshot();
  // The credit is gone once the call returns, so its frame and colour can be checked only in a
  // glimpse taken while it waits.
  zortest::ArmGlimpse();
  zor::ShowAuthorCredit();
  EXPECT_EQ(zortest::TakeSnapshot(), before);
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(zortest::GlimpseSpan(15, 10, 1), "╔");
  EXPECT_NE(zortest::GlimpseSpan(16, 11, 58), std::string(58, ' '));
  EXPECT_EQ(zortest::GlimpseAttr(16, 40), 0x4F);
}

}  // namespace
