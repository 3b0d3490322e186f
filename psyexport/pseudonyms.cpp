/*
 * Reads the export's key and uses it to mask tables, filled rows and fixed-width item rows.
 * PseudonymsOf rewrites a table's columns and returns the masking of each cell in column order;
 * MaskRow then applies that list by position, so the cells must be in the order of the columns.
 * PutPseudonym makes the hash for both MaskRow and MaskItemRows, which is why the same identifier
 * gets the same pseudonym in each table. The key is held as a view and must outlive the
 * Pseudonyms.
 */
#include "psyexport/pseudonyms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/journal/hmac.h"

namespace psyexport {

namespace {

// A key file beyond this is no key but a file named by mistake.
constexpr off_t kMostKey = off_t{1} << 20;

struct MaskedColumn {
  std::string_view name;
  Masking masking;
};

// The columns that name a person or lead back to the database's record; all others are kept.
constexpr MaskedColumn kMasked[] = {
    {"rec", Masking::kEmptied},       {"name", Masking::kEmptied},
    {"surname", Masking::kEmptied},   {"patronymic", Masking::kEmptied},
    {"workplace", Masking::kEmptied}, {"rater", Masking::kEmptied},
    {"rated", Masking::kEmptied},     {"birth", Masking::kYearOnly},
    {"blank_id", Masking::kHashed},   {"respondent_id", Masking::kHashed},
};

// The texts from kPseudonymText to the end of RowTexts, one for each hashed cell of a row; kMasked
// names two such columns, blank_id and respondent_id.
constexpr std::size_t kPseudonymSlots = std::tuple_size_v<RowTexts> - kPseudonymText;

// The name is matched exactly and an unlisted one is kept, so a new or renamed column that
// identifies a person needs its entry in kMasked.
Masking MaskingOf(std::string_view column) {
  for (const MaskedColumn& m : kMasked) {
    if (m.name == column) {
      return m.masking;
    }
  }
  return Masking::kKept;
}

// Returns false so that a caller can set the reason and fail in one expression.
bool Refuse(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

}  // namespace

bool ReadKeyFile(const std::string& path, std::string& key, std::string& why) {
  key.clear();
  const std::string file = "файл ключа " + path;
  // Not blocking on a pipe or a device named by mistake: those are refused by their kind.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return Refuse(why, "не открыть " + file + ": " + std::strerror(errno));
  }
  struct stat st {};
  // The open descriptor is examined, not the path, so the file checked is the one then read.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    why = "не прочитать " + file + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    ok = Refuse(why, file + " — не обычный файл");
  } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // The mask leaves at most four octal digits, such as 0644, which fit with the ending zero.
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    ok = Refuse(why, file + " доступен не только владельцу (права " + mode +
                         "); ключ держат закрытым: chmod 600 " + path);
  } else if (st.st_size > kMostKey) {
    ok = Refuse(why, file + " больше 1 МБ: это не ключ");
  }
  if (ok) {
    key.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    ssize_t n = 1;
    // A read may give fewer bytes than asked, so it is repeated until the size is reached or the
    // file ends. An interrupted read adds nothing and is tried again.
    while (got < key.size() && (n = ::read(fd, key.data() + got, key.size() - got)) != 0) {
      if (n < 0 && errno != EINTR) {
        ok = Refuse(why, "не прочитать " + file + ": " + std::strerror(errno));
        break;
      }
      got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // A file that shrank after fstat leaves the key at the bytes really read, and the length check
    // below judges those.
    key.resize(got);
  }
  ::close(fd);
  if (ok && key.size() < kLeastKey) {
    ok = Refuse(why, "в " + file + " " + std::to_string(key.size()) +
                         " байт, а ключу нужно не меньше " + std::to_string(kLeastKey));
  }
  if (!ok) {
    key.clear();
  }
  return ok;
}

// To be called once per table: after it "birth" is "birth_year", which a second call would list as
// kept.
Pseudonyms PseudonymsOf(std::string_view key, Table& table) {
  Pseudonyms pseudonyms{key, {}};
  for (Column& column : table.columns) {
    if (column.kind == Kind::kAnswer) {
      continue;
    }
    const Masking masking = MaskingOf(column.name);
    pseudonyms.cells.push_back(masking);
    switch (masking) {
      case Masking::kKept:
        break;
      case Masking::kEmptied:
        // The column stays in the table, though its cells will be empty, so that the positions
        // still match.
        column.values.clear();
        column.codes = "пусто: выгрузка с псевдонимами";
        break;
      case Masking::kYearOnly:
        column = {column.name + "_year",
                  "Год рождения",
                  Kind::kInteger,
                  0,
                  {},
                  "день и месяц не выгружены (выгрузка с псевдонимами); пусто — не указан"};
        break;
      case Masking::kHashed:
        column.width = static_cast<int>(kPseudonymDigits);
        column.codes = "псевдоним: первые " + std::to_string(kPseudonymDigits) +
                       " шестнадцатеричных цифр HMAC-SHA-256 идентификатора с ключом выгрузки; "
                       "пусто — у бланка нет идентификатора";
        break;
    }
  }
  return pseudonyms;
}

void PutPseudonym(std::string& out, std::string_view key, std::string_view id) {
  out.clear();
  // An identifier of spaces means there is none; hashing it would give all such blanks one common
  // pseudonym. `id` must not view `out`, which is already cleared.
  if (id.find_first_not_of(' ') != std::string_view::npos) {
    out = core::HmacSha256Hex(key, id).substr(0, kPseudonymDigits);
  }
}

void MaskRow(const Pseudonyms& pseudonyms, Row& row, RowTexts& texts) {
  std::size_t slot = kPseudonymText;
  for (std::size_t i = 0; i < pseudonyms.cells.size() && i < row.cells.size(); ++i) {
    Cell& cell = row.cells[i];
    switch (pseudonyms.cells[i]) {
      case Masking::kKept:
        break;
      case Masking::kEmptied:
        cell = {true, 0, {}};
        break;
      case Masking::kYearOnly:
        // The date is a number of the form yyyymmdd: 19870523 / 10000 = 1987. Zero, a date not
        // given, becomes a missing cell.
        cell = cell.number > 0 ? Cell{false, cell.number / 10000, {}} : Cell{true, 0, {}};
        break;
      case Masking::kHashed:
        if (slot - kPseudonymText < kPseudonymSlots) {
          PutPseudonym(texts[slot], pseudonyms.key, cell.missing ? std::string_view() : cell.text);
          // The cell points into `texts`, which must stay unchanged until the row is written.
          cell = {false, 0, texts[slot++]};
        }
        break;
    }
  }
}

void MaskItemRows(std::string_view key, std::string& rows, std::size_t rowLength,
                  std::size_t idAt) {
  // The rows of a blank come together: its identity is hashed once.
  std::string id;
  std::string pseudonym;
  // Rows are changed in place and keep their length; an identifier cut off by the end of the
  // buffer is not touched.
  for (std::size_t at = idAt; at + kPseudonymDigits <= rows.size(); at += rowLength) {
    char* const cell = rows.data() + at;
    if (id.compare(0, id.size(), cell, kPseudonymDigits) != 0 || id.empty()) {
      id.assign(cell, kPseudonymDigits);
      PutPseudonym(pseudonym, key, id);
      // An empty pseudonym becomes 36 spaces, so a row without an identifier stays without one and
      // the columns after it do not move.
      pseudonym.resize(kPseudonymDigits, ' ');
    }
    std::memcpy(cell, pseudonym.data(), kPseudonymDigits);
  }
}

}  // namespace psyexport
