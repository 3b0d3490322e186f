/*
 * Turns a name and birth date into a folded ErasedPerson, and builds for each table a predicate
 * that says whether a raw record belongs to that person. PersonOf and PersonOfEntry fold the name
 * once and split it into words; RecordsOf then pairs the table's field offsets with it and, for
 * blanks, adds the digests in person.links. Stored names pass through FoldName before they are
 * compared. The predicates hold the person by reference, so the person must outlive them, and the
 * links must be filled in before RecordsOf is called.
 */
#include "core/erasure/erase_person.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/journal/sha256.h"
#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/records/companions.h"
#include "core/records/respondents.h"
#include "core/records/vt3_results.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/sitting_table.h"
#include "core/text/letter_case.h"
#include "platform/base/cp866.h"

namespace core {

namespace {

// As much of the text as vt3's fields take.
constexpr std::size_t kVt3Part = 15;
constexpr std::size_t kZorName = 40;

// An offset past the record gives an empty view, where substr would throw; a record that ends
// inside the field gives the part it has.
std::string_view Field(std::string_view record, std::size_t at, std::size_t width) {
  return at >= record.size() ? std::string_view() : record.substr(at, width);
}

// The cut part is folded again because the cut may end on a blank, which FoldName drops from the
// stored field too. A 17-letter surname matches a field that holds its first 15.
bool SameVt3Part(std::string_view field, const std::string& part) {
  return FoldName(field) == FoldName(std::string_view(part).substr(0, kVt3Part));
}

// Relies on `folded` having single blanks and none at its ends, so each blank found is a word
// border. A fourth word stays in the patronymic.
void SplitName(ErasedPerson& person) {
  const std::string& folded = person.folded;
  const std::size_t first = folded.find(' ');
  person.surname = folded.substr(0, first);
  if (first == std::string::npos) return;
  const std::size_t second = folded.find(' ', first + 1);
  // With two words `second` is npos, the count is far more than what is left, and substr stops at
  // the end of the text.
  person.firstName = folded.substr(first + 1, second - first - 1);
  if (second != std::string::npos) person.patronymic = folded.substr(second + 1);
}

// Checks the form and the calendar: 2000-02-29 passes because 2000 divides by 400, 1900-02-29 and
// 2023-02-29 fail.
bool IsDate(std::string_view text) {
  int year = 0, month = 0, day = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto number = [&text](std::size_t at, std::size_t n, int& out) {
    const char* begin = text.data() + at;
    // from_chars stops at the first character that is no digit, so "1a" ends early and is refused.
    // It does take a minus sign; the range checks below refuse what that gives.
    return std::from_chars(begin, begin + n, out).ptr == begin + n;
  };
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return false;
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return year >= 1900 && month >= 1 && month <= 12 && day >= 1 &&
         day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

core::ErasedRecord ZorRecords(std::size_t nameAt, std::size_t birthAt, const ErasedPerson& person) {
  return [nameAt, birthAt, &person](std::string_view record) {
    return SameZorName(Field(record, nameAt, kZorName), person) &&
           Field(record, birthAt, 8) == person.birth;
  };
}

core::ErasedRecord RegisterRecords(const ErasedPerson& person) {
  static constexpr auto kAt = core::RowOffsets(core::kRegisterFields);
  return [&person](std::string_view record) {
    if (!person.respondentId.empty() &&
        FoldName(Field(record, kAt[0], 36)) == person.respondentId) {
      return true;
    }
    return FoldName(Field(record, kAt[1], 30)) == person.surname &&
           FoldName(Field(record, kAt[2], 30)) == person.firstName &&
           FoldName(Field(record, kAt[3], 30)) == person.patronymic &&
           Field(record, kAt[4], 8) == person.birth;
  };
}

// A blank the person's sittings stored is hers whatever its record says.
core::ErasedRecord OrLinked(core::ErasedRecord byName, const ErasedPerson& person) {
  // Looked at when the predicate is built, not when it runs: digests added to an empty list
  // afterwards would be ignored.
  if (person.links.records.empty()) return byName;
  return [byName = std::move(byName), &person](std::string_view record) {
    const std::vector<std::string>& linked = person.links.records;
    // The search needs the digests in ascending order. A digest is computed just for a record that
    // the name has not claimed.
    return byName(record) || std::binary_search(linked.begin(), linked.end(), RecordDigest(record));
  };
}

core::ErasedRecord SittingRecords(const ErasedPerson& person) {
  static constexpr auto kAt = core::RowOffsets(core::kSittingFields);
  return [&person](std::string_view record) {
    const std::vector<std::string>& ids = person.links.respondents;
    const std::string_view id = Field(record, kAt[1], 36);
    // The padding is cut before comparing. For an all-blank field find_last_not_of gives npos, and
    // npos + 1 wraps to 0, which leaves an empty identifier.
    return std::find(ids.begin(), ids.end(), id.substr(0, id.find_last_not_of(' ') + 1)) !=
           ids.end();
  };
}

// vt3 keeps the year less 1900, so a birth date of 19620314 matches 62, and the day and month play
// no part. A record that does not decode can still be claimed by its digest through OrLinked.
core::ErasedRecord Vt3Records(const ErasedPerson& person) {
  return [&person](std::string_view record) {
    vt3::TestRun run;
    if (vt3::DecodeResultRecord(record, run) != 0) return false;
    const vt3::RespondentData& r = run.respondent;
    return SameVt3Part(r.surname, person.surname) && SameVt3Part(r.firstName, person.firstName) &&
           SameVt3Part(r.patronymic, person.patronymic) && r.birthYear + 1900 == BirthYear(person);
  };
}

}  // namespace

std::string FoldName(std::string_view cp866) {
  std::string folded;
  for (const char c : cp866) {
    if (c == ' ') {
      // A blank is kept when text stands before it and the last character kept is not a blank.
      // That leaves at most one at the end, removed after the loop.
      if (!folded.empty() && folded.back() != ' ') folded += ' ';
    } else {
      folded += zor::FoldLetter(c);
    }
  }
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

std::optional<ErasedPerson> PersonOf(std::string_view nameUtf8, std::string_view birth,
                                     std::string& error) {
  const std::optional<std::string> cp866 = pc::ToCp866Strict(nameUtf8);
  ErasedPerson person;
  person.nameUtf8 = nameUtf8;
  person.folded = cp866 ? FoldName(*cp866) : std::string();
  // Tabs and line breaks are refused separately because FoldName takes the space alone for a blank
  // and would keep them inside a word.
  if (!cp866 || nameUtf8.find_first_of("\t\n\r") != std::string_view::npos) {
    error = "в имени знаки, которых нет в базах";
    return std::nullopt;
  }
  if (person.folded.empty()) {
    error = "пустое имя";
    return std::nullopt;
  }
  if (!IsDate(birth)) {
    error = "дата рождения не в виде ГГГГ-ММ-ДД: " + std::string(birth);
    return std::nullopt;
  }
  // 1962-03-14 becomes 19620314, the form the date fields are compared in.
  person.birth = std::string(birth.substr(0, 4)) + std::string(birth.substr(5, 2)) +
                 std::string(birth.substr(8, 2));
  SplitName(person);
  return person;
}

// Joins the non-empty fields with single blanks and splits the result as PersonOf does, but checks
// nothing: the birth date is taken as it stands.
ErasedPerson PersonOfEntry(std::string_view surname, std::string_view name,
                           std::string_view patronymic, std::string_view birth) {
  std::string full;
  for (const std::string_view part : {surname, name, patronymic}) {
    const std::string_view text = part.substr(0, part.find_last_not_of(' ') + 1);
    if (!text.empty()) full += (full.empty() ? "" : " ") + std::string(text);
  }
  ErasedPerson person;
  person.nameUtf8 = pc::ToUtf8(full);
  person.folded = FoldName(full);
  person.birth = birth;
  SplitName(person);
  return person;
}

zor::DbfLayout LayoutOf(PersonTable table) {
  switch (table) {
    case PersonTable::kYampolsky:
      return zor::BlankDatabaseOf(zor::TestKind::kYampolsky).layout;
    case PersonTable::kLeary:
      return zor::BlankDatabaseOf(zor::TestKind::kLeary).layout;
    case PersonTable::kLuscher:
      return zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout;
    case PersonTable::kKmt:
      return kmt::kResultLayout;
    case PersonTable::kVt3:
      return vt3::kResultLayout;
    case PersonTable::kSittings:
      return core::kSittingLayout;
    case PersonTable::kRegister:
      return core::kRegisterLayout;
  }
  return {};
}

core::ErasedRecord RecordsOf(PersonTable table, const ErasedPerson& person) {
  switch (table) {
    case PersonTable::kYampolsky:
      return OrLinked(
          ZorRecords(zor::yampolsky_record::kFullName, zor::yampolsky_record::kBirthDate, person),
          person);
    case PersonTable::kLeary:
      return OrLinked(
          ZorRecords(zor::leary_record::kRaterName, zor::leary_record::kBirthDate, person), person);
    case PersonTable::kLuscher:
      return OrLinked(
          ZorRecords(zor::luscher_record::kFullName, zor::luscher_record::kBirthDate, person),
          person);
    case PersonTable::kKmt:
      // The name follows the one-byte deletion flag, and the birth date follows the name.
      return OrLinked(ZorRecords(1, 1 + kZorName, person), person);
    case PersonTable::kVt3:
      return OrLinked(Vt3Records(person), person);
    case PersonTable::kSittings:
      return SittingRecords(person);
    case PersonTable::kRegister:
      return RegisterRecords(person);
  }
  return nullptr;
}

std::string RecordDigest(std::string_view record) {
  // The minimum keeps the offset inside an empty record, where substr(1) would throw.
  return core::Sha256Hex(record.substr(std::min<std::size_t>(1, record.size())));
}

core::ErasedRecord RatedIn(const ErasedPerson& person) {
  return [&person](std::string_view record) {
    const std::string_view rated = Field(record, zor::leary_record::kRatedName, kZorName);
    // A rating of oneself is the rater's own blank, whoever's it is.
    return SameZorName(rated, person) &&
           FoldName(Field(record, zor::leary_record::kRaterName, kZorName)) != FoldName(rated);
  };
}

// 19620314 gives 14.03.62. A birth date of fewer than six characters makes substr throw.
std::string ZorBirth(const ErasedPerson& person) {
  const std::string& b = person.birth;
  return b.substr(6, 2) + "." + b.substr(4, 2) + "." + b.substr(2, 2);
}

// Needs at least four characters in `birth`; when they do not begin with a number the year stays
// 0.
int BirthYear(const ErasedPerson& person) {
  int year = 0;
  std::from_chars(person.birth.data(), person.birth.data() + 4, year);
  return year;
}

// Folding the joined parts drops the blanks that a missing part or a cut leaves behind.
std::string Vt3Name(const ErasedPerson& person) {
  const auto part = [](const std::string& text) { return text.substr(0, kVt3Part); };
  return FoldName(part(person.surname) + " " + part(person.firstName) + " " +
                  part(person.patronymic));
}

bool SameZorName(std::string_view field, const ErasedPerson& person) {
  return FoldName(field) == FoldName(std::string_view(person.folded).substr(0, kZorName));
}

}  // namespace core
