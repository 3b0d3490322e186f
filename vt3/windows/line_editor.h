// The one-line field editor of the respondent form, its number field and the translation of
// the Latin letter keys into upper-case Cyrillic.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt3 {

// A key with a character gives it in the low byte; a key without one its scan code in the
// high byte.
using EditKeyCode = std::uint16_t;

enum EditCommand : std::uint8_t {
  kIgnore = 0,
  kType = 1,
  kLiteral = 2,
  kAccept = 3,
  kCancel = 4,
  kRestore = 5,
  kToStart = 6,
  kToEnd = 7,
  kLeft = 8,
  kRight = 9,
  kWordLeft = 10,
  kWordRight = 11,
  kDeleteLeft = 12,
  kDeleteHere = 13,
  kDeleteToEnd = 14,
  kDeleteToStart = 15,
  kClear = 16,
  kDeleteWord = 17,
  kToggleInsert = 18,
  kHelp = 19,
};

// Every code to itself, but the 64 US-keyboard characters of the letter keys of the Russian
// layout, which give the upper-case Cyrillic letter of their key.
extern const std::array<std::uint8_t, 256> kKeyTable;
void SetTranslateKeys(bool on);

EditKeyCode ReadKeyCode();
// Reads the second key itself after Ctrl-Q.
EditCommand KeyToCommand(EditKeyCode code);

struct EditOutcome {
  bool cancelled = false;
  bool help = false;
};

// A field being edited: the text so far, the cursor (1 on the field's first cell, at most one
// past the text), the insert mode, and the text it started with.
struct FieldEdit {
  std::string entry;
  std::string text;
  int length = 0;
  int cursor = 1;
  bool insert = true;
  bool firstKey = true;  // a character typed first replaces the whole text
  // A Cyrillic letter came from the keyboard itself: it has a Russian layout, and its
  // punctuation is typed as it stands.
  bool russianLayout = false;
};

// What a command did beyond the text and the cursor, for the loop to show.
enum class FieldChange {
  kNone,
  kBeep,        // the character finds no room
  kInsertMode,  // insert and overwrite changed places
  kAccept,
  kCancel,  // the text is the entry again
  kHelp,    // the text is the entry again
};

// The field as the editing of `text` in `length` cells starts.
FieldEdit BeginFieldEdit(const std::string& text, int length);
// The effect of `command` on the field; `ch` is the character of kType.
FieldChange StepField(FieldEdit& field, EditCommand command, std::uint8_t ch);
// The character a typed key puts in the field under the translation: a Latin letter always
// through kKeyTable, punctuation only while no Cyrillic letter has been typed into the field.
std::uint8_t TranslatedKey(FieldEdit& field, std::uint8_t ch);

// Edits `text` (CP866) in a field of `length` cells right after the prompt at (column, row)
// of the output window; returns the text without leading and trailing blanks.
EditOutcome EditField(std::string_view prompt, int column, int row, int length,
                      std::uint8_t promptAttr, std::uint8_t textAttr, std::uint8_t controlAttr,
                      std::string& text);
// A whole number from lowest to highest (both 0: any 16-bit value); refused texts are edited
// again after a two-tone signal.
EditOutcome EditNumber(std::string_view prompt, int column, int row, int length,
                       std::uint8_t promptAttr, std::uint8_t textAttr, int lowest, int highest,
                       std::int16_t& value);

}  // namespace vt3
