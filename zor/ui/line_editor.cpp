#include "zor/ui/line_editor.h"

#include <cstring>
#include <string>

#include "platform/cp866.h"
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

struct Field {
  std::string_view mask;
  std::string text;  // the working copy, fixed characters included
  int n = 0;

  bool Editable(int i) const { return i >= 0 && i < n && zor::Editable(mask[i]); }
  // Blanks and punctuation are not significant: they neither end a word nor count for End.
  bool Significant(int i) const {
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
  void DeleteAt(int i) {
    int end = RunEnd(i);
    for (int j = i; j < end; ++j) {
      text[j] = text[j + 1];
    }
    text[end] = ' ';
  }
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

KeyCode EditLine(int row, int col, char mode, char* buffer, std::string_view mask,
                 std::uint8_t normalAttr, std::uint8_t editAttr) {
  Field f;
  f.mask = mask;
  f.n = static_cast<int>(mask.size());
  if (col + f.n > 79) {
    return 0;
  }

  bool ended = false;
  f.text.resize(mask.size());
  for (int i = 0; i < f.n; ++i) {
    if (buffer[i] == '\0') {
      ended = true;
    }
    if (f.Editable(i)) {
      f.text[i] = ended ? ' ' : buffer[i];
    } else {
      f.text[i] = mask[i];
    }
  }
  buffer[f.n] = '\0';
  PutText(row, col, f.n, editAttr, f.text);

  int cursor = f.Editable(0) ? 0 : f.Next(0);
  if (cursor < 0) {
    ShowMessage(10, "Неверный READ!"_cp);
    return pc::key::kEsc;
  }

  bool mayWipe = mode == 'K';
  bool insert = false;
  KeyCode key = 0;
  for (;;) {
    GotoCell(row, col + cursor);
    key = pc::WaitKey();
    if (EndsEditing(key)) {
      break;
    }
    if (mayWipe) {
      mayWipe = false;
      if (pc::CharOf(key) != 0) {
        for (int i = 0; i < f.n; ++i) {
          if (f.Editable(i)) {
            f.text[i] = ' ';
          }
        }
        PutText(row, col, f.n, editAttr, f.text);
      }
    }
    const int before = f.Previous(cursor);
    const int after = f.Next(cursor);
    switch (key) {
      case pc::key::kLeft:
        if (before >= 0) {
          cursor = before;
        }
        continue;
      case pc::key::kRight:
        if (after >= 0) {
          cursor = after;
        }
        continue;
      case pc::key::kHome:
        cursor = f.Editable(0) ? 0 : f.Next(0);
        continue;
      case pc::key::kEnd:
        cursor = f.EndPosition(cursor);
        continue;
      case pc::key::kCtrlLeft:
        cursor = f.PreviousWord(cursor);
        continue;
      case pc::key::kCtrlRight:
        cursor = f.NextWord(cursor);
        continue;
      case pc::key::kIns:
        insert = !insert;
        continue;
      case pc::key::kDel:
        f.DeleteAt(cursor);
        PutText(row, col, f.n, editAttr, f.text);
        continue;
      case pc::key::kBackspace:
        if (before >= 0) {
          cursor = before;
          f.DeleteAt(cursor);
          PutText(row, col, f.n, editAttr, f.text);
        }
        continue;
      default:
        break;
    }
    const auto c = pc::CharOf(key);
    if (c == 0 || !f.Accepts(cursor, c)) {
      PlaySignal(Signal::kChirp);
      continue;
    }
    if (insert) {
      f.InsertAt(cursor);
    }
    f.text[cursor] = static_cast<char>(c);
    PutText(row, col + cursor, f.n - cursor, editAttr, std::string_view(f.text).substr(cursor));
    if (after >= 0) {
      cursor = after;
    }
  }

  if (key != pc::key::kEsc) {
    std::memcpy(buffer, f.text.data(), f.text.size());
  }
  PutText(row, col, f.n, normalAttr, std::string_view(buffer, std::strlen(buffer)));
  return key;
}

}  // namespace zor
