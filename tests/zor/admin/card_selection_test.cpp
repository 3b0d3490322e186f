#include "zor/admin/card_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/shown_cursor.h"
#include "zor/ui/screen.h"

namespace {

namespace key = pc::key;

constexpr std::array<const char*, 8> kNames = {"Серый   ", "Синий   ", "Зеленый ", "Красный ",
                                               "Желтый  ", "Фиолет. ", "Коричн. ", "Черный  "};
// The faces in the colour scheme; the grey one, of the screen's own colour there, is outlined.
constexpr std::array<std::uint8_t, 8> kFaces = {0x71, 0x39, 0x3A, 0x3C, 0x3E, 0x3D, 0x36, 0x30};

int Base(int slot) {
  return 9 * slot + 3;
}

struct Outcome {
  bool abandoned;
  std::string order;
};

Outcome Choose(const headless::Script& script, bool isNew, const char* stored = "--------") {
  zortest::StartScreen(script);
  char order[8];
  std::copy_n(stored, 8, order);
  bool abandoned = zor::ChooseCards(isNew, order);
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  return {abandoned, std::string(order, 8)};
}

// The names of the upper row, slot by slot, up to the first empty slot.
std::vector<std::string> UpperNames() {
  std::vector<std::string> names;
  for (int k = 0; k < 8; ++k) {
    std::string name = zortest::GlimpseSpan(12, Base(k) + 1, 8);
    if (name == "        ") {
      break;
    }
    names.push_back(name);
  }
  return names;
}

// The name on the upper row at `slot`, as the screen shows it now.
std::string UpperNamesNow(int slot) {
  return headless::RowSpan(12, Base(slot) + 1, 8);
}

headless::Script Spaced(std::initializer_list<pc::KeyCode> codes) {
  headless::Script s;
  s.Gap(1000).Keys(codes);
  return s;
}

TEST(CardSelection, SevenEntersChooseInOrderAndTheLastCardGoesDownByItself) {
  Outcome out = Choose(Spaced({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter,
                               key::kEnter, key::kEnter, key::Ascii('+')}),
                       true);
  EXPECT_FALSE(out.abandoned);
  EXPECT_EQ(out.order, "01234567");
  for (int k = 0; k < 8; ++k) {
    int c = Base(k);
    EXPECT_EQ(headless::RowSpan(22, c + 1, 8), kNames[static_cast<std::size_t>(k)]);
    EXPECT_EQ(headless::RowSpan(15, c + 2, 6), k == 0 ? "┌────┐" : "██████");
    EXPECT_EQ(headless::Attr(15, c + 2), kFaces[static_cast<std::size_t>(k)]);
    EXPECT_EQ(headless::RowSpan(21, c + 3, 6), "▒▒▒▒▒▒");
    EXPECT_EQ(headless::Attr(21, c + 3), zor::scheme.screen);
  }
  EXPECT_EQ(headless::RowSpan(12, 1, 78), std::string(78, ' '));
}

// What the eye sees of a cell: the colour of a block or a blank, or a line of one colour on
// another; kLine marks a line that stands out from its own background.
constexpr int kLine = 16;
int Seen(pc::Cell cell) {
  if (cell.ch == 0xDB) return cell.attr & 0x0F;
  if (cell.ch == ' ') return (cell.attr >> 4) & 0x0F;
  return (cell.attr & 0x0F) != ((cell.attr >> 4) & 0x0F) ? kLine : (cell.attr >> 4) & 0x0F;
}

TEST(CardSelection, EveryCardStandsOutInEveryColourScheme) {
  for (char mode : {'c', 'm', 'u', 'n'}) {
    for (int colour = 0; colour < 8; ++colour) {
      SCOPED_TRACE(testing::Message() << mode << " card " << colour);
      headless::Script script;
      script.Key(key::kEsc).After(200).Key(key::Ascii('+'));
      zortest::StartScreen(script);
      zor::ApplyColourScheme(mode);
      char order[8] = {'0', '1', '2', '3', '4', '5', '6', '7'};
      std::swap(order[0], order[colour]);
      zortest::ArmGlimpse();
      zor::ChooseCards(false, order);
      // The first chosen card: its face's corner and side against the screen beside it.
      int background = (zor::scheme.screen >> 4) & 0x0F;
      for (int col : {Base(0) + 2, Base(0) + 7}) {
        EXPECT_NE(Seen(zortest::GlimpseCell(15, col)), background) << "column " << col;
      }
    }
  }
}

TEST(CardSelection, FixedPartsOfANewChoice) {
  headless::Script script;
  script.Key(key::kEsc).After(200).Key(key::Ascii('+'));
  zortest::StartScreen(script);
  zortest::ArmGlimpse();
  char order[8] = {'7', '6', '5', '4', '3', '2', '1', '0'};
  EXPECT_TRUE(zor::ChooseCards(true, order));
  EXPECT_EQ(std::string(order, 8), "76543210");
  EXPECT_EQ(zortest::GlimpseSpan(1, 32, 15), "Выбор карточек.");
  EXPECT_EQ(zortest::GlimpseAttr(1, 32), zor::scheme.subTitle);
  EXPECT_EQ(zortest::GlimpseSpan(14, 34, 11), "Ваш выбор :");
  EXPECT_EQ(zortest::GlimpseAttr(14, 34), zor::scheme.title);
  std::string line = "╠";
  for (int i = 0; i < 78; ++i) {
    line += "═";
  }
  line += "╣";
  EXPECT_EQ(zortest::GlimpseSpan(2, 0, 80), line);
  EXPECT_EQ(zortest::GlimpseSpan(13, 0, 80), line);
  EXPECT_EQ(zortest::GlimpseSpan(0, 0, 1), "╔");
  EXPECT_EQ(zortest::GlimpseSpan(23, 79, 1), "╝");
  // The cursor marks the first card while the key is awaited.
  EXPECT_EQ(zortest::GlimpseSpan(3, 4, 9), "┌───────┐");
  EXPECT_EQ(zortest::GlimpseSpan(7, 12, 1), "║");
  EXPECT_EQ(zortest::GlimpseSpan(11, 4, 9), "└═══════╝");
  EXPECT_EQ(zortest::GlimpseAttr(12, 4), zor::scheme.menuSelected);
  EXPECT_EQ(zortest::GlimpseAttr(12, 13), zor::scheme.menuItem);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(zortest::GlimpseSpan(12, Base(k) + 1, 8), kNames[static_cast<std::size_t>(k)]);
    EXPECT_EQ(zortest::GlimpseAttr(9, Base(k) + 7), kFaces[static_cast<std::size_t>(k)]);
    EXPECT_EQ(zortest::GlimpseSpan(10, Base(k) + 3, 6), "▒▒▒▒▒▒");
  }
}

// The rows as they stand a while after the keys; then every chosen card is taken back and the
// selection abandoned.
TEST(CardSelection, UpperRowKeepsAscendingOrderAndClosesUp) {
  struct Case {
    std::vector<pc::KeyCode> keys;
    int chosen;
    std::vector<std::string> upper;
    std::string lower0;  // name of the first chosen card
  };
  const std::vector<Case> cases = {
      {{key::kRight, key::kRight, key::kEnter},
       1,
       {"Серый   ", "Синий   ", "Красный ", "Желтый  ", "Фиолет. ", "Коричн. ", "Черный  "},
       "Зеленый "},
      {{key::kDown, key::kEnter},  // Down wraps to the last card
       1,
       {"Серый   ", "Синий   ", "Зеленый ", "Красный ", "Желтый  ", "Фиолет. ", "Коричн. "},
       "Черный  "},
      {{key::kUp, key::kEnter},  // Up moves right
       1,
       {"Серый   ", "Зеленый ", "Красный ", "Желтый  ", "Фиолет. ", "Коричн. ", "Черный  "},
       "Синий   "},
      {{key::kLeft, key::kLeft, key::kEnter, key::kRight, key::kRight, key::kEnter},
       2,
       {"Серый   ", "Зеленый ", "Красный ", "Желтый  ", "Фиолет. ", "Черный  "},
       "Коричн. "},
      {{key::kEnter, key::kEnter, key::kEsc},  // the second card is taken back
       1,
       {"Синий   ", "Зеленый ", "Красный ", "Желтый  ", "Фиолет. ", "Коричн. ", "Черный  "},
       "Серый   "},
      {{key::kDown, key::kDown, key::kEnter, key::kEsc, key::kDown, key::kDown, key::kDown},
       0,
       {"Серый   ", "Синий   ", "Зеленый ", "Красный ", "Желтый  ", "Фиолет. ", "Коричн. ",
        "Черный  "},
       "        "},
  };
  for (const Case& c : cases) {
    headless::Script script;
    script.Gap(1000);
    for (pc::KeyCode k : c.keys) {
      script.Key(k);
    }
    std::uint64_t look = script.events().back().atMs + 700;
    for (int k = 0; k <= c.chosen; ++k) {
      script.Key(key::kEsc);
    }
    script.Key(key::Ascii('+'));
    zortest::StartScreen(script);
    zortest::ArmGlimpse(look);
    char order[8] = {'0', '1', '2', '3', '4', '5', '6', '7'};
    EXPECT_TRUE(zor::ChooseCards(true, order));
    EXPECT_TRUE(headless::ScriptDone());
    EXPECT_EQ(UpperNames(), c.upper) << c.keys.size();
    EXPECT_EQ(zortest::GlimpseSpan(22, 4, 8), c.lower0) << c.keys.size();
  }
}

TEST(CardSelection, CursorStaysOrStepsBackAfterAChoice) {
  // Down to the last card, choose it: the cursor steps back onto the new last card (brown).
  Outcome out = Choose(Spaced({key::kDown, key::kEnter, key::kEnter, key::kEnter, key::kEnter,
                               key::kEnter, key::kEnter, key::kEnter, key::Ascii('+')}),
                       true);
  EXPECT_EQ(out.order, "76543210");
  // Right twice chooses green; the cursor stays on slot 2, now red.
  out = Choose(Spaced({key::kRight, key::kRight, key::kEnter, key::kEnter, key::kEnter, key::kEnter,
                       key::kEnter, key::kEnter, key::kEnter, key::Ascii('+')}),
               true);
  EXPECT_EQ(out.order, "23456710");
}

TEST(CardSelection, DeclinedConfirmationReturnsTheLastTwoCards) {
  // The last two go back as 6, 7; Down picks 7 first, and 6 follows by itself.
  Outcome out =
      Choose(Spaced({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter,
                     key::kEnter, key::Ascii('-'), key::kDown, key::kEnter, key::Ascii('+')}),
             true);
  EXPECT_FALSE(out.abandoned);
  EXPECT_EQ(out.order, "01234576");
}

TEST(CardSelection, CorrectionChangesTheOrderOnlyFromItsEnd) {
  // '-' returns 1 and 0, Esc also 2; then 0, 1 are chosen and 2 follows by itself.
  Outcome out =
      Choose(Spaced({key::Ascii('-'), key::kEsc, key::kEnter, key::kEnter, key::Ascii('+')}), false,
             "76543210");
  EXPECT_FALSE(out.abandoned);
  EXPECT_EQ(out.order, "76543012");
  EXPECT_EQ(headless::RowSpan(1, 25, 28), "Исправление выбора карточек.");
}

TEST(CardSelection, CorrectionStartsWithTheStoredOrderAndItsConfirmation) {
  headless::Script script;
  script.Key(key::kEnter);
  zortest::StartScreen(script);
  zortest::ArmGlimpse();
  char order[8] = {'3', '1', '4', '0', '5', '2', '7', '6'};
  EXPECT_FALSE(zor::ChooseCards(false, order));
  EXPECT_EQ(std::string(order, 8), "31405276");
  EXPECT_NE(zortest::GlimpseSpan(5, 0, 80).find("Вы правильно все выбрали (+/-) ?"),
            std::string::npos);
  const std::array<int, 8> stored = {3, 1, 4, 0, 5, 2, 7, 6};
  for (int k = 0; k < 8; ++k) {
    int colour = stored[static_cast<std::size_t>(k)];
    EXPECT_EQ(zortest::GlimpseSpan(22, Base(k) + 1, 8), kNames[static_cast<std::size_t>(colour)]);
    EXPECT_EQ(zortest::GlimpseAttr(20, Base(k) + 2), kFaces[static_cast<std::size_t>(colour)]);
  }
}

TEST(CardSelection, EscapeAtTheStartAsksAndKeepsTheOrder) {
  // Declined (Enter gives '-'), the choice goes on; confirmed, it ends abandoned with the order as
  // it was.
  Outcome out =
      Choose(Spaced({key::kEsc, key::kEnter, key::kEsc, key::Ascii('+')}), true, "01234567");
  EXPECT_TRUE(out.abandoned);
  EXPECT_EQ(out.order, "01234567");
  // A correction taken back to its start is abandoned the same way.
  out = Choose(Spaced({key::Ascii('-'), key::kEsc, key::kEsc, key::kEsc, key::kEsc, key::kEsc,
                       key::kEsc, key::kEsc, key::Ascii('+')}),
               false, "76543210");
  EXPECT_TRUE(out.abandoned);
  EXPECT_EQ(out.order, "76543210");
}

TEST(CardSelection, OtherKeysAreIgnoredSilently) {
  headless::Script script;
  script.Gap(1000).Keys({key::Ascii('x'), key::kHome, key::F(1), key::kEnter, key::kEnter,
                         key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter,
                         key::Ascii('+')});
  zortest::StartScreen(script, 1);
  char order[8] = {};
  EXPECT_FALSE(zor::ChooseCards(true, order));
  EXPECT_EQ(std::string(order, 8), "01234567");
  EXPECT_TRUE(headless::Tones().empty());
  EXPECT_EQ(headless::BellCount(), 0);
}

TEST(CardSelection, DamagedStoredOrderIsChosenAfresh) {
  Outcome out = Choose(Spaced({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter,
                               key::kEnter, key::kEnter, key::Ascii('+')}),
                       false, "0123  77");
  EXPECT_FALSE(out.abandoned);
  EXPECT_EQ(out.order, "01234567");
}

// Every step of a glide waits 20 ms: 11 down, one per 5 columns sideways. With the keys at
// hand, the whole choice takes just those waits.
TEST(CardSelection, GlidesArePacedByTwentyMillisecondSteps) {
  headless::Script script;
  script.Gap(1).Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter,
                      key::kEnter, key::Ascii('+')});
  std::uint64_t start = script.events().front().atMs;
  Choose(script, true);
  // Card k goes from upper slot 0 to lower slot k: 9k columns, ceil(9k / 5) sideways steps.
  int steps = 0;
  for (int k = 0; k < 8; ++k) {
    steps += 11 + (9 * k + 4) / 5;
  }
  EXPECT_EQ(headless::NowMs(), start + 20 * static_cast<std::uint64_t>(steps));
}

// The card is seen on its way: over the separator line going down, and between the slots
// of the lower row going sideways; the screen under it comes back.
TEST(CardSelection, TheGlidingCardShowsOnTheWay) {
  static std::vector<zortest::Snapshot> frames;
  frames.clear();
  headless::Script script;
  script.Key(key::kDown)
      .After(2000)
      .Key(key::kEnter)
      .After(2000)
      .Keys({key::kEsc, key::kEsc, key::Ascii('+')});
  zortest::StartScreen(script);
  pc::SetTickHandler([] { frames.push_back(zortest::TakeSnapshot()); });
  char order[8] = {};
  EXPECT_TRUE(zor::ChooseCards(true, order));
  pc::SetTickHandler(nullptr);
  auto at = [](const zortest::Snapshot& f, int row, int col) {
    return f[zortest::CellIndex(row, col)];
  };
  const pc::Cell black{0xDB, 0x30};
  bool overSeparator = false, sideways = false;
  for (const zortest::Snapshot& f : frames) {
    overSeparator |= at(f, 13, Base(7) + 2) == black;
    for (int c = Base(0) + 3; c < Base(7); ++c) {
      sideways |= at(f, 15, c) == black && at(f, 15, c + 5) == black && at(f, 15, c + 6) != black &&
                  at(f, 15, c - 1) != black;
    }
  }
  EXPECT_TRUE(overSeparator);
  EXPECT_TRUE(sideways);
  EXPECT_EQ(headless::RowSpan(13, 0, 1), "╠");
  EXPECT_EQ(headless::RowSpan(13, Base(7) + 2, 6), "══════");
}

TEST(CardSelection, InReaderModeTheCursorStandsOnTheNameOfTheCardUnderThePointer) {
  headless::Script script;
  script.Keys({key::kRight, key::kRight, key::kLeft, key::kEsc}).After(200).Key(key::Ascii('+'));
  headless::Install(script, testsupport::KeepingShownCursors());
  zortest::ResetZor();
  pc::SetReaderMode(true);
  char order[8] = {'7', '6', '5', '4', '3', '2', '1', '0'};
  EXPECT_TRUE(zor::ChooseCards(true, order));
  const std::vector<testsupport::ShownCursor> shown = testsupport::ShownCursors();
  ASSERT_GE(shown.size(), 4U);
  const std::vector<testsupport::ShownCursor> onCards(shown.begin(), shown.begin() + 4);
  EXPECT_EQ(onCards,
            testsupport::VisibleAt(
                {{12, Base(0) + 1}, {12, Base(1) + 1}, {12, Base(2) + 1}, {12, Base(1) + 1}}));
  EXPECT_EQ(UpperNamesNow(1), kNames[1]);
}

}  // namespace
