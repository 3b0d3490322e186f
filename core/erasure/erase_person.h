// The person an erasure looks for, and which records of each table are theirs: the name as
// the tables store it, compared without case, with ё as е and runs of blanks as one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/store/erase_records.h"

namespace core {

// What ties records to the person besides the name they hold: her register entries, and the
// records their sittings stored, whatever name and birth date those were given.
struct PersonLinks {
  std::vector<std::string> respondents;  // register identifiers
  std::vector<std::string> records;      // RecordDigest of each, sorted
};

struct ErasedPerson {
  std::string nameUtf8;      // as given
  std::string folded;        // CP866, folded (FoldName)
  std::string surname;       // the first word of `folded`
  std::string firstName;     // the second
  std::string patronymic;    // the rest
  std::string birth;         // YYYYMMDD
  std::string respondentId;  // the register entry named by --respondent, if any
  PersonLinks links;
};

// The text folded letter by letter, its blanks at either end dropped and the runs inside
// taken as one.
std::string FoldName(std::string_view cp866);

// The person of a name (UTF-8) and a birth date YYYY-MM-DD; nothing, with the reason, when
// either is not one.
std::optional<ErasedPerson> PersonOf(std::string_view nameUtf8, std::string_view birth,
                                     std::string& error);
// The same for a register entry's fields (CP866) and its birth date YYYYMMDD.
ErasedPerson PersonOfEntry(std::string_view surname, std::string_view name,
                           std::string_view patronymic, std::string_view birth);

// The tables that hold rows of a person: her blanks, her sittings, her register entry.
enum class PersonTable { kYampolsky, kLeary, kLuscher, kKmt, kVt3, kSittings, kRegister };

// The layout a table is opened with.
zor::DbfLayout LayoutOf(PersonTable table);
// Whether a record of the table is the person's: zor's by the name (Leary's by the rater)
// and birth date, vt3's by surname, name, patronymic and year of birth, any blank also by its
// digest among the linked records; a sittings row by its respondent among the linked ones, the
// register's by its identifier or by the names and birth date.
core::ErasedRecord RecordsOf(PersonTable table, const ErasedPerson& person);

// What a linked record is known by: SHA-256 (hex) of its bytes after the deletion flag, which
// stay as they are when the record is flagged, packed or kept in a backup.
std::string RecordDigest(std::string_view record);

// The Leary blanks of others that name the person as the one rated (by the name alone: the
// birth date there is the rater's); ratings of oneself are not among them.
core::ErasedRecord RatedIn(const ErasedPerson& person);

// The birth date as zor's forms, journals and reports write it (its records: YYYYMMDD).
std::string ZorBirth(const ErasedPerson& person);
// The year of birth.
int BirthYear(const ErasedPerson& person);
// The name as vt3 writes it in its reports: each part as much as its field holds.
std::string Vt3Name(const ErasedPerson& person);
// Whether zor's name field (CP866) holds the person, as much of the name as the field takes.
bool SameZorName(std::string_view field, const ErasedPerson& person);

}  // namespace core
