/*
 * Checks the editing of a line under a mask at two levels. The EditLine tests play scripted keys
 * on the headless screen and compare the buffer, the key returned, the refusal tones and the cells
 * drawn. The LineStep tests need no screen: they set up a LineEdit, give StepLine a single key and
 * look at the text, the cursor and what is reported for redrawing. Both levels are driven mostly
 * by tables of cases, each with a description that is printed on failure. A screen test must call
 * Start before EditLine, since that installs the keys to be read and resets zor.
 */
#include "zor/ui/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"

namespace {

namespace key = pc::key;

// A step of a key script: typed text (UTF-8) or one key.
struct Step {
  // A null text marks a key step; when text is set, the key is ignored.
  const char* text = nullptr;
  pc::KeyCode key = 0;
};
Step T(const char* text) {
  return {text, 0};
}
Step K(pc::KeyCode k) {
  return {nullptr, k};
}

// Joins the steps into one script in their order, so typed text and single keys can be mixed
// freely in a case.
headless::Script ScriptOf(const std::vector<Step>& steps) {
  headless::Script s;
  for (const Step& step : steps) {
    if (step.text != nullptr) {
      s.Text(step.text);
    } else {
      s.Key(step.key);
    }
  }
  return s;
}

// The sound is off by default after a reset; it is turned on here because refused keys are
// recognised by their tone.
void Start(const headless::Script& script) {
  zortest::StartScreen(script, 1);
}

// Counts only the 523 Hz tones, the ones a refused key gives, so a tone of another pitch does not
// upset a case.
int Chirps() {
  int n = 0;
  for (const headless::Tone& t : headless::Tones()) {
    n += t.hz == 523 ? 1 : 0;
  }
  return n;
}

// A mask of 40 free positions, long enough to reach the right edge from the middle of the screen.
const std::string kName40(40, 'X');

// Runs whole edits from the first key to the one that ends them. In the masks '9' takes a digit or
// a blank, 'X' also takes letters, and the dots are fixed characters that the cursor steps over.
TEST(EditLine, Editing) {
  struct Case {
    const char* what;
    std::string mask;
    // With 'K' a character typed as the first key wipes the old value, while an arrow pressed
    // first keeps it; with 'd' the old value stays and is typed over.
    char mode;
    const char* before;  // UTF-8
    std::vector<Step> steps;
    // As long as the mask in characters, so a shorter value is written here with its trailing
    // blanks.
    const char* after;  // UTF-8
    // The key that ended the edit, which EditLine returns: Enter, Esc, and also Up, Down, PgUp and
    // PgDn.
    pc::KeyCode result;
    int chirps;
  };
  // In the first case "05" fills positions 0 and 1, the cursor skips the dot to 3, "a" chirps and
  // changes nothing, and "0391" fills 3, 4, 6 and 7. Inserting and deleting stay within the run
  // between fixed characters: 9 inserted before "12.34.56" pushes out the 2 and gives "91.34.56".
  // Backspace can cross a dot, though: from position 3 it blanks position 1, giving "1 .34.56".
  const Case cases[] = {
      {"a date over its mask: letters refused, dots skipped, a blank taken",
       "99.99.99",
       'd',
       "  .  .  ",
       {T("05"), T("a"), T("0391"), K(key::kEnter)},
       "05.03.91",
       key::kEnter,
       1},
      {"a blank in a date",
       "99.99.99",
       'd',
       "11.11.11",
       {T(" 1"), K(key::kDown)},
       " 1.11.11",
       key::kDown,
       0},
      {"the first character wipes a 'K' field",
       "XXXXXXXX",
       'K',
       "Иванов",
       {T("Пак"), K(key::kEnter)},
       "Пак     ",
       key::kEnter,
       0},
      {"Right first keeps the old value",
       "XXXXXXXX",
       'K',
       "Иванов",
       {K(key::kRight), T("з"), K(key::kEnter)},
       "Изанов  ",
       key::kEnter,
       0},
      {"arrows do not wipe and the value stays in a 'd' field",
       "XXXXXX",
       'd',
       "abc",
       {T("z"), K(key::kUp)},
       "zbc   ",
       key::kUp,
       0},
      {"Esc keeps the old value cut to the mask",
       "XXXXX",
       'K',
       "abcdefgh",
       {T("zz"), K(key::kEsc)},
       "abcde",
       key::kEsc,
       0},
      {"insert drops the run's last character",
       "XXXXX",
       'd',
       "abcde",
       {K(key::kIns), T("z"), K(key::kPgDn)},
       "zabcd",
       key::kPgDn,
       0},
      {"insert in a date stops at the dot",
       "99.99.99",
       'd',
       "12.34.56",
       {K(key::kIns), T("9"), K(key::kPgUp)},
       "91.34.56",
       key::kPgUp,
       0},
      {"Ins toggles back to overwriting",
       "XXXXX",
       'd',
       "abcde",
       {K(key::kIns), K(key::kIns), T("z"), K(key::kEnter)},
       "zbcde",
       key::kEnter,
       0},
      {"Backspace on the first position does nothing",
       "XXXXX",
       'd',
       "abcde",
       {K(key::kBackspace), K(key::kEnter)},
       "abcde",
       key::kEnter,
       0},
      {"Backspace takes the character to the left",
       "XXXXX",
       'd',
       "abcde",
       {K(key::kRight), K(key::kRight), K(key::kBackspace), K(key::kEnter)},
       "acde ",
       key::kEnter,
       0},
      {"Backspace crosses a dot",
       "99.99.99",
       'd',
       "12.34.56",
       {K(key::kRight), K(key::kRight), K(key::kBackspace), K(key::kEnter)},
       "1 .34.56",
       key::kEnter,
       0},
      {"Del pulls the run to the left",
       "XXXXX",
       'd',
       "abcde",
       {K(key::kRight), K(key::kDel), K(key::kEnter)},
       "acde ",
       key::kEnter,
       0},
      {"End goes after the last significant character",
       "XXXXXX",
       'd',
       "ab",
       {K(key::kEnd), T("z"), K(key::kEnter)},
       "abz   ",
       key::kEnter,
       0},
      {"End before punctuation goes onto the last significant character",
       "XXXXXX",
       'd',
       "ab, ",
       {K(key::kEnd), T("z"), K(key::kEnter)},
       "az,   ",
       key::kEnter,
       0},
      {"End on a full field stays on the last character",
       "XXXXX",
       'd',
       "abcde",
       {K(key::kEnd), T("z"), K(key::kEnter)},
       "abcdz",
       key::kEnter,
       0},
      {"End with nothing significant stays",
       "XXXXX",
       'd',
       "  .  ",
       {K(key::kRight), K(key::kEnd), T("z"), K(key::kEnter)},
       " z.  ",
       key::kEnter,
       0},
      {"End before a dot stays on the digit",
       "99.99.99",
       'd',
       "05.  .  ",
       {K(key::kEnd), T("7"), K(key::kEnter)},
       "07.  .  ",
       key::kEnter,
       0},
      {"Home goes back to the start",
       "XXXXX",
       'd',
       "abcde",
       {K(key::kEnd), K(key::kHome), T("z"), K(key::kEnter)},
       "zbcde",
       key::kEnter,
       0},
      {"Ctrl+Right to the next word",
       "XXXXXXXXX",
       'd',
       "ab  cd ef",
       {K(key::kCtrlRight), T("Z"), K(key::kEnter)},
       "ab  Zd ef",
       key::kEnter,
       0},
      {"Ctrl+Right after the last word",
       "XXXXXXX",
       'd',
       "ab cd",
       {K(key::kCtrlRight), K(key::kCtrlRight), T("Z"), K(key::kEnter)},
       "ab cdZ ",
       key::kEnter,
       0},
      {"Ctrl+Left to the start of the previous word",
       "XXXXXXXXX",
       'd',
       "ab  cd ef",
       {K(key::kEnd), K(key::kCtrlLeft), K(key::kCtrlLeft), T("Z"), K(key::kEnter)},
       "ab  Zd ef",
       key::kEnter,
       0},
      {"Right stops at the last position",
       "XXX",
       'd',
       "abc",
       {K(key::kRight), K(key::kRight), K(key::kRight), T("z"), T("y"), K(key::kEnter)},
       "aby",
       key::kEnter,
       0},
      {"keys without use chirp",
       "XXX",
       'd',
       "abc",
       {K(key::F(2)), K(key::kTab), K(key::kEnter)},
       "abc",
       key::kEnter,
       2},
  };
  for (const Case& c : cases) {
    // A fresh start for each case, so the tones and keys of the one before do not count towards
    // this one.
    Start(ScriptOf(c.steps));
    char buffer[64] = {};
    std::string before = pc::ToCp866(c.before);
    // std::string::copy adds no terminator; the zeroed buffer and the byte held back at its end
    // supply it.
    before.copy(buffer, sizeof buffer - 1);
    pc::KeyCode result = zor::EditLine(3, 10, c.mode, buffer, c.mask, 0x3E, 0x1E);
    EXPECT_EQ(pc::ToUtf8(buffer), c.after) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(Chirps(), c.chirps) << c.what;
    // Keys left over would mean that the edit ended before the key meant to end it.
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
    // The field shows the buffer in the normal attribute afterwards.
    EXPECT_EQ(headless::RowSpan(3, 10, static_cast<int>(c.mask.size())), c.after) << c.what;
    // Counted by the mask, not by `after`, whose UTF-8 bytes outnumber the cells when the text is
    // Cyrillic.
    for (int i = 0; i < static_cast<int>(c.mask.size()); ++i) {
      EXPECT_EQ(headless::Attr(3, 10 + i), 0x3E) << c.what;
    }
  }
}

TEST(EditLine, TheFieldShowsInTheEditAttributeWhileEdited) {
  // The pause keeps the field open past the first timer tick, when the glimpse is taken; after
  // EditLine returns, the normal attribute is back and the edit one could not be seen.
  Start(headless::Script().After(100).Key(key::kEnter));
  zortest::ArmGlimpse();
  char buffer[9] = "01.02.03";
  zor::EditLine(5, 20, 'd', buffer, "99.99.99", 0x3E, 0x1E);
  EXPECT_EQ(zortest::GlimpseSpan(5, 20, 8), "01.02.03");
  EXPECT_EQ(zortest::GlimpseAttr(5, 20), 0x1E);
  EXPECT_EQ(zortest::GlimpseAttr(5, 27), 0x1E);
  // The eight characters fill columns 20 to 27, so column 28 is the first cell outside and must
  // keep the screen's own attribute.
  EXPECT_EQ(zortest::GlimpseAttr(5, 28), 0x07);
}

TEST(EditLine, AFieldPastColumn79IsNotEdited) {
  Start(headless::Script());
  char buffer[41] = "abc";
  // Column 40 plus 40 positions makes 80, which is already refused: the result is 0 rather than a
  // key, and neither the buffer nor the row is touched. The script is empty because no key should
  // be needed.
  EXPECT_EQ(zor::EditLine(3, 40, 'K', buffer, kName40, 0x3E, 0x1E), 0);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(headless::Row(3), std::string(80, ' '));
}

TEST(EditLine, AMaskWithoutEditablePositionIsReported) {
  Start(headless::Script().Key(key::kEnter));
  zortest::ArmGlimpse();
  char buffer[4] = "abc";
  // The caller gets kEsc although the only key in the script is Enter, so a mask that cannot be
  // edited looks to it like an abandoned edit.
  EXPECT_EQ(zor::EditLine(3, 10, 'K', buffer, "..-", 0x3E, 0x1E), key::kEsc);
  EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Неверный READ!"), std::string::npos);
}

// One key per case, given to StepLine directly. This shows what the screen tests cannot: where the
// cursor stands afterwards and how much of the line has to be drawn again.
TEST(LineStep, WhereTheCursorGoesAndWhatIsDrawnAgain) {
  using zor::LineChange;
  struct Case {
    const char* what;
    const char* mask;
    char mode;
    const char* before;
    int cursor;
    bool insert;
    pc::KeyCode key;
    const char* after;
    int cursorAfter;
    LineChange change;
    // The first position to draw again when the change is kRedraw, otherwise 0. Typing 7 at
    // position 4 of "12.34.56" gives "12.37.56", redrawn from 4, with the cursor past the dot at
    // 6; Del and Backspace redraw from 0 wherever the cursor is.
    int from;
    // Set when this key cleared the old value of a 'K' field. It is separate from `change`,
    // because a refused letter still wipes: "12.34" becomes "  .  ", the dot staying, while the
    // change is kRefused.
    bool wiped;
  };
  // clang-format off
  const Case cases[] = {
      // what                              mask        mode before      at ins    key
      //                                   after       at   change               from wiped
      {"Left skips the dot",               "99.99.99", 'd', "12.34.56", 3, false, key::kLeft,
                                           "12.34.56", 1,   LineChange::kNone,    0,   false},
      {"Left on the first position",       "99.99.99", 'd', "12.34.56", 0, false, key::kLeft,
                                           "12.34.56", 0,   LineChange::kNone,    0,   false},
      {"Right skips the dot",              "99.99.99", 'd', "12.34.56", 1, false, key::kRight,
                                           "12.34.56", 3,   LineChange::kNone,    0,   false},
      {"Home after a fixed start",         ".XX",      'd', ".ab",      2, false, key::kHome,
                                           ".ab",      1,   LineChange::kNone,    0,   false},
      {"a digit is drawn from its place",  "99.99.99", 'd', "12.34.56", 4, false, key::Ascii('7'),
                                           "12.37.56", 6,   LineChange::kRedraw,  4,   false},
      {"a digit on the last position",     "99.99.99", 'd', "12.34.56", 7, false, key::Ascii('7'),
                                           "12.34.57", 7,   LineChange::kRedraw,  7,   false},
      {"insert shifts the run only",       "XX.XX",    'd', "ab.cd",    0, true,  key::Ascii('z'),
                                           "za.cd",    1,   LineChange::kRedraw,  0,   false},
      {"a letter in a digit place",        "99.99.99", 'd', "12.34.56", 3, false, key::Ascii('a'),
                                           "12.34.56", 3,   LineChange::kRefused, 0,   false},
      {"Del draws the whole line",         "XXXXX",    'd', "abcde",    3, false, key::kDel,
                                           "abce ",    3,   LineChange::kRedraw,  0,   false},
      {"Backspace at the start",           "XXXXX",    'd', "abcde",    0, false, key::kBackspace,
                                           "abcde",    0,   LineChange::kNone,    0,   false},
      {"Ins changes no cell",              "XXXXX",    'd', "abcde",    2, false, key::kIns,
                                           "abcde",    2,   LineChange::kNone,    0,   false},
      {"an arrow keeps a 'K' value",       "XXXXX",    'K', "abcde",    0, false, key::kRight,
                                           "abcde",    1,   LineChange::kNone,    0,   false},
      {"a refused key still wipes it",     "99.99",    'K', "12.34",    0, false, key::Ascii('a'),
                                           "  .  ",    0,   LineChange::kRefused, 0,   true},
      {"Backspace wipes it too",           "XXXXX",    'K', "abcde",    2, false, key::kBackspace,
                                           "     ",    1,   LineChange::kRedraw,  0,   true},
      {"Ctrl+Right with no room after",    "XXX",      'd', "abc",      0, false, key::kCtrlRight,
                                           "abc",      0,   LineChange::kNone,    0,   false},
      {"Ctrl+Left with nothing before",    "XXXXX",    'd', "  abc",    2, false, key::kCtrlLeft,
                                           "  abc",    2,   LineChange::kNone,    0,   false},
      {"Enter ends",                       "XXXXX",    'd', "abcde",    2, false, key::kEnter,
                                           "abcde",    2,   LineChange::kEnd,     0,   false},
  };
  // clang-format on
  for (const Case& c : cases) {
    zor::LineEdit line = zor::BeginLineEdit(c.mask, c.mode, c.before);
    // The cursor is placed directly, not by arrow keys, since those would use up the right to
    // wipe. That is how Backspace at position 2 of a 'K' field can still be the first key.
    line.cursor = c.cursor;
    line.insert = c.insert;
    const zor::LineStep step = zor::StepLine(line, c.key);
    EXPECT_EQ(line.text, c.after) << c.what;
    EXPECT_EQ(line.cursor, c.cursorAfter) << c.what;
    EXPECT_EQ(step.change, c.change) << c.what;
    EXPECT_EQ(step.from, c.from) << c.what;
    EXPECT_EQ(step.wiped, c.wiped) << c.what;
    // This holds for the arrows as well, which keep the value: after them, typing overwrites
    // single characters. In a 'd' field it is false from the start.
    EXPECT_FALSE(line.mayWipe) << c.what;  // only the first key may wipe
  }
}

TEST(LineStep, TheLineStartsFromTheBufferAndTheMask) {
  // The buffer holds the fixed characters in their places; past its end the line is blank.
  const zor::LineEdit date = zor::BeginLineEdit("99.99.99", 'K', "05.03");
  // The five characters given fill positions 0 to 4, the dot at 5 comes from the mask, and 6 and 7
  // are blank.
  EXPECT_EQ(date.text, "05.03.  ");
  EXPECT_EQ(date.cursor, 0);
  EXPECT_TRUE(date.mayWipe);
  // Buffer and mask are matched by position, so 'a' is lost under the '-' and not moved on to the
  // next free place.
  EXPECT_EQ(zor::BeginLineEdit("-XX", 'd', "abc").text, "-bc");  // the mask's own, not 'a'
  EXPECT_FALSE(zor::BeginLineEdit("-XX", 'd', "abc").mayWipe);
  // The cursor starts on the first editable position, here after the fixed '-'.
  EXPECT_EQ(zor::BeginLineEdit("-XX", 'd', "abc").cursor, 1);
  // With no editable position the cursor is -1, which must not be used as an index into the text.
  EXPECT_EQ(zor::BeginLineEdit("..-", 'd', "abc").cursor, -1);
}

}  // namespace
