/*
 * Turns the bytes of a delimited text into respondents to add and lines refused. ImportClassList
 * cuts the bytes into lines, settles one encoding and one delimiter for them all, then splits each
 * line and hands its six raw fields to RespondentOf, which converts them to CP866, parses date and
 * sex and leaves the other checks to CheckRespondent. Lines that pass are still compared with the
 * register and with the lines accepted before them. ReadClassListFile fetches the bytes in a
 * separate step and bounds their number.
 */
#include "core/records/respondent_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "core/text/cp1251.h"
#include "core/text/fields.h"
#include "core/text/letter_case.h"
#include "platform/base/cp866.h"

namespace core {

namespace {

constexpr std::size_t kColumns = 6;
constexpr RespondentField kColumnField[kColumns] = {
    RespondentField::kSurname, RespondentField::kName, RespondentField::kPatronymic,
    RespondentField::kBirth,   RespondentField::kSex,  RespondentField::kGroup,
};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Lies above the last Unicode code point, 0x10FFFF, so no real character equals it. It has to be
// tested before any comparison of ranges.
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

struct SexWord {
  std::string_view word;  // folded
  Sex sex;
};
constexpr SexWord kSexWords[] = {
    {"м"_cp, Sex::kMale},     {"муж"_cp, Sex::kMale},       {"мужской"_cp, Sex::kMale},
    {"m", Sex::kMale},        {"male", Sex::kMale},         {"ж"_cp, Sex::kFemale},
    {"жен"_cp, Sex::kFemale}, {"женский"_cp, Sex::kFemale}, {"f", Sex::kFemale},
    {"female", Sex::kFemale}, {"w", Sex::kFemale},
};

// The lines of the file without their line ends (LF or CR LF).
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // A final line end adds no empty line, but blank lines between others are kept, so that an
    // index here plus one is the line number to report.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  return lines;
}

enum class Utf8Form { kAscii, kUtf8, kBroken };

Utf8Form FormOf(std::string_view line) {
  Utf8Form form = Utf8Form::kAscii;
  for (std::size_t i = 0; i < line.size();) {
    const char32_t c = pc::detail::DecodeUtf8(line, i);
    if (c == kBadUtf8) return Utf8Form::kBroken;
    if (c >= 0x80) form = Utf8Form::kUtf8;
  }
  return form;
}

CsvEncoding EncodingOf(const std::vector<std::string_view>& lines, bool marked) {
  if (marked) return CsvEncoding::kUtf8;
  std::size_t utf8 = 0;
  std::size_t broken = 0;
  for (std::string_view line : lines) {
    const Utf8Form form = FormOf(line);
    utf8 += form == Utf8Form::kUtf8 ? 1 : 0;
    broken += form == Utf8Form::kBroken ? 1 : 0;
  }
  // The lines vote, so that one damaged line does not turn a UTF-8 list into Windows-1251: 5 lines
  // of UTF-8 letters against 1 broken line give UTF-8, 1 against 1 gives Windows-1251, and pure
  // ASCII passes as UTF-8 because nothing is broken.
  return broken == 0 || utf8 > broken ? CsvEncoding::kUtf8 : CsvEncoding::kCp1251;
}

char DelimiterOf(std::string_view line) {
  std::size_t semicolons = 0;
  std::size_t commas = 0;
  bool quoted = false;
  for (char c : line) {
    // A doubled quote flips the state twice and so leaves it as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    semicolons += c == ';' ? 1 : 0;
    commas += c == ',' ? 1 : 0;
  }
  return commas > semicolons ? ',' : ';';
}

struct SplitLine {
  std::vector<std::string> fields;
  bool unclosed = false;
};

// The raw fields of a line: a field that begins with a quote runs to the closing one, "" in
// it standing for a quote, and what follows the closing quote up to the delimiter is kept.
SplitLine Split(std::string_view line, char delimiter) {
  SplitLine split;
  split.fields.emplace_back();
  bool quoted = false;
  bool atStart = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Taken afresh for each character, since emplace_back may move the strings and leave an older
    // reference dangling.
    std::string& field = split.fields.back();
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == delimiter) {
      split.fields.emplace_back();
      atStart = true;
      continue;
    } else if (c == '"' && atStart) {
      // Only a quote at the very start of a field opens it; one further in is kept as text. The
      // line "a;""b""";c splits at a semicolon into the two fields a;"b" and c.
      quoted = true;
    } else {
      field += c;
    }
    atStart = false;
  }
  split.unclosed = quoted;
  return split;
}

bool HoldsDigit(const std::vector<std::string>& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const std::string& f) {
    return std::any_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; });
  });
}

bool Blank(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return zor::TrimBlanks(f).empty(); });
}

// A raw field as CP866 text; on failure the refusal says why.
std::optional<std::string> RegisterText(std::string_view raw, CsvEncoding encoding,
                                        RefusedLine& refusal) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    // DecodeUtf8 moves i on by itself; the Windows-1251 branch has to step it here, or the loop
    // would not end.
    char32_t c = encoding == CsvEncoding::kUtf8
                     ? pc::detail::DecodeUtf8(raw, i)
                     : zor::Cp1251Char(static_cast<unsigned char>(raw[i++]));
    if (c == kBadUtf8) {
      refusal.reason = ImportRefusal::kBrokenEncoding;
      return std::nullopt;
    }
    if (c == U'\u00A0') c = U' ';  // spreadsheets put no-break spaces around names
    const int code = pc::Cp866Of(c);
    // A character without a CP866 byte refuses the line instead of being replaced, so that no name
    // enters the register altered.
    if (code < 0) {
      refusal.reason = ImportRefusal::kNoCp866Form;
      refusal.character = c;
      return std::nullopt;
    }
    out += static_cast<char>(code);
  }
  // Trimmed after the conversion, when no-break spaces at the ends have already become ordinary
  // blanks.
  return std::string(zor::TrimBlanks(out));
}

// The digits of a part of a date, of `least` to `most` of them.
std::optional<int> DatePart(std::string_view part, std::size_t least, std::size_t most) {
  // The bound on the length refuses an empty part and also keeps the value far from overflowing,
  // as the callers allow four digits at most.
  if (part.size() < least || part.size() > most) return std::nullopt;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// DD.MM.YYYY or YYYY-MM-DD as YYYYMMDD; whether it is a day of the calendar is the check's.
std::optional<std::string> ParseDate(std::string_view text) {
  const bool iso = text.find('-') != std::string_view::npos;
  const char separator = iso ? '-' : '.';
  std::string_view parts[3];
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t end = text.find(separator);
    // The first two parts need a separator after them and the third must have none, so 01.02 and
    // 1.2.2010.5 are both refused.
    if ((k < 2) == (end == std::string_view::npos)) return std::nullopt;
    parts[k] = text.substr(0, end);
    text = k < 2 ? text.substr(end + 1) : std::string_view();
  }
  // 7.3.2010 has its year in parts[2] and 2010-3-7 in parts[0]; both come out as 20100307.
  const auto year = DatePart(parts[iso ? 0 : 2], 4, 4);
  const auto month = DatePart(parts[1], 1, 2);
  const auto day = DatePart(parts[iso ? 2 : 0], 1, 2);
  if (!year || !month || !day) return std::nullopt;
  char out[16];
  std::snprintf(out, sizeof out, "%04d%02d%02d", *year, *month, *day);
  return out;
}

std::optional<Sex> ParseSex(std::string_view text) {
  std::string folded = zor::FoldText(text);
  if (folded.ends_with('.')) folded.pop_back();
  for (const SexWord& w : kSexWords) {
    if (folded == w.word) return w.sex;
  }
  return std::nullopt;
}

ImportRefusal RefusalOf(FieldProblem problem) {
  switch (problem) {
    case FieldProblem::kEmpty:
      return ImportRefusal::kEmpty;
    case FieldProblem::kTooLong:
      return ImportRefusal::kTooLong;
    case FieldProblem::kControlCode:
      return ImportRefusal::kControlCode;
    case FieldProblem::kNone:
    case FieldProblem::kBadDate:
      break;
  }
  return ImportRefusal::kBadDate;
}

// The respondent of a line's six fields; nothing, with the refusal, for a line refused.
std::optional<Respondent> RespondentOf(const std::vector<std::string>& raw, CsvEncoding encoding,
                                       const std::string& today, RefusedLine& refusal) {
  std::string text[kColumns];
  for (std::size_t k = 0; k < kColumns; ++k) {
    std::optional<std::string> t = RegisterText(raw[k], encoding, refusal);
    if (!t) {
      refusal.field = kColumnField[k];
      return std::nullopt;
    }
    text[k] = std::move(*t);
  }
  Respondent r;
  r.surname = text[0];
  r.name = text[1];
  r.patronymic = text[2];
  // A text that is no date leaves the birth empty, which CheckRespondent refuses as a bad date in
  // its turn, after the names.
  r.birth = ParseDate(text[3]).value_or("");
  r.group = text[5];
  const std::optional<Sex> sex = ParseSex(text[4]);
  // CheckRespondent is not told about the sex. An unknown one is therefore held back until its
  // result is there, so that the leftmost fault of the line is the one reported: a bad birth date
  // wins over the sex, the sex wins over a group that is too long.
  const FieldCheck check = CheckRespondent(r, today);
  // The sex stands before the group on the line.
  if (!sex && (check.problem == FieldProblem::kNone || check.field == RespondentField::kGroup)) {
    refusal.reason = ImportRefusal::kUnknownSex;
    refusal.field = RespondentField::kSex;
    return std::nullopt;
  }
  if (check.problem != FieldProblem::kNone) {
    refusal.reason = RefusalOf(check.problem);
    refusal.field = check.field;
    return std::nullopt;
  }
  r.sex = *sex;
  return r;
}

}  // namespace

ClassListImport ImportClassList(std::string_view bytes, std::span<const Respondent> registered) {
  ClassListImport result;
  const bool marked = bytes.starts_with(kByteOrderMark);
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  const std::vector<std::string_view> lines = Lines(bytes);
  result.encoding = EncodingOf(lines, marked);
  const auto first = std::find_if(lines.begin(), lines.end(), [](std::string_view line) {
    return !zor::TrimBlanks(line).empty();
  });
  if (first == lines.end()) return result;
  result.delimiter = DelimiterOf(*first);
  // Taken once, so that all lines are judged by the same day even when midnight passes meanwhile.
  const std::string today = TodayAsDbfDate();
  // Grows in step with result.rows, so that a place found here also gives the line number there.
  std::vector<Respondent> taken;
  for (auto at = first; at != lines.end(); ++at) {
    const std::size_t line = static_cast<std::size_t>(at - lines.begin()) + 1;
    const SplitLine split = Split(*at, result.delimiter);
    if (at == first && !HoldsDigit(split.fields)) {
      result.heading = true;
      continue;
    }
    // A line like ;;;;; is skipped, while a lone opening quote, blank as its field is, goes on to
    // be refused as unclosed.
    if (Blank(split.fields) && !split.unclosed) continue;
    RefusedLine refusal;
    refusal.line = line;
    std::optional<Respondent> r;
    if (split.unclosed) {
      refusal.reason = ImportRefusal::kUnclosedQuote;
    } else if (split.fields.size() != kColumns) {
      refusal.reason = ImportRefusal::kFieldCount;
      refusal.fields = split.fields.size();
    } else {
      r = RespondentOf(split.fields, result.encoding, today, refusal);
    }
    if (r) {
      const std::vector<std::size_t> inRegister = FindDuplicates(registered, *r);
      // Only accepted lines are in taken, so a third line for one person points to the first, not
      // to the refused second.
      const std::vector<std::size_t> earlier = FindDuplicates(taken, *r);
      if (!inRegister.empty()) {
        refusal.reason = ImportRefusal::kInRegister;
        refusal.registeredId = registered[inRegister.front()].id;
      } else if (!earlier.empty()) {
        refusal.reason = ImportRefusal::kRepeated;
        refusal.earlierLine = result.rows[earlier.front()].line;
      } else {
        // Copied before the next statement moves the respondent away.
        taken.push_back(*r);
        result.rows.push_back({line, std::move(*r)});
        continue;
      }
    }
    result.refused.push_back(std::move(refusal));
  }
  return result;
}

bool ReadClassListFile(const std::string& path, std::string& bytes) {
  // Not a pipe or a device: a read of one might never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Holds the first failure past the close, which may change errno itself; it is put back into
  // errno at the end, as 0 on success.
  int err = 0;
  // Asked of the open descriptor rather than the path, so that the file examined is the one read
  // even if the path is replaced in between.
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = EINVAL;
  } else if (static_cast<std::uint64_t>(st.st_size) > kClassListMostBytes) {
    err = EFBIG;
  }
  bytes.clear();
  char buffer[1 << 16];
  while (err == 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked again while reading, as the file may grow after fstat. On failure bytes may hold the
    // part read so far.
    if (bytes.size() > kClassListMostBytes) err = EFBIG;
  }
  ::close(fd);
  errno = err;
  return err == 0;
}

}  // namespace core
