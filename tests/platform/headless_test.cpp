/*
 * Tests the simulated machine that the other tests run on, and the console on top of it. Install
 * starts a test with its script of keys; time is virtual and moves on when the program waits or
 * sleeps, not when it merely polls. A wait that can never end therefore becomes a ScriptError
 * instead of a hanging test.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"

namespace {

TEST(Headless, KeysArriveOnTheVirtualClock) {
  headless::Install(headless::Script().Key(pc::key::kEnter).After(900).Key(pc::key::kEsc));
  EXPECT_FALSE(pc::KeyWaiting());
  EXPECT_EQ(pc::WaitKey(), pc::key::kEnter);
  // A key comes 100 ms after the previous one unless After adds more: Enter at 100, Esc at 100 +
  // 900 + 100 = 1100.
  EXPECT_EQ(headless::NowMs(), 100u);
  // The argument is a point on the clock, not a duration.
  EXPECT_FALSE(pc::WaitKeyUntil(500));
  EXPECT_EQ(headless::NowMs(), 500u);
  EXPECT_EQ(pc::WaitKey(), pc::key::kEsc);
  EXPECT_EQ(headless::NowMs(), 1100u);
}

TEST(Headless, WaitingWithTheScriptDoneFailsWithTheScreen) {
  headless::Install(headless::Script());
  pc::Cell x{'X', 0x07};
  pc::WriteCells(3, 4, &x, 1);
  try {
    pc::WaitKey();
    FAIL() << "no failure";
  } catch (const headless::ScriptError& e) {
    // X was written at column 4, so four spaces precede it in the screen text carried by the
    // message.
    EXPECT_NE(std::string(e.what()).find("    X"), std::string::npos) << e.what();
  }
}

TEST(Headless, BusyPollingFails) {
  // Enter is due at 100 ms, but polling does not move the clock, so the loop would never see it.
  headless::Install(headless::Script().Key(pc::key::kEnter));
  EXPECT_THROW(
      {
        while (!pc::KeyWaiting()) {
        }
      },
      headless::ScriptError);
}

// A sleep of 0 ms waits for nothing: a loop of them lets no time pass either.
TEST(Headless, PollingThroughWaitsThatEndAtOnceFails) {
  headless::Install(headless::Script().Key(pc::key::kEnter));
  EXPECT_THROW(
      {
        while (!pc::KeyWaiting()) pc::SleepMs(0);
      },
      headless::ScriptError);
}

TEST(Headless, WaitingForTheCalendarClockWithoutSleepingFails) {
  headless::Install(headless::Script());
  std::int64_t start = pc::CalendarSeconds();
  EXPECT_THROW(
      {
        while (pc::CalendarSeconds() == start) {
        }
      },
      headless::ScriptError);
}

TEST(Headless, CellsOffTheScreenAreRefused) {
  headless::Install(headless::Script());
  // Only columns 78 and 79 are left in the row: a span is cut at the right edge, while a start off
  // the screen throws.
  EXPECT_EQ(headless::RowSpan(24, 78, 5), "  ");
  EXPECT_THROW(headless::Row(25), std::out_of_range);
  EXPECT_THROW(headless::Row(-1), std::out_of_range);
  EXPECT_THROW(headless::RowSpan(0, -1, 2), std::out_of_range);
  EXPECT_THROW(headless::Attr(0, 80), std::out_of_range);
  EXPECT_THROW(headless::CellAt(25, 0), std::out_of_range);
}

TEST(Headless, ShortSleepsInALoopLetTimePass) {
  headless::Install(headless::Script().After(1000).Key(pc::key::kEnter));
  int sleeps = 0;
  while (!pc::KeyWaiting()) {
    pc::SleepMs(1);
    ++sleeps;
  }
  // 1000 ms from After and the usual 100 ms, slept away 1 ms at a time.
  EXPECT_EQ(sleeps, 1100);
  EXPECT_EQ(pc::WaitKey(), pc::key::kEnter);
}

TEST(Headless, TextTypesCyrillicWithTheScanCodesOfItsKeys) {
  headless::Install(headless::Script().Text("Щё№ a"));
  // The scan code is in the high byte and the CP866 character in the low one: key 0x18, character
  // 0x99.
  EXPECT_EQ(pc::WaitKey(), 0x1899);
  EXPECT_EQ(pc::WaitKey(), 0x29F1);
  EXPECT_EQ(pc::WaitKey(), 0x04FC);
  EXPECT_EQ(pc::WaitKey(), 0x3920);
  EXPECT_EQ(pc::WaitKey(), 0x1E61);
  EXPECT_THROW(headless::Script().Text("€"), headless::ScriptError);
}

TEST(Headless, ExtendedKeysReadAsTwoCharacters) {
  headless::Install(headless::Script().Keys({pc::key::kUp, pc::key::Ascii('+')}));
  EXPECT_EQ(pc::ReadChar(), 0);
  EXPECT_EQ(pc::ReadChar(), 0x48);
  EXPECT_EQ(pc::ReadChar(), '+');
}

TEST(Headless, TonesAndSleepsAreRecordedInVirtualTime) {
  headless::Install(headless::Script());
  pc::ToneOn(523);
  pc::SleepMs(30);
  pc::ToneOn(587);
  pc::SleepMs(10);
  pc::ToneOff();
  auto tones = headless::Tones();
  ASSERT_EQ(tones.size(), 2u);
  // Frequency, start and length: the second ToneOn ends the first tone at 30 ms.
  EXPECT_EQ(tones[0], (headless::Tone{523, 0, 30}));
  EXPECT_EQ(tones[1], (headless::Tone{587, 30, 10}));
}

// The handler is a plain function without arguments, so its count lives outside the test and is
// reset there.
int ticks = 0;
void CountTick() {
  ++ticks;
}

TEST(Headless, TickRunsAbout18TimesASecondWhileWaiting) {
  headless::Install(headless::Script().After(900).Key(pc::key::kEnter));
  ticks = 0;
  pc::SetTickHandler(CountTick);
  pc::WaitKey();
  // Taken off again so that later tests do not run it.
  pc::SetTickHandler(nullptr);
  EXPECT_EQ(ticks, 18);  // 1000 ms / 54.9 ms
}

TEST(Headless, ExitStatusIsReturned) {
  headless::Install(headless::Script());
  EXPECT_EQ(headless::Run([] { pc::Exit(3); }), 3);
  // -1 tells a plain return from an exit with a status.
  EXPECT_EQ(headless::Run([] {}), -1);
}

TEST(Console, WritesWrapAndScrollInTheWindow) {
  headless::Install(headless::Script().Text("да\r"));
  pc::con::SetWindow(8, 9, 12, 10);  // 5 columns, 2 rows
  pc::con::SetAttr(0x15);
  pc::con::ClrScr();
  // Five letters fill the first row and three wrap to the second. WriteLn then scrolls "fgh" up,
  // and the Enter after "да" scrolls once more.
  pc::con::Write("abcdefgh");
  EXPECT_EQ(headless::RowSpan(8, 7, 5), "abcde");
  EXPECT_EQ(headless::RowSpan(9, 7, 5), "fgh  ");
  pc::con::WriteLn();
  EXPECT_EQ(headless::RowSpan(8, 7, 5), "fgh  ");
  EXPECT_EQ(pc::con::ReadLn(), std::string("да"_cp));
  EXPECT_EQ(headless::RowSpan(8, 7, 5), "да   ");
  EXPECT_EQ(headless::Attr(8, 7), 0x15);
}

TEST(Console, LineInputTakesBackspaceAndIgnoresKeysWithoutACharacter) {
  headless::Install(headless::Script()
                        .Key(pc::key::kBackspace)
                        .Text("аб")
                        .Keys({pc::key::kBackspace, pc::key::kUp, pc::key::kEsc, pc::key::F(1)})
                        .Text("в12")
                        .Key(pc::key::kEnter));
  pc::con::SetWindow(1, 1, 80, 25);
  pc::con::SetAttr(0x07);
  pc::con::ClrScr();
  pc::con::Write("> ");
  // The first Backspace finds nothing to delete and must spare the prompt. The second removes б,
  // and the limit of 3 drops the 2.
  EXPECT_EQ(pc::con::ReadLn(3), std::string("ав1"_cp));
  EXPECT_EQ(headless::RowSpan(0, 0, 7), "> ав1  ");
  EXPECT_EQ(pc::con::WhereX(), 1);
  EXPECT_EQ(pc::con::WhereY(), 2);
}

}  // namespace
