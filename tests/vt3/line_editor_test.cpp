/*
 * Drives the field editor at two levels. The LineEditor tests install a headless key script, set
 * the translation of Latin keys and run EditField or EditNumber, then check the returned text or
 * value, the outcome flags, the tones and, in one test, the screen. The FieldStep tests need no
 * script: they build a FieldEdit with BeginFieldEdit and pass commands to StepField, or keys to
 * TranslatedKey, one at a time. The script has to be installed before an editor runs, because the
 * editor takes its keys from there, and the tones are read after it.
 */
#include "vt3/windows/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "screen_support.h"

namespace {

using namespace pc::key;

// The prompt and a control character share 0x1E while plain text has 0x1F, so in the text area the
// attribute alone tells a literal control character from a letter.
constexpr std::uint8_t kPromptAttr = 0x1E, kTextAttr = 0x1F, kControlAttr = 0x1E;

// One editing session. The last three members have defaults, so a row names them only when it
// expects translation, a beep or a cancelled edit; a row that needs a later one must spell out
// those before it.
struct EditCase {
  const char* name;
  std::string start;  // UTF-8
  std::vector<pc::KeyCode> keys;
  std::string result;  // UTF-8
  bool translate = false;
  int beeps = 0;
  bool cancelled = false;
};

// The entry goes in as CP866 and the result comes back as UTF-8, so `length` counts characters,
// one byte each, for Cyrillic too. Both the text and `out` are filled from the one EditField call.
std::string Edit(const EditCase& c, vt3::EditOutcome& out, int length = 10) {
  headless::Script script;
  for (pc::KeyCode k : c.keys) script.Key(k);
  vt3test::Start(script);
  // Set for each session, also when false, so a case with translation cannot change the meaning of
  // the keys in the next one.
  vt3::SetTranslateKeys(c.translate);
  std::string text = pc::ToCp866(c.start);
  out = vt3::EditField("Поле: "_cp, 5, 8, length, kPromptAttr, kTextAttr, kControlAttr, text);
  return pc::ToUtf8(text);
}

// Counts the 1000 Hz, 100 ms tones; the comparison adds 0 or 1 for each tone. Other tones, such as
// the 400 and 200 Hz pair of the number field, do not count.
int Beeps() {
  int n = 0;
  for (const headless::Tone& t : headless::Tones()) n += t.hz == 1000 && t.durationMs == 100;
  return n;
}

TEST(LineEditor, Commands) {
  // An edit opens with the cursor past the entry, and a character typed first replaces it:
  // "СТАРОЕ" and a give "a". A command before it ends that state, even one with no effect of its
  // own: Tab and c turn "ab" into "abc", not "c". In the word case Ctrl-Left goes to cc and Ctrl-A
  // to bb, Y makes "aa Ybb cc", Ctrl-Right goes to cc again and Z gives "aa Ybb Zcc".
  const EditCase cases[] = {
      {"first key replaces", "СТАРОЕ", {Ascii('a'), kEnter}, "a"},
      {"end then type appends", "ab", {kEnd, Ascii('c'), kEnter}, "abc"},
      {"right then type inserts", "ab", {kHome, kRight, Ascii('x'), kEnter}, "axb"},
      {"full field in insert mode beeps",
       "",
       {Ascii('1'), Ascii('2'), Ascii('3'), Ascii('4'), Ascii('5'), Ascii('6'), Ascii('7'),
        Ascii('8'), Ascii('9'), Ascii('0'), Ascii('x'), kEnter},
       "1234567890",
       false,
       1},
      {"overwrite at the end of a full field beeps",
       "1234567890",
       {kIns, kEnd, Ascii('x'), kEnter},
       "1234567890",
       false,
       1},
      {"overwrite replaces", "abcd", {kHome, kIns, Ascii('X'), Ascii('Y'), kEnter}, "XYcd"},
      {"ctrl-t deletes the first word and its blank",
       "один два",
       {kHome, Ctrl('t'), kEnter},
       "два"},
      {"ctrl-t in a word deletes its rest", "один два", {kHome, kRight, Ctrl('t'), kEnter}, "одва"},
      {"esc restores the entry",
       "abc",
       {kEnd, Ascii('d'), kBackspace, kBackspace, kEsc},
       "abc",
       false,
       0,
       true},
      {"ctrl-r restores and keeps editing",
       "abc",
       {Ascii('z'), Ctrl('r'), Ascii('d'), kEnter},
       "abcd"},
      {"ctrl-q l restores", "abc", {Ascii('z'), Ctrl('q'), Ascii('l'), Ascii('d'), kEnter}, "abcd"},
      {"blanks are trimmed",
       "",
       {Ascii(' '), Ascii('a'), Ascii(' '), Ascii('b'), Ascii(' '), kEnter},
       "a b"},
      {"latin keys become cyrillic",
       "",
       {Ascii('n'), Ascii('t'), Ascii('c'), Ascii('n'), kEnter},
       "ТЕСТ",
       true},
      {"shifted keys too",
       "",
       {Ascii('{'), Ascii(':'), Ascii('>'), Ascii('"'), kEnter},
       "ХЖЮЭ",
       true},
      {"home and ctrl-end", "abcdef", {kHome, kRight, kRight, kCtrlEnd, kEnter}, "ab"},
      {"ctrl-q y cuts to the end", "abcdef", {kHome, kRight, Ctrl('q'), Ctrl('y'), kEnter}, "a"},
      {"ctrl-home cuts the start", "abcdef", {kLeft, kLeft, kCtrlHome, kEnter}, "ef"},
      {"ctrl-x and ctrl-y clear", "abc", {kLeft, Ctrl('x'), Ascii('q'), kEnter}, "q"},
      {"del and ctrl-g", "abcd", {kHome, kDel, Ctrl('g'), kEnter}, "cd"},
      {"backspace at the start does nothing", "ab", {kHome, kBackspace, kEnter}, "ab"},
      {"word left and right",
       "aa bb cc",
       {kCtrlLeft, Ctrl('a'), Ascii('Y'), kCtrlRight, Ascii('Z'), kEnter},
       "aa Ybb Zcc"},
      {"ctrl-f over a word and its blanks",
       "aa  bb",
       {kHome, Ctrl('f'), Ascii('Z'), kEnter},
       "aa  Zbb"},
      {"ctrl-q s and ctrl-q d",
       "abc",
       {Ctrl('q'), Ascii('s'), Ascii('1'), Ctrl('q'), Ctrl('d'), Ascii('2'), kEnter},
       "1abc2"},
      {"ctrl-s and ctrl-d move",
       "abc",
       {Ctrl('s'), Ctrl('s'), Ascii('1'), Ctrl('d'), Ascii('2'), kEnter},
       "a1b2c"},
      {"an unknown ctrl-q key is ignored",
       "abc",
       {Ctrl('q'), Ascii('z'), Ascii('d'), kEnter},
       "abcd"},
      {"tab is ignored", "ab", {kTab, Ascii('c'), kEnter}, "abc"},
  };
  for (const EditCase& c : cases) {
    vt3::EditOutcome out;
    // Edit has to run first: it starts the session whose tones and script the checks below look
    // at.
    EXPECT_EQ(Edit(c, out), c.result) << c.name;
    EXPECT_EQ(Beeps(), c.beeps) << c.name;
    EXPECT_EQ(out.cancelled, c.cancelled) << c.name;
    EXPECT_FALSE(out.help) << c.name;
    // Catches an editor that returns too early: the right text with keys left over is still a
    // failure.
    EXPECT_TRUE(headless::ScriptDone()) << c.name;
  }
}

// The translation cannot tell a "." of a US layout from one of a Russian layout; a Cyrillic
// letter typed into the field tells.
TEST(LineEditor, PunctuationAfterACyrillicLetterIsTakenAsTyped) {
  struct Case {
    const char* typed;   // UTF-8, as the keyboard gives it
    const char* result;  // UTF-8
  };
  // The switch works forward from the Cyrillic letter and for punctuation alone. In the third row
  // the six keys before Я become ЮБЖЭХЪ and the same six after it stay as typed; in the fourth, b
  // after Я still gives И while the comma stays a comma.
  const Case cases[] = {
      {"Ив. 1-2", "Ив. 1-2"},
      {"bd. 1-2", "ИВЮ 1-2"},  // Latin letters: the punctuation keys are letters too
      {".,;'[]Я.,;'[]", "ЮБЖЭХЪЯ.,;'[]"},
      {"Яb,", "ЯИ,"},  // Latin letters stay translated
      {"ё:", "ё:"},
  };
  for (const Case& c : cases) {
    vt3test::Start(headless::Script().Text(c.typed).Key(kEnter));
    vt3::SetTranslateKeys(true);
    // A fresh empty string for each row, so the typed characters are the whole result.
    std::string text;
    vt3::EditField("Поле: "_cp, 5, 8, 20, kPromptAttr, kTextAttr, kControlAttr, text);
    EXPECT_EQ(pc::ToUtf8(text), c.result) << c.typed;
    EXPECT_TRUE(headless::ScriptDone()) << c.typed;
  }

  // Without the translation nothing changes, whatever came first.
  vt3test::Start(headless::Script().Text("b.Я.").Key(kEnter));
  vt3::SetTranslateKeys(false);
  std::string text;
  vt3::EditField("Поле: "_cp, 5, 8, 20, kPromptAttr, kTextAttr, kControlAttr, text);
  EXPECT_EQ(pc::ToUtf8(text), "b.Я.");
}

// The script holds no Enter, so EditField throws when it waits for a fourth key. That leaves the
// field on the screen as it stood in mid-edit, where it can be examined.
TEST(LineEditor, ScreenPromptControlCharacterAndCursorShapes) {
  vt3test::Start(headless::Script().Keys({Ctrl('p'), Ctrl('a'), kIns}));
  std::string text = "x";
  EXPECT_THROW(vt3::EditField("Поле: "_cp, 5, 8, 6, kPromptAttr, kTextAttr, kControlAttr, text),
               headless::ScriptError);
  // EditField counts columns and rows from 1, the screen functions from 0: column 5, row 8 is read
  // at (7, 4). The prompt takes six cells, so the text starts at column 10. The span of 13 covers
  // the prompt, the six field cells and one cell beyond them. Byte 1 replaced "x" and is shown as
  // the letter A in the control attribute.
  EXPECT_EQ(headless::RowSpan(7, 4, 13), "Поле: A      ");
  EXPECT_EQ(headless::Attr(7, 4), kPromptAttr);
  EXPECT_EQ(headless::CellAt(7, 10).ch, 'A');
  EXPECT_EQ(headless::Attr(7, 10), kControlAttr);
  EXPECT_EQ(headless::Attr(7, 11), kTextAttr);
  EXPECT_EQ(pc::CursorCol(), 11);
  EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kBlock);  // overwrite after Ins

  // With an empty script the editor stops before its first key, which shows the shape it begins
  // with: insert mode.
  vt3test::Start(headless::Script());
  EXPECT_THROW(vt3::EditField("P"_cp, 1, 1, 6, kPromptAttr, kTextAttr, kControlAttr, text),
               headless::ScriptError);
  EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kInsert);
}

// Ctrl-P makes the next key a character. Ctrl-A, otherwise the word-left command, then goes into
// the text as byte 1; the letter A belongs to the display and must not reach the caller.
TEST(LineEditor, LiteralControlCharacterIsReturned) {
  vt3test::Start(headless::Script().Keys({Ctrl('p'), Ctrl('a'), kEnter}));
  std::string text;
  vt3::EditField("P"_cp, 1, 1, 6, kPromptAttr, kTextAttr, kControlAttr, text);
  EXPECT_EQ(text, "\x01");
}

// By the time of F1 the z has already replaced the entry, so getting "abc" back shows that help
// undoes the edit as well as ending it.
TEST(LineEditor, HelpKeyRestoresAndReports) {
  vt3test::Start(headless::Script().Keys({Ascii('z'), F(1)}));
  std::string text = "abc";
  vt3::EditOutcome out =
      vt3::EditField("P"_cp, 1, 1, 6, kPromptAttr, kTextAttr, kControlAttr, text);
  EXPECT_TRUE(out.help);
  EXPECT_EQ(text, "abc");
}

// `signals` is the expected number of refusals, each heard as a pair of tones; `value` is what the
// caller's variable holds afterwards.
struct NumberCase {
  const char* name;
  std::vector<pc::KeyCode> keys;
  int value;
  int signals;
  bool cancelled = false;
};

TEST(LineEditor, Numbers) {
  // A refused number stays in the field for mending. 1899 is below 1900; Home, Right and Del make
  // it "199", and the inserted 9 gives 1999. "19x" loses its x to Backspace and becomes 1955. If
  // Ctrl-P took a literal here, Ctrl-A would replace 1991 with a control character and Enter would
  // be refused.
  const NumberCase cases[] = {
      {"accepted", {Ascii('1'), Ascii('9'), Ascii('5'), Ascii('0'), kEnter}, 1950, 0},
      {"esc keeps the value", {Ascii('1'), kEsc}, 1991, 0, true},
      {"below the range, then mended",
       {Ascii('1'), Ascii('8'), Ascii('9'), Ascii('9'), kEnter, kHome, kRight, kDel, Ascii('9'),
        kEnter},
       1999,
       1},
      {"not a number, then edited from the refused text",
       {Ascii('1'), Ascii('9'), Ascii('x'), kEnter, kBackspace, Ascii('5'), Ascii('5'), kEnter},
       1955,
       1},
      {"ctrl-p is ignored", {Ctrl('p'), Ctrl('a'), kEnter}, 1991, 0},
      {"empty is refused",
       {Ctrl('y'), kEnter, Ascii('2'), Ascii('0'), Ascii('0'), Ascii('0'), kEnter},
       2000,
       1},
  };
  for (const NumberCase& c : cases) {
    headless::Script script;
    for (pc::KeyCode k : c.keys) script.Key(k);
    vt3test::Start(script);
    // Both the text first shown and the value that a cancelled edit must leave in place.
    std::int16_t value = 1991;
    vt3::EditOutcome out =
        vt3::EditNumber("Год: "_cp, 5, 18, 4, kPromptAttr, kTextAttr, 1900, 2026, value);
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_EQ(out.cancelled, c.cancelled) << c.name;
    int signals = 0;
    auto tones = headless::Tones();
    // A refusal is 400 Hz for 100 ms with 200 Hz starting exactly as it ends. Both halves must
    // match, so a pair counts once. The bound is written `i + 1 < size` because `size - 1` would
    // wrap around when no tone was heard.
    for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
      signals += tones[i] == headless::Tone{400, tones[i].startMs, 100} &&
                 tones[i + 1] == headless::Tone{200, tones[i].startMs + 100, 100};
    }
    EXPECT_EQ(signals, c.signals) << c.name;
    EXPECT_TRUE(headless::ScriptDone()) << c.name;
  }
}

// Limits of 0 and 0 mean no limits, not the range from 0 to 0; otherwise -5 would be refused and
// the script would run out.
TEST(LineEditor, WholeRangeWhenBothLimitsAreZero) {
  vt3test::Start(headless::Script().Keys({Ascii('-'), Ascii('5'), kEnter}));
  std::int16_t value = 0;
  vt3::EditNumber("N"_cp, 1, 1, 6, kPromptAttr, kTextAttr, 0, 0, value);
  EXPECT_EQ(value, -5);
}

TEST(KeyTable, LettersOfTheRussianLayout) {
  // The mask undoes the sign extension of a char above 0x7F; without it a signed char would
  // compare as a negative number. The cast two lines below does the same.
  EXPECT_EQ(vt3::kKeyTable['q'], "Й"_cp[0] & 0xFF);
  EXPECT_EQ(vt3::kKeyTable['Q'], vt3::kKeyTable['q']);
  EXPECT_EQ(vt3::kKeyTable['.'], static_cast<std::uint8_t>("Ю"_cp[0]));
  EXPECT_EQ(vt3::kKeyTable['1'], '1');
  // A byte that is Cyrillic already maps to itself: 0xA0 is "а" in CP866.
  EXPECT_EQ(vt3::kKeyTable[0xA0], 0xA0);
  int mapped = 0;
  for (int i = 0; i < 256; ++i) mapped += vt3::kKeyTable[static_cast<std::size_t>(i)] != i;
  // 26 Latin letters and the six keys . , ; ' [ ] make 32, and counting each plain and shifted
  // gives 64. A mapping added or lost elsewhere in the table shows up here.
  EXPECT_EQ(mapped, 64);
}

TEST(FieldStep, WhatACommandDoesToTheTextAndTheCursor) {
  using vt3::FieldChange;
  // `cursor` counts from 1 and may stand one past the text, so 6 is the last position in a field
  // of 5. Word left from the blanks of "a  bb" goes from 3 to 1, the start of the word before.
  // Restore puts the cursor past the entry, whereas cancel gives back the text and leaves the
  // cursor at 2.
  struct Case {
    const char* name;
    const char* before;
    int cursor;
    bool insert;
    vt3::EditCommand command;
    char ch;
    const char* after;
    int cursorAfter;
    // What the step reports to its caller. kNone does not mean that the text is unchanged:
    // ordinary typing and deleting report it too.
    FieldChange change;
  };
  // A field of 5 cells, after its first key.
  // clang-format off
  const Case cases[] = {
      // name                              before    at ins    command          ch
      //                                   after     at change
      {"word left from past the end",      "aa bb",  6, true,  vt3::kWordLeft,   0,
                                           "aa bb",  4, FieldChange::kNone},
      {"word left from the blanks",        "a  bb",  3, true,  vt3::kWordLeft,   0,
                                           "a  bb",  1, FieldChange::kNone},
      {"word right past the last word",    "aa bb",  4, true,  vt3::kWordRight,  0,
                                           "aa bb",  6, FieldChange::kNone},
      {"right stops past the text",        "ab",     3, true,  vt3::kRight,      0,
                                           "ab",     3, FieldChange::kNone},
      {"overwrite past the text appends",  "ab",     3, false, vt3::kType,       'c',
                                           "abc",    4, FieldChange::kNone},
      {"overwrite past a full text beeps", "abcde",  6, false, vt3::kType,       'x',
                                           "abcde",  6, FieldChange::kBeep},
      {"overwrite inside a full text",     "abcde",  5, false, vt3::kType,       'x',
                                           "abcdx",  6, FieldChange::kNone},
      {"insert into a full text beeps",    "abcde",  2, true,  vt3::kType,       'x',
                                           "abcde",  2, FieldChange::kBeep},
      {"delete a run of blanks",           "a  bb",  2, true,  vt3::kDeleteWord, 0,
                                           "abb",    2, FieldChange::kNone},
      {"delete to the start from the end", "abc",    4, true,  vt3::kDeleteToStart, 0,
                                           "",       1, FieldChange::kNone},
      {"delete here past the text",        "abc",    4, true,  vt3::kDeleteHere, 0,
                                           "abc",    4, FieldChange::kNone},
      {"restore goes past the entry",      "x",      1, true,  vt3::kRestore,    0,
                                           "abc",    4, FieldChange::kNone},
      {"cancel gives the entry back",      "x",      2, true,  vt3::kCancel,     0,
                                           "abc",    2, FieldChange::kCancel},
      {"help gives the entry back",        "x",      2, true,  vt3::kHelp,       0,
                                           "abc",    2, FieldChange::kHelp},
      {"accept keeps the text",            "x",      2, true,  vt3::kAccept,     0,
                                           "x",      2, FieldChange::kAccept},
      {"insert mode toggled",              "x",      2, true,  vt3::kToggleInsert, 0,
                                           "x",      2, FieldChange::kInsertMode},
  };
  // clang-format on
  for (const Case& c : cases) {
    // "abc" remains the entry although the text is overwritten next, which is why restore, cancel
    // and help end with "abc" whatever `before` holds.
    vt3::FieldEdit field = vt3::BeginFieldEdit("abc", 5);
    field.text = c.before;
    field.cursor = c.cursor;
    field.insert = c.insert;
    // Otherwise the kType rows would replace the whole text instead of inserting or overwriting at
    // the cursor.
    field.firstKey = false;
    EXPECT_EQ(vt3::StepField(field, c.command, static_cast<std::uint8_t>(c.ch)), c.change)
        << c.name;
    EXPECT_EQ(field.text, c.after) << c.name;
    EXPECT_EQ(field.cursor, c.cursorAfter) << c.name;
  }
}

// TranslatedKey changes the field as well as answering: a Cyrillic byte passed through it makes
// later punctuation stay as typed. The order of the calls is therefore part of the test.
TEST(FieldStep, EachFieldStartsWithoutTheRussianLayout) {
  const auto yu = static_cast<std::uint8_t>("Ю"_cp[0]);
  const auto zhe = static_cast<std::uint8_t>("ж"_cp[0]);
  vt3::FieldEdit field = vt3::BeginFieldEdit(pc::ToCp866("ИВАНОВ"), 15);
  EXPECT_EQ(vt3::TranslatedKey(field, '.'), yu)
      << "Cyrillic letters of the entry may have come from Latin keys";
  EXPECT_EQ(vt3::TranslatedKey(field, zhe), zhe);
  EXPECT_EQ(vt3::TranslatedKey(field, '.'), '.');
  vt3::StepField(field, vt3::kClear, 0);
  EXPECT_EQ(vt3::TranslatedKey(field, '.'), '.') << "clearing the text keeps the layout";
  // A new edit forgets the layout, which clearing the text did not.
  field = vt3::BeginFieldEdit("", 15);
  EXPECT_EQ(vt3::TranslatedKey(field, '.'), yu);
}

TEST(FieldStep, OnlyACharacterTypedFirstReplacesTheEntry) {
  vt3::FieldEdit field = vt3::BeginFieldEdit("abcdefgh", 5);
  EXPECT_EQ(field.text, "abcde");  // cut to the field
  // One past the five characters that were kept.
  EXPECT_EQ(field.cursor, 6);
  vt3::StepField(field, vt3::kType, 'z');
  EXPECT_EQ(field.text, "z");
  EXPECT_EQ(field.cursor, 2);

  field = vt3::BeginFieldEdit("abc", 5);
  // The move uses up the first-key state, so z goes in before "abc" instead of replacing it.
  vt3::StepField(field, vt3::kToStart, 0);
  vt3::StepField(field, vt3::kType, 'z');
  EXPECT_EQ(field.text, "zabc");
  EXPECT_EQ(field.cursor, 2);
}

}  // namespace
