/*
 * Edits a fixed-width text field under a mask, keeping the editing rules apart from the screen.
 * BeginLineEdit merges the caller's buffer with the mask into a working copy, StepLine applies one
 * key to that copy, and EditLine reads the keys and draws what each returned step reports. The
 * copy goes back to the buffer only when the editing ends with a key other than Esc.
 */
#include "zor/ui/line_editor.h"

#include <cstring>
#include <string>

#include "platform/base/cp866.h"
#include "zor/ui/message_box.h"

namespace zor {

namespace {

bool Editable(char m) {
  return m == '9' || m == 'X';
}

bool EndsEditing(KeyCode k) {
  return k == pc::key::kEnter || k == pc::key::kEsc || k == pc::key::kUp || k == pc::key::kDown ||
         k == pc::key::kPgUp || k == pc::key::kPgDn;
}

// The rules of the mask over the working copy.
struct Field {
  std::string_view mask;
  // Refers to the text of a LineEdit, so a Field must not outlive it; the text must be as long as
  // the mask, because one index serves both.
  std::string& text;
  int n = static_cast<int>(mask.size());

  bool Editable(int i) const { return i >= 0 && i < n && zor::Editable(mask[i]); }
  int First() const { return Editable(0) ? 0 : Next(0); }
  // Blanks and punctuation are not significant: they neither end a word nor count for End.
  bool Significant(int i) const {
    // Without the unsigned cast, letters above 0x7F could turn negative and compare wrongly with
    // the range.
    auto c = static_cast<unsigned char>(text[i]);
    return Editable(i) && (c < 0x20 || c > 0x2F);
  }
  int Previous(int i) const {
    for (int j = i - 1; j >= 0; --j) {
      if (Editable(j)) {
        return j;
      }
    }
    return -1;
  }
  int Next(int i) const {
    for (int j = i + 1; j < n; ++j) {
      if (Editable(j)) {
        return j;
      }
    }
    return -1;
  }
  int RunEnd(int i) const {
    while (Editable(i + 1)) {
      ++i;
    }
    return i;
  }
  // Closes the gap only within the run of editable positions around `i`, so fixed characters never
  // move: with mask "99.99", deleting at 0 turns "12.34" into "2 .34".
  void DeleteAt(int i) {
    int end = RunEnd(i);
    for (int j = i; j < end; ++j) {
      text[j] = text[j + 1];
    }
    text[end] = ' ';
  }
  // Shifts from the run's end backwards so that no character is overwritten before it is copied.
  // The run's last character is lost, and position `i` keeps its old value until the caller
  // overwrites it.
  void InsertAt(int i) {
    for (int j = RunEnd(i); j > i; --j) {
      text[j] = text[j - 1];
    }
  }
  bool Accepts(int i, unsigned char c) const {
    if (mask[i] == 'X') {
      return c >= 0x20;
    }
    return c == ' ' || (c >= '0' && c <= '9');
  }
  // Goes to the blank after the last significant character, or onto that character when no
  // editable blank follows: under "XXXX", "AB  " gives 2 and "ABCD" gives 3.
  int EndPosition(int cursor) const {
    int last = -1;
    for (int i = 0; i < n; ++i) {
      if (Significant(i)) {
        last = i;
      }
    }
    if (last < 0) {
      return cursor;
    }
    if (Editable(last + 1) && text[last + 1] == ' ') {
      return last + 1;
    }
    return last;
  }
  int PreviousWord(int cursor) const {
    int i = cursor - 1;
    while (i >= 0 && !Significant(i)) {
      --i;
    }
    if (i < 0) {
      return cursor;
    }
    while (i > 0 && Significant(i - 1)) {
      --i;
    }
    return i;
  }
  // With no later word, the cursor goes just past the current one if that position is editable:
  // under "XXXXX", "AB   " moves from 0 to 2.
  int NextWord(int cursor) const {
    int i = cursor;
    while (i < n && Significant(i)) {
      ++i;
    }
    int afterWord = i;
    while (i < n && !Significant(i)) {
      ++i;
    }
    if (i < n) {
      return i;
    }
    return Editable(afterWord) ? afterWord : cursor;
  }
};

}  // namespace

LineEdit BeginLineEdit(std::string_view mask, char mode, const char* buffer) {
  LineEdit line{.mask = mask,
                .text = std::string(mask.size(), ' '),
                .cursor = 0,
                .insert = false,
                .mayWipe = mode == 'K'};
  const Field f{mask, line.text};
  bool ended = false;
  for (int i = 0; i < f.n; ++i) {
    if (!ended && buffer[i] == '\0') {
      ended = true;  // nothing past the terminator is read
    }
    // Fixed positions come from the mask whatever the buffer holds there, so "12" under "99.99"
    // becomes "12.  ".
    if (f.Editable(i)) {
      line.text[i] = ended ? ' ' : buffer[i];
    } else {
      line.text[i] = mask[i];
    }
  }
  line.cursor = f.First();
  return line;
}

// Needs a cursor on an editable position, since deleting and typing index the text with it; every
// move below lands on such a position or stays put.
LineStep StepLine(LineEdit& line, KeyCode key) {
  if (EndsEditing(key)) {
    return {LineChange::kEnd};
  }
  Field f{line.mask, line.text};
  LineStep step;
  // The first key that does not end the editing uses up the chance to wipe, so moving the cursor
  // first keeps the old value.
  if (line.mayWipe) {
    line.mayWipe = false;
    if (pc::CharOf(key) != 0) {
      for (int i = 0; i < f.n; ++i) {
        if (f.Editable(i)) {
          f.text[i] = ' ';
        }
      }
      step.wiped = true;
    }
  }
  int& cursor = line.cursor;
  const int before = f.Previous(cursor);
  const int after = f.Next(cursor);
  switch (key) {
    case pc::key::kLeft:
      if (before >= 0) {
        cursor = before;
      }
      return step;
    case pc::key::kRight:
      if (after >= 0) {
        cursor = after;
      }
      return step;
    case pc::key::kHome:
      cursor = f.First();
      return step;
    case pc::key::kEnd:
      cursor = f.EndPosition(cursor);
      return step;
    case pc::key::kCtrlLeft:
      cursor = f.PreviousWord(cursor);
      return step;
    case pc::key::kCtrlRight:
      cursor = f.NextWord(cursor);
      return step;
    case pc::key::kIns:
      line.insert = !line.insert;
      return step;
    case pc::key::kDel:
      f.DeleteAt(cursor);
      step.change = LineChange::kRedraw;
      return step;
    case pc::key::kBackspace:
      if (before >= 0) {
        cursor = before;
        f.DeleteAt(cursor);
        step.change = LineChange::kRedraw;
      }
      return step;
    default:
      break;
  }
  const auto c = pc::CharOf(key);
  if (c == 0 || !f.Accepts(cursor, c)) {
    step.change = LineChange::kRefused;
    return step;
  }
  if (line.insert) {
    f.InsertAt(cursor);
  }
  f.text[cursor] = static_cast<char>(c);
  step.change = LineChange::kRedraw;
  // Taken before the cursor advances, so the redraw includes the character just typed.
  step.from = cursor;
  if (after >= 0) {
    cursor = after;
  }
  return step;
}

KeyCode EditLine(int row, int col, char mode, char* buffer, std::string_view mask,
                 std::uint8_t normalAttr, std::uint8_t editAttr) {
  const int n = static_cast<int>(mask.size());
  if (col + n > 79) {
    return 0;
  }
  LineEdit line = BeginLineEdit(mask, mode, buffer);
  // Bounds the strlen at the end, and terminates the text that memcpy later copies without a
  // terminator.
  buffer[n] = '\0';
  PutText(row, col, n, editAttr, line.text);
  if (line.cursor < 0) {
    ShowMessage(10, "Неверный READ!"_cp);
    return pc::key::kEsc;
  }

  KeyCode key = 0;
  for (;;) {
    GotoCell(row, col + line.cursor);
    pc::SetFocus(row, col + line.cursor);
    key = pc::WaitKey();
    const LineStep step = StepLine(line, key);
    if (step.change == LineChange::kEnd) {
      break;
    }
    // Drawn separately from the change, because the character that wiped the field may itself be
    // refused.
    if (step.wiped) {
      PutText(row, col, n, editAttr, line.text);
    }
    if (step.change == LineChange::kRefused) {
      PlaySignal(Signal::kChirp);
    } else if (step.change == LineChange::kRedraw) {
      PutText(row, col + step.from, n - step.from, editAttr,
              std::string_view(line.text).substr(static_cast<std::size_t>(step.from)));
    }
  }

  if (key != pc::key::kEsc) {
    std::memcpy(buffer, line.text.data(), line.text.size());
  }
  PutText(row, col, n, normalAttr, std::string_view(buffer, std::strlen(buffer)));
  return key;
}

}  // namespace zor
