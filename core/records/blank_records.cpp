/*
 * Converts the blanks of the three tests to database records and back. The overloads only choose a
 * layout table; ToRecord and FromRecord walk its rows, which give each field's place, form and
 * member, so a change to a table changes both directions at once. Neither checks the size of the
 * record buffer, which must hold every field of the layout.
 */
#include "core/records/blank_records.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/text/fields.h"

namespace zor {

namespace {

// The search stops at the member's size, so a member filled to its last byte needs no NUL.
std::string_view Text(std::span<const char> member) {
  return {member.data(), ::strnlen(member.data(), member.size())};
}

template <class Blank, std::size_t N>
void ToRecord(const RecordField<Blank> (&layout)[N], const Blank& blank, char* record) {
  // The first byte of a dBase record is its deletion flag; a blank marks the record as not
  // deleted.
  record[0] = ' ';
  Blank copy = blank;  // the members are reached as bytes of a blank of our own
  for (std::size_t i = 0; i < N; ++i) {
    if (GoesOn(layout, i)) {
      continue;  // converted with the row it goes on from
    }
    const std::span<char> member = layout[i].member(copy);
    const std::size_t width = MemberWidth(layout, i);
    char* field = record + layout[i].at;
    switch (layout[i].form) {
      case FieldForm::kText:
      case FieldForm::kMarks:
        PadField(field, Text(member), width);
        break;
      case FieldForm::kDate:
        TextDateToDbf(Text(member), field);
        break;
      case FieldForm::kChar:
        *field = member[0];
        break;
    }
  }
}

template <class Blank, std::size_t N>
void FromRecord(const RecordField<Blank> (&layout)[N], const char* record, Blank& blank) {
  for (std::size_t i = 0; i < N; ++i) {
    if (GoesOn(layout, i)) {
      continue;
    }
    const std::span<char> member = layout[i].member(blank);
    const std::size_t width = MemberWidth(layout, i);
    const char* field = record + layout[i].at;
    switch (layout[i].form) {
      case FieldForm::kText:
        std::memcpy(member.data(), FieldToString(field, width).data(), width);
        break;
      case FieldForm::kDate:
        std::memcpy(member.data(), DbfDateToText(field).data(), width);
        break;
      case FieldForm::kChar:
        member[0] = *field;
        break;
      case FieldForm::kMarks:
        // Marks are written like text but read back by their full width, without the FieldToString
        // step that text goes through.
        PadField(member.data(), std::string_view(field, width), width);
        break;
    }
    // Only a member longer than its field has room for a NUL. One of exactly the field's width is
    // left without, which is why Text bounds its search.
    if (member.size() > width) {
      member[width] = '\0';
    }
  }
}

}  // namespace

void BlankToRecord(const YampolskyBlank& blank, char* record) {
  ToRecord(kYampolskyRecord, blank, record);
}

void BlankToRecord(const LearyBlank& blank, char* record) {
  ToRecord(kLearyRecord, blank, record);
}

void BlankToRecord(const LuscherBlank& blank, char* record) {
  ToRecord(kLuscherRecord, blank, record);
}

void RecordToBlank(const char* record, YampolskyBlank& blank) {
  FromRecord(kYampolskyRecord, record, blank);
}

void RecordToBlank(const char* record, LearyBlank& blank) {
  FromRecord(kLearyRecord, record, blank);
}

void RecordToBlank(const char* record, LuscherBlank& blank) {
  FromRecord(kLuscherRecord, record, blank);
}

// Decodes the whole record into a local blank and copies out the members that LearyScores shares.
// Each copy takes the size of the destination, so the blank's member must be at least that long.
// `answers` receives exactly kLearyStatements bytes with no NUL after them, so it is not to be
// read as a C string.
void RecordToLearyScores(const char* record, LearyScores& scores, char answers[kLearyStatements]) {
  LearyBlank blank;
  RecordToBlank(record, blank);
  scores.ratingKind = blank.ratingKind;
  std::memcpy(scores.raterName, blank.raterName, sizeof scores.raterName);
  std::memcpy(scores.ratedName, blank.ratedName, sizeof scores.ratedName);
  std::memcpy(scores.birthDate, blank.birthDate, sizeof scores.birthDate);
  std::memcpy(scores.fillDate, blank.fillDate, sizeof scores.fillDate);
  scores.sex = blank.sex;
  std::memcpy(answers, blank.answers, kLearyStatements);
}

}  // namespace zor
