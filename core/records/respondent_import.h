// A class list imported into the register from a CSV file that a spreadsheet saved: the rows
// it would add and the lines it refuses, each with its reason, for a screen to report before
// the rest is added.
//
// The file: UTF-8 (a byte order mark skipped) or Windows-1251. It is taken as UTF-8 when it
// begins with the mark, or when fewer of its lines hold bytes that are not UTF-8 than hold
// UTF-8 beyond ASCII; otherwise as Windows-1251. Fields are separated by semicolons or
// commas, whichever the first line holds more of outside quotes (semicolons on a tie); a
// field may be quoted ("..." with "" for a quote), but not across lines. The first line is a
// heading when none of its fields holds a digit. Each other line that is not blank holds six
// fields: surname, first name, patronymic, birth date (DD.MM.YYYY or YYYY-MM-DD, day and
// month of one or two digits), sex, group. The sex, without case and a closing dot, is one of
// м муж мужской m male for a man, ж жен женский f female w for a woman.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/respondents.h"

namespace core {

enum class CsvEncoding { kUtf8, kCp1251 };

enum class ImportRefusal {
  kBrokenEncoding,  // bytes that are no text of the file's encoding (field: where)
  kNoCp866Form,     // a character the register cannot hold (field, character: which)
  kUnclosedQuote,   // a quoted field not closed on its line
  kFieldCount,      // not six fields (fields: how many)
  kEmpty,           // no surname or no first name (field)
  kTooLong,         // longer than its field of the register (field)
  kControlCode,     // a control character, as a tab (field)
  kBadDate,         // no date of either form, no day of the calendar, or a day to come
  kUnknownSex,      // none of the words for a sex
  kInRegister,      // the person is in the register already (registeredId: as whom)
  kRepeated,        // the person is on an earlier line of the file (earlierLine)
};

struct RefusedLine {
  std::size_t line = 0;  // from 1, the heading and the mark's line counted
  ImportRefusal reason = ImportRefusal::kFieldCount;
  RespondentField field = RespondentField::kSurname;
  char32_t character = 0;
  std::size_t fields = 0;
  std::size_t earlierLine = 0;
  std::string registeredId;
  bool operator==(const RefusedLine&) const = default;
};

struct ImportedLine {
  std::size_t line = 0;
  Respondent respondent;  // without identifier and date added, as AddRespondents takes it
};

struct ClassListImport {
  CsvEncoding encoding = CsvEncoding::kUtf8;
  char delimiter = ';';
  bool heading = false;
  std::vector<ImportedLine> rows;
  std::vector<RefusedLine> refused;  // in line order
};

// The lines of the file's bytes against the entries of the register; a birth date after today
// is refused.
ClassListImport ImportClassList(std::string_view bytes, std::span<const Respondent> registered);

// The bytes of the class list at `path`: false, with errno, for a file that cannot be read,
// that is not a regular file (EINVAL) or longer than a class list can be (EFBIG, beyond
// kClassListMostBytes).
inline constexpr std::size_t kClassListMostBytes = 4 << 20;
bool ReadClassListFile(const std::string& path, std::string& bytes);

}  // namespace core
