/*
 * Edits a line of text or a number in place on the screen. EditField loops: it draws the field,
 * reads a key, lets KeyToCommand turn it into a command and StepField apply that to a FieldEdit in
 * memory, then acts on the FieldChange that comes back. The FieldEdit must come from
 * BeginFieldEdit; its cursor counts from 1 and may stand one past the text. EditNumber repeats
 * EditField until the text is a number in range or the user leaves. The switch behind
 * SetTranslateKeys is shared by all fields.
 */
#include "vt3/windows/line_editor.h"

#include <algorithm>
#include <charconv>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

// The keys of the Russian layout, unshifted and shifted, and the letter each one carries.
constexpr std::string_view kLatinKeys = "qwertyuiop[]asdfghjkl;'zxcvbnm,.";
constexpr std::string_view kShiftedKeys = "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>";
constexpr std::string_view kCyrillicLetters = "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ"_cp;

// Starts with every code standing for itself, so keys outside the layout pass unchanged. Both rows
// give the capital: q and Q at index 0 both become Й. One index reads all three strings, so they
// must keep the same length, 32, and the same key order.
constexpr std::array<std::uint8_t, 256> BuildKeyTable() {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < kLatinKeys.size(); ++i) {
    auto letter = static_cast<std::uint8_t>(kCyrillicLetters[i]);
    table[static_cast<std::uint8_t>(kLatinKeys[i])] = letter;
    table[static_cast<std::uint8_t>(kShiftedKeys[i])] = letter;
  }
  return table;
}

// One switch for the whole program, off until SetTranslateKeys sets it.
bool& Translate() {
  static bool on = false;
  return on;
}

// Scan codes of the keys without a character, and the commands they give.
struct ScanCommand {
  std::uint8_t scan;
  EditCommand command;
};
constexpr ScanCommand kScanCommands[] = {
    {71, kToStart},        {79, kToEnd},        {75, kLeft},       {77, kRight},
    {115, kWordLeft},      {116, kWordRight},   {83, kDeleteHere}, {117, kDeleteToEnd},
    {119, kDeleteToStart}, {82, kToggleInsert}, {59, kHelp},
};

struct CharCommand {
  std::uint8_t ch;
  EditCommand command;
};
constexpr CharCommand kControlCommands[] = {
    {16, kLiteral},   {13, kAccept},  {27, kCancel},   {18, kRestore},    {19, kLeft},
    {4, kRight},      {1, kWordLeft}, {6, kWordRight}, {8, kDeleteLeft},  {127, kDeleteLeft},
    {7, kDeleteHere}, {24, kClear},   {25, kClear},    {20, kDeleteWord},
};

// After Ctrl-Q: the letter or its control key.
constexpr CharCommand kQuickCommands[] = {
    {'L', kRestore}, {12, kRestore}, {'S', kToStart},     {19, kToStart},
    {'D', kToEnd},   {4, kToEnd},    {'Y', kDeleteToEnd}, {25, kDeleteToEnd},
};

constexpr std::uint8_t kCtrlQ = 17;

void Beep() {
  pc::ToneOn(1000);
  pc::SleepMs(100);
  pc::ToneOff();
}

// The position counts from 1 and must lie within the text; callers test the bounds first, in the
// same condition.
bool Blank(const std::string& t, int pos) {
  return t[static_cast<std::size_t>(pos - 1)] == ' ';
}

struct Field {
  int column, row, length;
  std::uint8_t textAttr, controlAttr;
};

// Draws the full length, blanks included, so characters just deleted are overwritten. A control
// character appears as the letter 64 above it in the control colour: code 16 shows as P.
void ShowField(const Field& f, const std::string& text) {
  for (int i = 0; i < f.length; ++i) {
    std::uint8_t ch = ' ', attr = f.textAttr;
    if (i < static_cast<int>(text.size())) {
      ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
      if (ch < 32) {
        ch = static_cast<std::uint8_t>(ch + 64);
        attr = f.controlAttr;
      }
    }
    PutCellRun(f.column + i, f.row, 1, ch, attr);
  }
}

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool IsLatinLetter(std::uint8_t ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// А-Я and а-п, р-я, then Ё, ё and the Ukrainian and Belarusian letters up to ў.
bool IsCyrillicLetter(std::uint8_t ch) {
  return (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xF7);
}

pc::CursorShape ModeShape(bool insert) {
  return insert ? pc::CursorShape::kInsert : pc::CursorShape::kBlock;
}

// Inserting needs a free place, while overwriting needs one only at the end of the text. With
// length 3, text "abc" and the cursor at 2, inserting x beeps and changes nothing; overwriting
// gives "axc" and the cursor moves to 3.
FieldChange TypeInField(FieldEdit& field, char typed) {
  std::string& t = field.text;
  int& cur = field.cursor;
  const int n = static_cast<int>(t.size());
  if (field.insert) {
    if (n >= field.length) return FieldChange::kBeep;
    t.insert(static_cast<std::size_t>(cur - 1), 1, typed);
  } else if (cur <= n) {
    t[static_cast<std::size_t>(cur - 1)] = typed;
  } else if (n >= field.length) {
    return FieldChange::kBeep;
  } else {
    t += typed;
  }
  ++cur;
  return FieldChange::kNone;
}

void MoveInField(FieldEdit& field, EditCommand command) {
  const std::string& t = field.text;
  int& cur = field.cursor;
  const int n = static_cast<int>(t.size());
  switch (command) {
    case kToStart:
      cur = 1;
      break;
    case kToEnd:
      cur = n + 1;
      break;
    case kLeft:
      if (cur > 1) --cur;
      break;
    case kRight:
      if (cur <= n) ++cur;
      break;
    // Steps back over blanks, then to the start of the word: in "ab cd" the cursor goes from 6 to
    // 4, then to 1. The test against n comes before Blank, since the cursor may stand past the
    // text.
    case kWordLeft:
      if (cur > 1) {
        --cur;
        while (cur > 1 && (cur > n || Blank(t, cur))) --cur;
        if (cur <= n && !Blank(t, cur)) {
          while (cur > 1 && !Blank(t, cur - 1)) --cur;
        }
      }
      break;
    case kWordRight:
      if (cur <= n) {
        ++cur;
        while (cur <= n && !Blank(t, cur)) ++cur;
        while (cur <= n && Blank(t, cur)) ++cur;
      }
      break;
    default:
      break;
  }
}

void DeleteInField(FieldEdit& field, EditCommand command) {
  std::string& t = field.text;
  int& cur = field.cursor;
  const int n = static_cast<int>(t.size());
  const auto at = static_cast<std::size_t>(cur - 1);
  switch (command) {
    case kDeleteLeft:
      if (cur > 1) {
        --cur;
        t.erase(static_cast<std::size_t>(cur - 1), 1);
      }
      break;
    case kDeleteHere:
      if (cur <= n) t.erase(at, 1);
      break;
    case kDeleteToEnd:
      if (cur <= n) t.resize(at);
      break;
    case kDeleteToStart:
      t.erase(0, std::min(at, t.size()));
      cur = 1;
      break;
    case kClear:
      t.clear();
      cur = 1;
      break;
    // Takes the rest of the word and the blanks after it: "ab cd ef" with the cursor at 4 becomes
    // "ab ef". On a blank, only the run of blanks goes.
    case kDeleteWord:
      if (cur <= n) {
        int end = cur;
        while (end <= n && !Blank(t, end)) ++end;
        while (end <= n && Blank(t, end)) ++end;
        t.erase(at, static_cast<std::size_t>(end - cur));
      }
      break;
    default:
      break;
  }
}

}  // namespace

const std::array<std::uint8_t, 256> kKeyTable = BuildKeyTable();

void SetTranslateKeys(bool on) {
  Translate() = on;
}

// A character comes back as its code; a key without one as its scan code in the high byte over a
// zero low byte, which KeyToCommand tests first. Scan code 59 gives 0x3B00.
EditKeyCode ReadKeyCode() {
  pc::KeyCode k = pc::WaitKey();
  if (pc::CharOf(k) != 0) return pc::CharOf(k);
  return static_cast<EditKeyCode>(pc::ScanOf(k) << 8);
}

EditCommand KeyToCommand(EditKeyCode code) {
  auto ch = static_cast<std::uint8_t>(code & 0xFF);
  if (ch == 0) {
    for (const ScanCommand& s : kScanCommands) {
      if (s.scan == code >> 8) return s.command;
    }
    return kIgnore;
  }
  // Code 127 is left out because the control table uses it for deleting to the left.
  if ((ch >= 32 && ch <= 126) || ch >= 128) return kType;
  if (ch == kCtrlQ) {
    // Waits for a second key, which is used up even when no command matches. S, s and the control
    // code 19 all give kToStart.
    auto second = static_cast<std::uint8_t>(ReadKeyCode() & 0xFF);
    if (second >= 'a' && second <= 'z') second = static_cast<std::uint8_t>(second - 32);
    for (const CharCommand& q : kQuickCommands) {
      if (q.ch == second) return q.command;
    }
    return kIgnore;
  }
  for (const CharCommand& c : kControlCommands) {
    if (c.ch == ch) return c.command;
  }
  return kIgnore;
}

// Cuts the text to the field's length and puts the cursor after its last character. The entry is
// kept apart so that StepField can bring it back.
FieldEdit BeginFieldEdit(const std::string& text, int length) {
  std::string entry = text.substr(0, static_cast<std::size_t>(length));
  const int cursor = std::min(static_cast<int>(entry.size()) + 1, length + 1);
  return {.entry = entry,
          .text = entry,
          .length = length,
          .cursor = cursor,
          .insert = true,
          .firstKey = true};
}

FieldChange StepField(FieldEdit& field, EditCommand command, std::uint8_t ch) {
  // A character typed as the first key replaces the whole entry; after any other first key it is
  // added to it. With "abc" in a longer field, x gives "x", but a step left and then x gives
  // "abxc".
  if (field.firstKey && command == kType) {
    field.text.clear();
    field.cursor = 1;
  }
  field.firstKey = false;

  FieldChange change = FieldChange::kNone;
  switch (command) {
    case kType:
      change = TypeInField(field, static_cast<char>(ch));
      break;
    case kAccept:
      change = FieldChange::kAccept;
      break;
    // Cancel and help both bring back the entry, so what was typed is not handed to the caller.
    case kCancel:
      field.text = field.entry;
      change = FieldChange::kCancel;
      break;
    case kHelp:
      field.text = field.entry;
      change = FieldChange::kHelp;
      break;
    case kRestore:
      field.text = field.entry;
      field.cursor = static_cast<int>(field.text.size()) + 1;
      break;
    case kToStart:
    case kToEnd:
    case kLeft:
    case kRight:
    case kWordLeft:
    case kWordRight:
      MoveInField(field, command);
      break;
    case kDeleteLeft:
    case kDeleteHere:
    case kDeleteToEnd:
    case kDeleteToStart:
    case kClear:
    case kDeleteWord:
      DeleteInField(field, command);
      break;
    case kToggleInsert:
      field.insert = !field.insert;
      change = FieldChange::kInsertMode;
      break;
    case kIgnore:
    case kLiteral:
      break;
  }
  field.cursor = std::min(field.cursor, field.length + 1);
  return change;
}

// Once a Cyrillic letter arrives, the keyboard is taken to be in its Russian layout for the rest
// of this field, and signs stay as typed. Before that a comma becomes Б; afterwards it stays a
// comma, while a Latin q still becomes Й.
std::uint8_t TranslatedKey(FieldEdit& field, std::uint8_t ch) {
  if (IsCyrillicLetter(ch)) field.russianLayout = true;
  if (field.russianLayout && !IsLatinLetter(ch)) return ch;
  return kKeyTable[ch];
}

EditOutcome EditField(std::string_view prompt, int column, int row, int length,
                      std::uint8_t promptAttr, std::uint8_t textAttr, std::uint8_t controlAttr,
                      std::string& text) {
  EditOutcome out;
  PutCellText(column, row, prompt, promptAttr);
  const Field f{column + static_cast<int>(prompt.size()), row, length, textAttr, controlAttr};
  FieldEdit field = BeginFieldEdit(text, length);
  pc::SetCursorShape(ModeShape(field.insert));

  for (bool done = false; !done;) {
    ShowField(f, field.text);
    pc::con::GotoXY(f.column + field.cursor - 1, f.row);
    pc::FocusOnCursor();
    EditKeyCode code = ReadKeyCode();
    EditCommand command = KeyToCommand(code);
    auto ch = static_cast<std::uint8_t>(code & 0xFF);
    // Ctrl-P takes the next key as it is, where control characters can be shown apart.
    if (command == kLiteral && controlAttr != textAttr) {
      pc::SetCursorShape(pc::CursorShape::kBlock);
      ch = static_cast<std::uint8_t>(ReadKeyCode() & 0xFF);
      command = kType;
      pc::SetCursorShape(ModeShape(field.insert));
    }
    // Only typed characters are translated, after the command is chosen, so editing keys work the
    // same with the switch on.
    if (command == kType && Translate()) ch = TranslatedKey(field, ch);
    switch (StepField(field, command, ch)) {
      case FieldChange::kNone:
        break;
      case FieldChange::kBeep:
        Beep();
        break;
      case FieldChange::kInsertMode:
        pc::SetCursorShape(ModeShape(field.insert));
        break;
      case FieldChange::kAccept:
        done = true;
        break;
      case FieldChange::kCancel:
        out.cancelled = true;
        done = true;
        break;
      case FieldChange::kHelp:
        out.help = true;
        done = true;
        break;
    }
  }
  ShowField(f, field.text);
  // Written back on cancel and help too: the caller then gets the entry, cut to the length and
  // without outer blanks.
  text = Trimmed(field.text);
  return out;
}

EditOutcome EditNumber(std::string_view prompt, int column, int row, int length,
                       std::uint8_t promptAttr, std::uint8_t textAttr, int lowest, int highest,
                       std::int16_t& value) {
  const std::uint8_t attr = pc::con::Attr();
  // Limits of 0 and 0 stand for the full 16-bit range.
  if (lowest == 0 && highest == 0) {
    lowest = -32768;
    highest = 32767;
  }
  // Set once, before the loop, so a refused number is offered again for correction.
  std::string text = std::to_string(value);
  EditOutcome out;
  for (;;) {
    out = EditField(prompt, column, row, length, promptAttr, textAttr, textAttr, text);
    if (out.cancelled || out.help) break;
    int number = 0;
    const char* end = text.data() + text.size();
    // std::from_chars takes a minus but no plus, so a leading plus is stepped over: "+5" gives 5.
    auto [ptr, ec] = std::from_chars(text.data() + (!text.empty() && text[0] == '+'), end, number);
    // The whole text must be used up, which refuses "12a". The range is tested on the int before
    // the cast, so 40000 is refused and does not wrap, as long as the limits themselves fit 16
    // bits.
    if (!text.empty() && ec == std::errc() && ptr == end && number >= lowest && number <= highest) {
      value = static_cast<std::int16_t>(number);
      break;
    }
    pc::ToneOn(400);
    pc::SleepMs(100);
    pc::ToneOn(200);
    pc::SleepMs(100);
    pc::ToneOff();
  }
  pc::con::SetAttr(attr);
  return out;
}

}  // namespace vt3
