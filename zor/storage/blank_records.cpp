/*
 * Converts the three kinds of blank to and from fixed-width database records. Going out, Text
 * measures each character field and PadField fills its slot, dates pass through TextDateToDbf, and
 * single characters are copied as they are. Coming back, names and dates get a terminator, while
 * answers and card digits are padded with blanks. RecordToLearyScores reuses the Leary conversion
 * to fill the personal part of the scores. The caller supplies buffers of the full record size.
 */
#include "zor/storage/blank_records.h"

#include <cstring>
#include <string>
#include <string_view>

#include "zor/ui/strings.h"

namespace zor {

namespace {

// A name field of a blank: the record's 40 characters, trailing blanks kept.
void NameFromRecord(const char* field, char (&name)[kNameWidth + 1]) {
  // The copy below takes 40 bytes whatever the string's length, so FieldToString has to give the
  // full width.
  std::string text = FieldToString(field, kNameWidth);
  std::memcpy(name, text.data(), kNameWidth);
  name[kNameWidth] = '\0';
}

void DateFromRecord(const char* field, char (&date)[kDateWidth + 1]) {
  std::string text = DbfDateToText(field);
  std::memcpy(date, text.data(), kDateWidth);
  date[kDateWidth] = '\0';
}

// Answers and card digits: up to a NUL byte in the record, blanks after it.
void CopyFromRecord(char* to, const char* field, std::size_t n) {
  PadField(to, std::string_view(field, n), n);
}

template <std::size_t N>
std::string_view Text(const char (&field)[N]) {
  // The search stops at the array's size because some fields have no room for a terminator: 128
  // Leary answers give length 128.
  return {field, ::strnlen(field, N)};
}

}  // namespace

void BlankToRecord(const YampolskyBlank& blank, char* record) {
  namespace r = yampolsky_record;
  // A blank in the flag byte marks the record as live.
  record[0] = ' ';
  PadField(record + r::kFullName, Text(blank.fullName), kNameWidth);
  TextDateToDbf(Text(blank.birthDate), record + r::kBirthDate);
  TextDateToDbf(Text(blank.fillDate), record + r::kFillDate);
  record[r::kSex] = blank.sex;
  // The last field ends the record: 58 + 257 = 315, the record size.
  PadField(record + r::kAnswers, Text(blank.answers), kYampolskyQuestions);
}

void BlankToRecord(const LearyBlank& blank, char* record) {
  namespace r = leary_record;
  record[0] = ' ';
  record[r::kRatingKind] = blank.ratingKind;
  PadField(record + r::kRaterName, Text(blank.raterName), kNameWidth);
  PadField(record + r::kRatedName, Text(blank.ratedName), kNameWidth);
  TextDateToDbf(Text(blank.birthDate), record + r::kBirthDate);
  TextDateToDbf(Text(blank.fillDate), record + r::kFillDate);
  record[r::kSex] = blank.sex;
  PadField(record + r::kAnswers, Text(blank.answers), kLearyStatements);
}

void BlankToRecord(const LuscherBlank& blank, char* record) {
  namespace r = luscher_record;
  record[0] = ' ';
  PadField(record + r::kFullName, Text(blank.fullName), kNameWidth);
  TextDateToDbf(Text(blank.birthDate), record + r::kBirthDate);
  TextDateToDbf(Text(blank.fillDate), record + r::kFillDate);
  record[r::kSex] = blank.sex;
  PadField(record + r::kCardOrder, Text(blank.cardOrder), kLuscherCards);
}

void RecordToBlank(const char* record, YampolskyBlank& blank) {
  namespace r = yampolsky_record;
  NameFromRecord(record + r::kFullName, blank.fullName);
  DateFromRecord(record + r::kBirthDate, blank.birthDate);
  DateFromRecord(record + r::kFillDate, blank.fillDate);
  blank.sex = record[r::kSex];
  CopyFromRecord(blank.answers, record + r::kAnswers, kYampolskyQuestions);
  // This array has one place more than there are questions; the Leary answers and the card digits
  // have none, so they stay unterminated.
  blank.answers[kYampolskyQuestions] = '\0';
}

void RecordToBlank(const char* record, LearyBlank& blank) {
  namespace r = leary_record;
  blank.ratingKind = record[r::kRatingKind];
  NameFromRecord(record + r::kRaterName, blank.raterName);
  NameFromRecord(record + r::kRatedName, blank.ratedName);
  DateFromRecord(record + r::kBirthDate, blank.birthDate);
  DateFromRecord(record + r::kFillDate, blank.fillDate);
  blank.sex = record[r::kSex];
  CopyFromRecord(blank.answers, record + r::kAnswers, kLearyStatements);
}

void RecordToBlank(const char* record, LuscherBlank& blank) {
  namespace r = luscher_record;
  NameFromRecord(record + r::kFullName, blank.fullName);
  DateFromRecord(record + r::kBirthDate, blank.birthDate);
  DateFromRecord(record + r::kFillDate, blank.fillDate);
  blank.sex = record[r::kSex];
  CopyFromRecord(blank.cardOrder, record + r::kCardOrder, kLuscherCards);
}

void RecordToLearyScores(const char* record, LearyScores& scores, char answers[kLearyStatements]) {
  // A temporary blank is needed because LearyScores has no place for the answers, which go out
  // separately; the scoring results in `scores` are left alone.
  LearyBlank blank;
  RecordToBlank(record, blank);
  scores.ratingKind = blank.ratingKind;
  // Both arrays hold 41 bytes, so the terminator is copied too.
  std::memcpy(scores.raterName, blank.raterName, sizeof scores.raterName);
  std::memcpy(scores.ratedName, blank.ratedName, sizeof scores.ratedName);
  std::memcpy(scores.birthDate, blank.birthDate, sizeof scores.birthDate);
  std::memcpy(scores.fillDate, blank.fillDate, sizeof scores.fillDate);
  scores.sex = blank.sex;
  std::memcpy(answers, blank.answers, kLearyStatements);
}

}  // namespace zor
