/*
 * Checks the title screen's note tables, then the screen itself against scripted keys, a simulated
 * clock and recorded tones. The Title tests write a picture file into a temporary folder, call
 * Start with the keys and the sound setting, let ShowTitleScreen run to its end and read back the
 * cells, tones and time. Start comes before the call because it loads the script that the screen
 * consumes. PictureBytes supplies both the file contents and the expected cells.
 */
#include "zor/shell/title_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/shell/exit_screen.h"
#include "zor/ui/screen.h"

namespace {

using zortest::CellIndex;

TEST(Melody, TableFormat) {
  EXPECT_EQ(zor::NoteFrequency[0], 0);
  EXPECT_EQ(zor::NoteFrequency[1], 41);
  EXPECT_EQ(zor::NoteFrequency[45], 525);
  EXPECT_EQ(zor::NoteFrequency[81], 4196);
  for (int i = 2; i < zor::kNoteCount; ++i) {
    EXPECT_GT(zor::NoteFrequency[i], zor::NoteFrequency[i - 1]) << i;
  }
  const std::set<int> durations = {80, 100, 200};
  for (int i = 0; i < zor::kMelodyPairs; ++i) {
    const zor::MelodyNote& pair = zor::TitleMelody[i];
    EXPECT_TRUE(pair.note == 0 || (pair.note >= 46 && pair.note <= 66)) << i;
    EXPECT_TRUE(durations.count(pair.duration)) << i;
  }
  // The end marker sits at index kMelodyPairs, so the array holds one entry more than that count.
  // A -1 cannot be mistaken for a real pair, whose note is 0 or 46 to 66.
  EXPECT_EQ(zor::TitleMelody[zor::kMelodyPairs].note, -1);
  EXPECT_EQ(zor::TitleMelody[zor::kMelodyPairs].duration, -1);
}

// A picture whose every cell differs from its neighbours.
std::string PictureBytes() {
  std::string bytes;
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 80; ++c) {
      // Characters stay within 0x80 to 0xEF and attributes within 1 to 250, so no generated byte
      // equals the 0xFF expected for missing data. Row 1, column 0 gets character 0x85 and
      // attribute 81.
      bytes += static_cast<char>(0x80 + (r * 5 + c) % 0x70);
      bytes += static_cast<char>(1 + (r * 80 + c) % 250);
    }
  }
  return bytes;
}

class Title : public ::testing::Test {
 protected:
  void Start(const headless::Script& script, int sound) { zortest::StartScreen(script, sound); }
  static void WritePicture(const std::string& bytes) { testsupport::WriteFile("zorit.tit", bytes); }
  testsupport::WorkInTempFolder folder_;
};

TEST_F(Title, PictureRisesIntoRowsZeroToTwentyThree) {
  std::string picture = PictureBytes();
  // Seven bytes precede the 24 * 80 * 2 = 3840 picture bytes. A reader that skipped a different
  // number would shift the cells compared below.
  WritePicture("HEADER!" + picture + "trailing bytes are not read");
  Start(headless::Script().Key(pc::key::Ascii('a')), 0);
  zortest::FillPattern();
  zor::ShowTitleScreen();
  EXPECT_TRUE(headless::ScriptDone()) << "waits for a key";
  zortest::Snapshot screen = zortest::TakeSnapshot();
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 80; ++c) {
      std::size_t i = CellIndex(r, c);
      pc::Cell expected{static_cast<std::uint8_t>(picture[2 * i]),
                        static_cast<std::uint8_t>(picture[2 * i + 1])};
      ASSERT_EQ(screen[i], expected) << r << "," << c;
    }
  }
  EXPECT_EQ(headless::Row(24),
            std::string(30, ' ') + "Нажмите любую клавишу!" + std::string(28, ' '));
  EXPECT_EQ(headless::Attr(24, 30), 0x71);
  EXPECT_EQ(headless::Attr(24, 51), 0x71);
  EXPECT_EQ(headless::Attr(24, 29), 0x07);
  EXPECT_EQ(headless::Attr(24, 52), 0x07);
}

TEST_F(Title, ShortPictureShowsTheMissingBytesAsFF) {
  // 100 bytes make 50 whole cells: column 49 takes its character from byte 98, and column 50 is
  // the first with no data.
  WritePicture("HEADER!" + PictureBytes().substr(0, 100));
  Start(headless::Script().Key(pc::key::kEnter), 0);
  zor::ShowTitleScreen();
  EXPECT_EQ(headless::CellAt(0, 49).ch, static_cast<std::uint8_t>(PictureBytes()[98]));
  EXPECT_EQ(headless::CellAt(0, 50), (pc::Cell{0xFF, 0xFF}));
  EXPECT_EQ(headless::CellAt(23, 79), (pc::Cell{0xFF, 0xFF}));
}

TEST_F(Title, WithoutThePictureNothingHappens) {
  // Sound is on here, so the empty tone list shows that the missing file also keeps the melody
  // from starting.
  Start(headless::Script(), 1);
  zortest::FillPattern();
  zortest::Snapshot before = zortest::TakeSnapshot();
  zor::ShowTitleScreen();
  EXPECT_EQ(zortest::TakeSnapshot(), before);
  EXPECT_TRUE(headless::Tones().empty());
  EXPECT_EQ(headless::NowMs(), 0u) << "no key is waited for";
}

TEST_F(Title, EscAsksTheExitQuestion) {
  WritePicture("HEADER!" + PictureBytes());
  Start(headless::Script().Key(pc::key::kEsc).After(100).Key(pc::key::Ascii('-')), 0);
  // The question is gone again by the time ShowTitleScreen returns, so its text has to be captured
  // while the call is still running.
  zortest::ArmGlimpse(150);
  zor::ShowTitleScreen();
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(zortest::GlimpseSpan(17, 19, 43), "Вы действительно хотите выйти в DOS (+/-) ?");
  EXPECT_EQ(headless::RowSpan(24, 30, 22), "Нажмите любую клавишу!");
  EXPECT_EQ(headless::CellAt(17, 19).ch,
            static_cast<std::uint8_t>(PictureBytes()[CellIndex(17, 19) * 2]))
      << "declining puts the picture back";

  Start(headless::Script().Key(pc::key::kEsc).Key(pc::key::Ascii('+')), 0);
  zor::StartTime = pc::CalendarSeconds();
  EXPECT_EQ(headless::Run(zor::ShowTitleScreen), 0);
  EXPECT_EQ(headless::RowSpan(5, 23, 34), "Спасибо за использование системы !");
}

TEST_F(Title, OtherKeysGoOn) {
  WritePicture("HEADER!" + PictureBytes());
  Start(headless::Script().Key(pc::key::F(1)), 0);
  zor::ShowTitleScreen();
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(Title, MelodyPlaysOnTheTickOnlyWithSoundOn) {
  WritePicture("HEADER!" + PictureBytes());
  Start(headless::Script().After(900).Key(pc::key::kEnter), 1);
  zor::ShowTitleScreen();
  std::vector<headless::Tone> tones = headless::Tones();
  // A5, D6, F#6 and E6, two ticks each, from the first tick on.
  ASSERT_GE(tones.size(), 5u);
  const int first[] = {882, 1177, 1483, 1322};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tones[i].hz, first[i]) << i;
    EXPECT_NEAR(static_cast<double>(tones[i].durationMs), 2 * pc::kTickMs, 1.0) << i;
  }
  EXPECT_NEAR(static_cast<double>(tones[0].startMs), pc::kTickMs, 1.0);
  EXPECT_EQ(tones.back().startMs + tones.back().durationMs, 1000u) << "silent after the key";
  // Half a second is longer than a two-tick tone, so a melody still running on the tick would add
  // to the list.
  pc::SleepMs(500);
  EXPECT_EQ(headless::Tones().size(), tones.size()) << "the tick is unhooked";

  Start(headless::Script().After(900).Key(pc::key::kEnter), 0);
  zor::ShowTitleScreen();
  EXPECT_TRUE(headless::Tones().empty());
}

}  // namespace
