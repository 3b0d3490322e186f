/*
 * Checks how KeyDecoder turns a terminal's raw bytes into key codes and pointer states. A table
 * pairs timed chunks of input with the events they must yield; Decode plays each row through a
 * fresh decoder on a made-up clock, and both event lists become text before they are compared.
 * Further tests drive the decoder by hand to fix the moment a lone Esc is given out, and to show
 * that finished sequences leave nothing waiting. The last two hold character codes against the
 * headless script's typing and against CP866.
 */
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"

namespace {

using pc::KeyCode;
using pc::term::Input;
namespace key = pc::key;

// Bytes arriving `afterMs` after the chunk before them.
struct Chunk {
  // May be a piece of a sequence or several keys at once, so a row can cut the input wherever a
  // read might.
  std::string bytes;
  std::uint64_t afterMs = 0;
};

// One row of the table. An empty `expected` is a real demand: the input must be swallowed without
// any event.
struct Case {
  const char* what;
  std::vector<Chunk> chunks;
  std::vector<Input> expected;
};

Input K(KeyCode code) {
  return Input{true, code, {}};
}
// x and y are pixels of 8 by 8 cells counted from 0, while reports count cells from 1: column 11,
// row 6 gives (11-1)*8 = 80 and (6-1)*8 = 40.
Input P(int x, int y, bool left) {
  return Input{false, 0, pc::PointerState{x, y, left}};
}

// Makes input printable for failure messages: a chunk "\x1B" followed 100 ms later by "[A" comes
// out as "ESC  | +100ms [A".
std::string Shown(const std::vector<Chunk>& chunks) {
  std::string out;
  for (const Chunk& c : chunks) {
    if (!out.empty()) {
      out += " | +" + std::to_string(c.afterMs) + "ms ";
    }
    for (char ch : c.bytes) {
      // Where char is signed, 0xD0 would be negative without the cast: it would pass for a control
      // code and print sign-extended instead of as \xD0.
      auto b = static_cast<unsigned char>(ch);
      if (b == 0x1B) {
        out += "ESC ";
      } else if (b < 0x20 || b >= 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
      } else {
        out += ch;
      }
    }
  }
  return out;
}

// Gives EXPECT_EQ something it can compare and print. Only the half that `isKey` selects is
// written, so the pointer of a key event is not compared: K(0x2D78) becomes "2D78 " and P(80, 40,
// true) becomes "ptr(80,40,down) ".
std::string Shown(const std::vector<Input>& inputs) {
  std::string out;
  for (const Input& in : inputs) {
    char text[48];
    if (in.isKey) {
      std::snprintf(text, sizeof text, "%04X ", in.key);
    } else {
      std::snprintf(text, sizeof text, "ptr(%d,%d,%s) ", in.pointer.x, in.pointer.y,
                    in.pointer.left ? "down" : "up");
    }
    out += text;
  }
  return out;
}

// Feeds the chunks as the backend would, then lets the delay pass.
std::vector<Input> Decode(const std::vector<Chunk>& chunks) {
  // A new decoder for each call keeps an unfinished sequence of one row from leaking into the
  // next.
  pc::term::KeyDecoder decoder;
  std::vector<Input> out;
  // Time is handed to the decoder as a number, so the delays in the table cost no real waiting.
  std::uint64_t now = 1000;
  for (const Chunk& c : chunks) {
    now += c.afterMs;
    // Expire is not called between chunks. In the row "\x1B", then "x" after 100 ms, Feed itself
    // has to see from `now` that the delay has run out and give Esc before x; otherwise the two
    // would join into Alt+x.
    decoder.Feed(c.bytes, now, out);
  }
  // Flushes an Esc still waiting at the end. The time is the first at which it is due, counted
  // from the last chunk; an unfinished sequence such as "\x1B[1;5" must yield nothing here.
  decoder.Expire(now + pc::term::kEscDelayMs, out);
  return out;
}

// Key codes hold the scan code in the high byte and the CP866 character in the low one: й is
// 0x10A9, scan 0x10 and character 0xA9. A character without a key has scan 0, as 0x00CD. The digit
// rows after Esc need kEscDelayMs to be above 20 and at most 60. A literal such as "\x1B" "1" is
// split because a hex escape takes in each hex digit after it, and "\x1B1" would be one escape.
// X10 reports add 32 to their numbers, so "!" (33) is column or row 1.
const std::vector<Case> kCases = {
    // xterm
    {"xterm Up", {{"\x1B[A"}}, {K(key::kUp)}},
    {"xterm Down", {{"\x1B[B"}}, {K(key::kDown)}},
    {"xterm Right", {{"\x1B[C"}}, {K(key::kRight)}},
    {"xterm Left", {{"\x1B[D"}}, {K(key::kLeft)}},
    {"xterm Home", {{"\x1B[H"}}, {K(key::kHome)}},
    {"xterm End", {{"\x1B[F"}}, {K(key::kEnd)}},
    {"Ins", {{"\x1B[2~"}}, {K(key::kIns)}},
    {"Del", {{"\x1B[3~"}}, {K(key::kDel)}},
    {"PgUp", {{"\x1B[5~"}}, {K(key::kPgUp)}},
    {"PgDn", {{"\x1B[6~"}}, {K(key::kPgDn)}},
    {"xterm Ctrl+Left", {{"\x1B[1;5D"}}, {K(key::kCtrlLeft)}},
    {"xterm Ctrl+Right", {{"\x1B[1;5C"}}, {K(key::kCtrlRight)}},
    {"xterm Ctrl+PgUp", {{"\x1B[5;5~"}}, {K(key::kCtrlPgUp)}},
    {"xterm Ctrl+PgDn", {{"\x1B[6;5~"}}, {K(key::kCtrlPgDn)}},
    {"xterm Ctrl+Home", {{"\x1B[1;5H"}}, {K(key::kCtrlHome)}},
    {"xterm Ctrl+End", {{"\x1B[1;5F"}}, {K(key::kCtrlEnd)}},
    {"xterm Shift+Up is Up", {{"\x1B[1;2A"}}, {K(key::kUp)}},
    {"xterm Ctrl+Up has no PC code", {{"\x1B[1;5A"}}, {}},
    {"xterm Alt+Left has no PC code", {{"\x1B[1;3D"}}, {}},
    {"xterm Shift+Tab", {{"\x1B[Z"}}, {K(0x0F00)}},
    {"xterm F1", {{"\x1BOP"}}, {K(key::F(1))}},
    {"xterm F2", {{"\x1BOQ"}}, {K(key::F(2))}},
    {"xterm F3", {{"\x1BOR"}}, {K(key::F(3))}},
    {"xterm F4", {{"\x1BOS"}}, {K(key::F(4))}},
    {"F5", {{"\x1B[15~"}}, {K(key::F(5))}},
    {"F6", {{"\x1B[17~"}}, {K(key::F(6))}},
    {"F7", {{"\x1B[18~"}}, {K(key::F(7))}},
    {"F8", {{"\x1B[19~"}}, {K(key::F(8))}},
    {"F9", {{"\x1B[20~"}}, {K(key::F(9))}},
    {"F10", {{"\x1B[21~"}}, {K(key::F(10))}},
    {"F11 has no PC code", {{"\x1B[23~"}}, {}},
    {"xterm Shift+F1", {{"\x1B[1;2P"}}, {K(0x5400)}},
    {"xterm Ctrl+F5", {{"\x1B[15;5~"}}, {K(0x6200)}},
    {"xterm Alt+F10", {{"\x1B[21;3~"}}, {K(0x7100)}},
    // SS3 forms (application cursor keys, older xterm modifiers)
    {"SS3 Up", {{"\x1BOA"}}, {K(key::kUp)}},
    {"SS3 Down", {{"\x1BOB"}}, {K(key::kDown)}},
    {"SS3 Right", {{"\x1BOC"}}, {K(key::kRight)}},
    {"SS3 Left", {{"\x1BOD"}}, {K(key::kLeft)}},
    {"SS3 Home", {{"\x1BOH"}}, {K(key::kHome)}},
    {"SS3 End", {{"\x1BOF"}}, {K(key::kEnd)}},
    {"SS3 Ctrl+Left", {{"\x1BO5D"}}, {K(key::kCtrlLeft)}},
    {"SS3 keypad Enter", {{"\x1BOM"}}, {K(key::kEnter)}},
    // rxvt
    {"rxvt Home", {{"\x1B[7~"}}, {K(key::kHome)}},
    {"rxvt End", {{"\x1B[8~"}}, {K(key::kEnd)}},
    {"rxvt F1", {{"\x1B[11~"}}, {K(key::F(1))}},
    {"rxvt F4", {{"\x1B[14~"}}, {K(key::F(4))}},
    {"rxvt Ctrl+Left", {{"\x1BOd"}}, {K(key::kCtrlLeft)}},
    {"rxvt Ctrl+Right", {{"\x1BOc"}}, {K(key::kCtrlRight)}},
    {"rxvt Ctrl+PgUp", {{"\x1B[5^"}}, {K(key::kCtrlPgUp)}},
    {"rxvt Ctrl+PgDn", {{"\x1B[6^"}}, {K(key::kCtrlPgDn)}},
    {"rxvt Ctrl+Home", {{"\x1B[7^"}}, {K(key::kCtrlHome)}},
    {"rxvt Ctrl+End", {{"\x1B[8^"}}, {K(key::kCtrlEnd)}},
    {"rxvt Shift+Up is Up", {{"\x1B[a"}}, {K(key::kUp)}},
    {"rxvt Shift+Ins is Ins", {{"\x1B[2$"}}, {K(key::kIns)}},
    {"rxvt Alt+Up has no PC code", {{"\x1B\x1B[A"}}, {}},
    // the Linux console, screen and tmux
    {"Linux F1", {{"\x1B[[A"}}, {K(key::F(1))}},
    {"Linux F2", {{"\x1B[[B"}}, {K(key::F(2))}},
    {"Linux F3", {{"\x1B[[C"}}, {K(key::F(3))}},
    {"Linux F4", {{"\x1B[[D"}}, {K(key::F(4))}},
    {"Linux F5", {{"\x1B[[E"}}, {K(key::F(5))}},
    {"screen Home", {{"\x1B[1~"}}, {K(key::kHome)}},
    {"screen End", {{"\x1B[4~"}}, {K(key::kEnd)}},
    // sequences split across reads
    {"split CSI", {{"\x1B"}, {"[", 5}, {"1;5", 5}, {"D", 5}}, {K(key::kCtrlLeft)}},
    {"split SS3", {{"\x1BO"}, {"P", 10}}, {K(key::F(1))}},
    {"split Linux F3", {{"\x1B[["}, {"C", 10}}, {K(key::F(3))}},
    {"split UTF-8", {{"\xD0"}, {"\xB9", 10}}, {K(0x10A9)}},
    {"two keys in one read", {{"\x1B[A\x1B[Bq"}}, {K(key::kUp), K(key::kDown), K(0x1071)}},
    // Esc
    {"lone Esc after the delay", {{"\x1B"}}, {K(key::kEsc)}},
    {"Esc, then a key after the delay", {{"\x1B"}, {"x", 100}}, {K(key::kEsc), K(0x2D78)}},
    {"Esc, then [ after the delay", {{"\x1B"}, {"[A", 100}}, {K(key::kEsc), K(0x1A5B), K(0x1E41)}},
    {"Esc twice", {{"\x1B\x1B"}}, {K(key::kEsc), K(key::kEsc)}},
    {"Esc+1 is F1",
     {{"\x1B"
       "1"}},
     {K(key::F(1))}},
    {"Esc+9 is F9",
     {{"\x1B"
       "9"}},
     {K(key::F(9))}},
    {"Esc+0 is F10",
     {{"\x1B"
       "0"}},
     {K(key::F(10))}},
    {"Esc, digit within the delay", {{"\x1B"}, {"5", 20}}, {K(key::F(5))}},
    {"Esc, digit after the delay", {{"\x1B"}, {"5", 60}}, {K(key::kEsc), K(0x0635)}},
    {"Alt+x", {{"\x1Bx"}}, {K(0x2D00)}},
    {"Alt+=", {{"\x1B="}}, {K(0x8300)}},
    {"Esc and Enter in one read", {{"\x1B\r"}}, {K(key::kEsc), K(key::kEnter)}},
    {"Esc and + in one read", {{"\x1B+"}}, {K(key::kEsc), K(0x0D2B)}},
    {"Esc and Backspace in one read", {{"\x1B\x7F"}}, {K(key::kEsc), K(key::kBackspace)}},
    {"Alt+Cyrillic has no PC code", {{"\x1B\xD0\xB9"}}, {}},
    // plain keys
    {"Enter", {{"\r"}}, {K(key::kEnter)}},
    {"keypad Enter through tmux", {{"\n"}}, {K(key::kEnter)}},
    {"Tab", {{"\t"}}, {K(key::kTab)}},
    {"Backspace as DEL", {{"\x7F"}}, {K(key::kBackspace)}},
    {"Backspace as BS", {{"\x08"}}, {K(key::kBackspace)}},
    {"Ctrl+C is a key", {{"\x03"}}, {K(0x2E03)}},
    {"Ctrl+A", {{"\x01"}}, {K(0x1E01)}},
    {"Ctrl+Z", {{"\x1A"}}, {K(0x2C1A)}},
    {"ASCII", {{"aA+ 1"}}, {K(0x1E61), K(0x1E41), K(0x0D2B), K(0x3920), K(0x0231)}},
    // Cyrillic on the Russian layout
    {"й", {{"й"}}, {K(0x10A9)}},
    {"Й", {{"Й"}}, {K(0x1089)}},
    {"ф", {{"ф"}}, {K(0x1EE4)}},
    {"я", {{"я"}}, {K(0x2CEF)}},
    {"Ю", {{"Ю"}}, {K(0x349E)}},
    {"ъ", {{"ъ"}}, {K(0x1BEA)}},
    {"э", {{"э"}}, {K(0x28ED)}},
    {"ё", {{"ё"}}, {K(0x29F1)}},
    {"№", {{"№"}}, {K(0x04FC)}},
    {"box drawing has no key", {{"═"}}, {K(0x00CD)}},
    // what has no PC form is dropped, and only that
    {"no CP866 form", {{"€x"}}, {K(0x2D78)}},
    {"PC glyph of a control code", {{"☺"}}, {}},
    {"CJK", {{"中"}}, {}},
    {"stray byte", {{"\xFFq"}}, {K(0x1071)}},
    {"unknown CSI swallowed", {{"\x1B[99~x"}}, {K(0x2D78)}},
    {"device answer swallowed", {{"\x1B[?1;2cq"}}, {K(0x1071)}},
    {"paste bracket swallowed", {{"\x1B[200~"}}, {}},
    {"unknown SS3 swallowed", {{"\x1BOzq"}}, {K(0x1071)}},
    {"unfinished sequence dropped", {{"\x1B[1;5"}}, {}},
    {"broken sequence dropped", {{"\x1B[1\rq"}}, {K(key::kEnter), K(0x1071)}},
    // pointer reports
    {"SGR press", {{"\x1B[<0;11;6M"}}, {P(80, 40, true)}},
    {"SGR press and release",
     {{"\x1B[<0;11;6M\x1B[<0;11;6m"}},
     {P(80, 40, true), P(80, 40, false)}},
    {"SGR drag", {{"\x1B[<32;2;3M"}}, {P(8, 16, true)}},
    {"SGR right button", {{"\x1B[<2;1;1M"}}, {P(0, 0, false)}},
    {"SGR wheel ignored", {{"\x1B[<64;5;5M"}}, {}},
    {"SGR beyond the screen", {{"\x1B[<0;200;90M"}}, {P(639, 199, true)}},
    {"X10 press and release", {{"\x1B[M !!\x1B[M#\"\""}}, {P(0, 0, true), P(8, 8, false)}},
    {"split SGR", {{"\x1B[<0;1"}, {"1;6M", 10}}, {P(80, 40, true)}},
};

TEST(TerminalKeys, DecodesEveryCase) {
  for (const Case& c : kCases) {
    std::vector<Input> got = Decode(c.chunks);
    // EXPECT rather than ASSERT lets the remaining rows run after a failure; the row's name and
    // its input tell which one broke.
    EXPECT_EQ(Shown(got), Shown(c.expected)) << c.what << ": input " << Shown(c.chunks);
  }
}

// An Esc byte may be the key or the start of a sequence, so the decoder holds it and tells through
// Deadline how long. The caller must come back with Expire at that time, or the key would stay
// held until more input came.
TEST(TerminalKeys, LoneEscWaitsForTheDelay) {
  pc::term::KeyDecoder decoder;
  std::vector<Input> out;
  EXPECT_EQ(decoder.Deadline(), pc::kNoDeadline);
  decoder.Feed("\x1B", 500, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.Deadline(), 500 + pc::term::kEscDelayMs);
  // One millisecond early gives nothing, the exact deadline gives the key: together the two calls
  // fix the comparison as inclusive.
  decoder.Expire(500 + pc::term::kEscDelayMs - 1, out);
  EXPECT_TRUE(out.empty());
  decoder.Expire(500 + pc::term::kEscDelayMs, out);
  EXPECT_EQ(Shown(out), Shown({K(key::kEsc)}));
  // Giving out the Esc must also clear the deadline, or a caller waiting on it would find it
  // already past.
  EXPECT_EQ(decoder.Deadline(), pc::kNoDeadline);
}

// Expire is never called here: both keys must come out of Feed itself. Both sequences begin with
// Esc, so this also shows that their final bytes end the wait.
TEST(TerminalKeys, CompleteSequencesNeedNoDelay) {
  pc::term::KeyDecoder decoder;
  std::vector<Input> out;
  decoder.Feed("\x1B[5;5~\x1BOP", 0, out);
  EXPECT_EQ(Shown(out), Shown({K(key::kCtrlPgUp), K(key::F(1))}));
  EXPECT_EQ(decoder.Deadline(), pc::kNoDeadline);
}

// A test types text as a person does at the terminal: the same key codes, scan codes included.
TEST(TerminalKeys, HeadlessTextTypesWhatTheTerminalDecodes) {
  for (int code = 0x20; code < 0x100; ++code) {
    // As an input byte 0x7F is Backspace, not a character, so it has no typed text to compare.
    if (code == 0x7F) {
      continue;
    }
    std::string utf8;
    // Goes from the CP866 code through its glyph to the UTF-8 a terminal sends: 0xA9 is й, sent as
    // D0 B9.
    pc::AppendUtf8(utf8, pc::kCp866Glyph[static_cast<std::size_t>(code)]);
    std::vector<Input> typed = Decode({{utf8}});
    headless::Script script;
    const auto& events = script.Text(utf8).events();
    // ASSERT, since element 0 of both lists is read below and an empty list must end the test
    // first.
    ASSERT_EQ(typed.size(), 1u) << utf8;
    ASSERT_EQ(events.size(), 1u) << utf8;
    EXPECT_EQ(events[0].key, typed[0].key) << utf8;
  }
}

TEST(TerminalKeys, EveryCp866LetterHasItsRussianKey) {
  // Each of the 66 letters is typed by some key of the Russian layout.
  std::u32string letters = U"Ёё";
  // А to я are 64 consecutive code points, U+0410 to U+044F. Ё and ё lie outside that run, which
  // is why the string starts with them.
  for (char32_t c = U'А'; c <= U'я'; ++c) {
    letters += c;
  }
  for (char32_t c : letters) {
    KeyCode k = pc::term::PcCodeOfChar(c);
    // A scan code of 0 marks a character that no key types, as with box drawing, so the character
    // alone being right is not enough.
    EXPECT_NE(pc::ScanOf(k), 0) << "U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(pc::CharOf(k), pc::Cp866Of(c));
  }
}

}  // namespace
