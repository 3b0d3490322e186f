/*
 * Runs the menu over a small set of items with scripted keys and checks the returned key, the
 * selection, the item colours, the description line and the tones. A test starts a fresh headless
 * screen, calls RunMenu with a selection that is both the starting item and the result, and then
 * reads the cells it left behind. In draw-only mode no key is read, which gives a reference
 * picture for comparing with a real run.
 */
#include "zor/ui/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"

namespace {

using pc::key::kDown;
using pc::key::kEnd;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kHome;
using pc::key::kLeft;
using pc::key::kRight;
using pc::key::kUp;
using zor::MenuExitMode;

constexpr std::uint8_t kNormal = 0x70;
constexpr std::uint8_t kSelected = 0x31;
constexpr std::uint8_t kDescription = 0x71;
constexpr int kDescriptionRow = 21;

// The first description is the longest on purpose: moving from it to a shorter one would show
// leftover characters if the line were not rewritten whole. The items skip row 7, so a move has to
// go by index and not by row.
const zor::MenuItem kItems[] = {
    {5, 30, " Первый "_cp, "──>Описание первого пункта, самое длинное из трёх."_cp},
    {6, 30, " Второй "_cp, "──>Второй."_cp},
    {8, 30, " Выход "_cp, "──>Выход."_cp},
};

void StartMenu(std::initializer_list<pc::KeyCode> keys, int sound = 1) {
  zortest::StartScreen(headless::Script().Keys(keys), sound);
}

// The attribute of each item as drawn.
std::vector<std::uint8_t> ItemAttrs(std::span<const zor::MenuItem> items) {
  std::vector<std::uint8_t> attrs;
  for (const zor::MenuItem& item : items) {
    // The first cell of an item stands for the whole item, so an item drawn in two colours would
    // not be noticed here.
    attrs.push_back(headless::Attr(item.row, item.col));
  }
  return attrs;
}

std::string Description() {
  std::string cp866;
  for (int c = 0; c < 80; ++c) {
    // Screen cells hold CP866 bytes; the row is gathered whole and converted once, so the result
    // compares directly with the UTF-8 literals of the tests.
    cp866 += static_cast<char>(headless::CellAt(21, c).ch);
  }
  return pc::GlyphsToUtf8(cp866);
}

struct MenuCase {
  const char* name;
  MenuExitMode mode;
  int start;
  std::vector<pc::KeyCode> keys;
  pc::KeyCode result;
  int selection;
};

TEST(Menu, MovesWrapsAndEndsByMode) {
  // kFree moves on the four arrows, kBar returns on up and down, kBox on left and right, and a
  // returning arrow leaves the selection alone. Moves wrap: in the bar case right, left, left goes
  // 0, 1, 0, 2. In the box case down, down, up goes 0, 1, 2, 1 before right ends it.
  const MenuCase cases[] = {
      {"up wraps to the last", MenuExitMode::kFree, 0, {kUp, kEnter}, kEnter, 2},
      {"down wraps to the first", MenuExitMode::kFree, 2, {kDown, kEnter}, kEnter, 0},
      {"right is down", MenuExitMode::kFree, 0, {kRight, kRight, kEnter}, kEnter, 2},
      {"left is up", MenuExitMode::kFree, 0, {kLeft, kEnter}, kEnter, 2},
      {"end and home", MenuExitMode::kFree, 1, {kEnd, kEnter}, kEnter, 2},
      {"home", MenuExitMode::kFree, 2, {kHome, kEnter}, kEnter, 0},
      {"esc", MenuExitMode::kFree, 1, {kDown, kEsc}, kEsc, 2},
      {"bar: up ends", MenuExitMode::kBar, 1, {kUp}, kUp, 1},
      {"bar: down ends", MenuExitMode::kBar, 1, {kDown}, kDown, 1},
      {"bar: left and right move",
       MenuExitMode::kBar,
       0,
       {kRight, kLeft, kLeft, kEnter},
       kEnter,
       2},
      {"bar: home and end", MenuExitMode::kBar, 1, {kEnd, kHome, kDown}, kDown, 0},
      {"box: left ends", MenuExitMode::kBox, 1, {kLeft}, kLeft, 1},
      {"box: right ends", MenuExitMode::kBox, 1, {kRight}, kRight, 1},
      {"box: down and up move", MenuExitMode::kBox, 0, {kDown, kDown, kUp, kRight}, kRight, 1},
      {"box: end", MenuExitMode::kBox, 0, {kEnd, kEsc}, kEsc, 2},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Script script;
    for (pc::KeyCode k : c.keys) {
      script.Key(k);
    }
    zortest::StartScreen(script);
    int selection = c.start;
    pc::KeyCode key = zor::RunMenu(false, c.mode, kItems, kNormal, kSelected, selection,
                                   kDescriptionRow, kDescription);
    EXPECT_EQ(key, c.result);
    EXPECT_EQ(selection, c.selection);
    // Proves that the menu did not return early with keys still waiting, which the selection alone
    // might not show.
    EXPECT_TRUE(headless::ScriptDone());
    std::vector<std::uint8_t> expected(3, kNormal);
    if (c.result == kEnter) {
      expected[static_cast<std::size_t>(c.selection)] = kSelected;
    }
    EXPECT_EQ(ItemAttrs(kItems), expected) << "Enter keeps the highlight, all else drops it";
    std::string description = pc::GlyphsToUtf8(kItems[c.selection].description);
    EXPECT_EQ(Description().substr(0, 1), " ");
    // The text starts at column 1, after one blank. Cutting by size() works because both strings
    // are UTF-8 and the blank takes a single byte.
    EXPECT_EQ(Description().substr(1, description.size()), description);
    EXPECT_TRUE(headless::Tones().empty());
  }
}

TEST(Menu, DescriptionLineIsReplacedWhole) {
  StartMenu({kDown, kEnter});
  int selection = 0;
  zor::RunMenu(false, MenuExitMode::kFree, kItems, kNormal, kSelected, selection, kDescriptionRow,
               kDescription);
  // The blank, 10 characters of text and 69 blanks make up the 80 columns. The colour reaches from
  // column 1 to 78, and the two outer cells keep 0x07.
  EXPECT_EQ(Description(), " ──>Второй." + std::string(69, ' '));
  for (int c = 1; c <= 78; ++c) {
    EXPECT_EQ(headless::Attr(21, c), kDescription) << c;
  }
  EXPECT_EQ(headless::Attr(21, 0), 0x07);
  EXPECT_EQ(headless::Attr(21, 79), 0x07);
  EXPECT_EQ(headless::RowSpan(6, 30, 8), " Второй ");
}

TEST(Menu, OtherKeysOnlyChirp) {
  StartMenu({pc::key::Ascii('a'), pc::key::F(1), pc::key::kPgUp, pc::key::kIns, kEnter});
  int selection = 1;
  EXPECT_EQ(zor::RunMenu(false, MenuExitMode::kFree, kItems, kNormal, kSelected, selection,
                         kDescriptionRow, kDescription),
            kEnter);
  EXPECT_EQ(selection, 1);
  std::vector<headless::Tone> tones = headless::Tones();
  // Four refused keys give four chirps of two tones. ASSERT stops before the loop if the number is
  // wrong.
  ASSERT_EQ(tones.size(), 8u);
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].hz, i % 2 == 0 ? 523 : 587);
    EXPECT_EQ(tones[i].durationMs, 10u);
  }

  // Starting again discards the eight tones of the first run, so an empty list really means
  // silence.
  StartMenu({pc::key::Ascii('a'), kEnter}, 0);
  zor::RunMenu(false, MenuExitMode::kFree, kItems, kNormal, kSelected, selection, kDescriptionRow,
               kDescription);
  EXPECT_TRUE(headless::Tones().empty()) << "silent with sound off";
}

TEST(Menu, DrawOnlyTakesNoKey) {
  StartMenu({});
  int selection = 2;
  // The script is empty, so a call that waited for a key would find none. The result 0 stands for
  // no key, and the selected item stays highlighted.
  EXPECT_EQ(zor::RunMenu(true, MenuExitMode::kBar, kItems, kNormal, kSelected, selection,
                         kDescriptionRow, kDescription),
            0);
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(ItemAttrs(kItems), (std::vector<std::uint8_t>{kNormal, kNormal, kSelected}));
  EXPECT_EQ(headless::RowSpan(8, 30, 7), " Выход ");
  EXPECT_EQ(Description(), " ──>Выход." + std::string(70, ' '));
}

TEST(Menu, OneItemStaysWhereItIs) {
  const zor::MenuItem one[] = {{3, 3, " Один "_cp, "──>Единственный."_cp}};
  StartMenu({});
  int selection = 0;
  zor::RunMenu(true, MenuExitMode::kFree, one, kNormal, kSelected, selection, kDescriptionRow,
               kDescription);
  zortest::Snapshot drawn = zortest::TakeSnapshot();
  // On a single item the moves wrap back to the item itself. Enter has to come last: it keeps the
  // highlight, as the draw-only picture has it, while Esc would drop it.
  StartMenu({kUp, kDown, kHome, kEnd, kLeft, kRight, kEnter});
  zor::RunMenu(false, MenuExitMode::kFree, one, kNormal, kSelected, selection, kDescriptionRow,
               kDescription);
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(zortest::TakeSnapshot(), drawn);
  EXPECT_TRUE(headless::Tones().empty());
}

}  // namespace
