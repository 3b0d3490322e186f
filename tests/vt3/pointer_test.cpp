#include "vt3/windows/pointer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "screen_support.h"

namespace {

headless::Options WithPointer() {
  headless::Options o;
  o.pointerPresent = true;
  return o;
}

TEST(Pointer, CellsAreTakenToTheNearestWhole) {
  struct Case {
    int x, y, column, row;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {3, 3, 0, 0}, {4, 4, 1, 1}, {144, 72, 18, 9}, {639, 199, 80, 25}};
  for (const Case& c : cases) {
    vt3test::Start(headless::Script(), WithPointer());
    vt3::PointerMove(c.x, c.y);
    vt3::PointerPoll poll;
    vt3::PollPointer(poll);
    EXPECT_EQ(poll.column, c.column) << c.x;
    EXPECT_EQ(poll.row, c.row) << c.y;
    EXPECT_FALSE(poll.left);
  }
}

TEST(Pointer, WithoutADeviceNothingIsReported) {
  vt3test::Start(headless::Script().Pointer(100, 100, true));
  EXPECT_FALSE(vt3::PointerAvailable());
  vt3::PointerPoll poll{false, 7, 9};
  pc::SleepMs(200);
  vt3::PollPointer(poll);
  EXPECT_FALSE(poll.left);
  EXPECT_EQ(poll.column, 7);
  EXPECT_EQ(poll.row, 9);
}

TEST(Pointer, WaitKeyOrClick) {
  // A click passes the wait when there is a pointer, and drops the keys typed before it.
  vt3test::Start(headless::Script().Pointer(10, 10, false).Pointer(10, 10, true), WithPointer());
  vt3::WaitKeyOrClick();
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_FALSE(headless::PointerVisible());

  // Without one, only a key does; the key is taken away.
  vt3test::Start(headless::Script().Pointer(10, 10, true).Key(pc::key::kEnter));
  vt3::WaitKeyOrClick();
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_FALSE(pc::KeyWaiting());
  EXPECT_EQ(headless::NowMs(), 200u);

  // A quick click, its press and release in one report, passes the wait once.
  vt3test::Start(headless::Script()
                     .Gap(0)
                     .Pointer(10, 10, true)
                     .Pointer(10, 10, false)
                     .Gap(100)
                     .Key(pc::key::kEnter),
                 WithPointer());
  vt3::WaitKeyOrClick();
  const std::uint64_t clicked = headless::NowMs();
  EXPECT_FALSE(headless::ScriptDone());
  vt3::WaitKeyOrClick();
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(headless::NowMs(), clicked + 100);

  // A click while only keys were read is not kept for a later wait.
  vt3test::Start(headless::Script()
                     .Gap(0)
                     .Pointer(10, 10, true)
                     .Pointer(10, 10, false)
                     .Gap(100)
                     .Key(pc::key::kEnter)
                     .Key(pc::key::kEnter),
                 WithPointer());
  pc::WaitKey();
  const std::uint64_t typed = headless::NowMs();
  vt3::WaitKeyOrClick();
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(headless::NowMs(), typed + 100);

  // A button held down passes wait after wait.
  vt3test::Start(headless::Script().Pointer(10, 10, true), WithPointer());
  vt3::WaitKeyOrClick();
  vt3::WaitKeyOrClick();
  EXPECT_EQ(headless::NowMs(), 100u);
}

}  // namespace
