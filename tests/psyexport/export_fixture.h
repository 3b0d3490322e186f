// A working folder for the export tests: a few blanks of each test, some of them with the
// names (a spreadsheet's formula among them) and dates that an export has to take care with, and
// the results of vt3, and companion rows for some of zor's blanks; optionally damaged, with a
// record of each kind that cannot be exported and a database missing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "platform/base/cp866.h"
#include "question_banks.h"
#include "vt3/flow/results_database.h"
#include "vt3/flow/run_state.h"

namespace export_fixture {

// Answers that vary from question to question and from blank to blank: '+', '-' or ' '.
inline std::string Answers(std::size_t count, int seed) {
  std::string answers(count, ' ');
  for (std::size_t i = 0; i < count; ++i) {
    unsigned v = static_cast<unsigned>(i) * 2654435761U + static_cast<unsigned>(seed) * 40503U;
    v ^= v >> 13;
    answers[i] = "+-+- "[v % 5];
  }
  return answers;
}

template <std::size_t N>
void Put(char (&field)[N], std::string_view utf8) {
  std::string cp866 = pc::ToCp866(utf8);
  std::memset(field, 0, N);
  std::memcpy(field, cp866.data(), std::min(cp866.size(), N - 1));
}

// A database of the records, the first counted as `extra` more than there are.
inline void WriteDatabase(const std::string& path, std::span<const zor::DbfField> fields,
                          const std::vector<std::string>& records, std::uint32_t extra = 0) {
  std::string bytes = zor::MakeEmptyDbf(fields, 2026, 12, 13);
  bytes.pop_back();  // the end marker, written after the records
  auto count = static_cast<std::uint32_t>(records.size()) + extra;
  for (int i = 0; i < 4; ++i) {
    bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>(count >> (8 * i));
  }
  for (const std::string& r : records) {
    bytes += r;
  }
  if (extra == 0) {
    bytes += '\x1A';
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

template <typename Blank, std::size_t Size>
std::string Record(const Blank& blank, char flag = ' ') {
  std::string record(Size, ' ');
  zor::BlankToRecord(blank, record.data());
  record[0] = flag;
  return record;
}

inline zor::YampolskyBlank Yampolsky(std::string_view name, const char* birth, const char* fill,
                                     char sex, int seed) {
  zor::YampolskyBlank b;
  Put(b.fullName, name);
  std::strcpy(b.birthDate, birth);
  std::strcpy(b.fillDate, fill);
  b.sex = sex;
  std::string answers = Answers(zor::kYampolskyQuestions, seed);
  std::memcpy(b.answers, answers.data(), answers.size());
  return b;
}

inline zor::LearyBlank Leary(char kind, std::string_view rater, std::string_view rated, char sex,
                             int seed) {
  zor::LearyBlank b;
  b.ratingKind = kind;
  Put(b.raterName, rater);
  Put(b.ratedName, rated);
  std::strcpy(b.birthDate, "29.02.96");
  std::strcpy(b.fillDate, "13.12.26");
  b.sex = sex;
  std::string answers = Answers(zor::kLearyStatements, seed);
  std::memcpy(b.answers, answers.data(), answers.size());
  return b;
}

inline zor::LuscherBlank Luscher(std::string_view name, char sex, const char* cards) {
  zor::LuscherBlank b;
  Put(b.fullName, name);
  std::strcpy(b.birthDate, "01.04.88");
  std::strcpy(b.fillDate, "13.12.26");
  b.sex = sex;
  std::memcpy(b.cardOrder, cards, zor::kLuscherCards);
  return b;
}

inline vt3::TestRun Vt3Run(std::string_view surname, std::string_view name, std::uint8_t sex, int e,
                           int n, int l) {
  vt3::TestRun run;
  run.respondent.surname = pc::ToCp866(surname);
  run.respondent.firstName = pc::ToCp866(name);
  run.respondent.patronymic = pc::ToCp866("Петрович");
  run.respondent.workplace = pc::ToCp866("Завод, цех 3");
  run.respondent.respondentSex = sex;
  run.respondent.birthYear = 85;
  run.scores = {static_cast<std::int16_t>(e), static_cast<std::int16_t>(n),
                static_cast<std::int16_t>(l)};
  return run;
}

constexpr std::size_t kTya = zor::yampolsky_record::kSize;
constexpr std::size_t kLyr = zor::leary_record::kSize;
constexpr std::size_t kLus = zor::luscher_record::kSize;

// The Yampolsky records: the third is flagged for deletion.
inline std::vector<std::string> YampolskyRecords() {
  return {
      Record<zor::YampolskyBlank, kTya>(
          Yampolsky("Петрова Анна Ивановна", "05.03.91", "13.12.26", 'w', 1)),
      Record<zor::YampolskyBlank, kTya>(
          Yampolsky("Ёлкин Ю., \"Юра\"", "  .  .  ", "01.01.00", 'm', 2)),
      Record<zor::YampolskyBlank, kTya>(Yampolsky("Удалённый", "31.12.99", "13.12.26", 'm', 3),
                                        '*'),
      Record<zor::YampolskyBlank, kTya>(Yampolsky("Ким\x01 Олег", "31.12.99", "13.12.26", 'm', 4)),
      Record<zor::YampolskyBlank, kTya>(Yampolsky(".Зуев/Орлов", "12.07.64", "02.11.26", 'w', 5)),
  };
}

inline std::vector<std::string> LearyRecords() {
  return {
      Record<zor::LearyBlank, kLyr>(Leary('0', "Сидоров П. П.", "Сидорова Е. А.", 'm', 1)),
      Record<zor::LearyBlank, kLyr>(Leary('1', "Иванова И. И.", "Иванов И. И.", 'w', 2)),
      Record<zor::LearyBlank, kLyr>(Leary('0', "=1+1", "-Смирнова", 'm', 3)),
  };
}

inline std::vector<std::string> LuscherRecords() {
  return {
      Record<zor::LuscherBlank, kLus>(Luscher("Ким Олег", 'm', "34251607")),
      Record<zor::LuscherBlank, kLus>(Luscher("Орлова Мария", 'w', "01234567")),
      Record<zor::LuscherBlank, kLus>(Luscher("@Зуев +7", 'm', "76543210")),
  };
}

inline std::vector<vt3::TestRun> Vt3Runs() {
  return {Vt3Run("Иванов", "Пётр", vt3::kMale, 13, 18, 5),
          Vt3Run("Петрова", "Анна", vt3::kFemale, 13, 13, 5),
          Vt3Run("Сидоров", "Олег", vt3::kMale, 20, 7, 1)};
}

// A row of a companion table that the fixture stores: its database, the record (from 0), and
// the blank's identity, times (local, as the table holds them) and station.
struct CompanionRow {
  const char* database;
  std::uint32_t record;
  const char* id;
  const char* started;
  const char* finished;
  const char* station;
};

// The Yampolsky blanks 1 and 5 start on the eve of a birthday and on the day, the second has no
// birth date, the fourth no row; the Leary ones, born on 29 February, start on 28 February and
// 1 March of a common year; of the Lüscher blanks only the second has a row; the first and
// the third vt3 results, of respondents born in 1985, have rows of 2026 and 2027.
inline constexpr CompanionRow kCompanionRows[] = {
    {"tyatest.dbf", 0, "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13", "2026-03-04 23:40:00",
     "2026-03-04 23:59:59", "kabinet-3"},
    {"tyatest.dbf", 1, "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d", "2026-12-13 09:00:00",
     "2026-12-13 09:31:15", "kabinet-3"},
    {"tyatest.dbf", 4, "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", "2026-07-12 00:00:05",
     "2026-07-12 00:20:00", "laptop-psy"},
    {"lyrtest.dbf", 0, "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9", "2026-02-28 10:00:00",
     "2026-02-28 10:12:00", "kabinet-3"},
    {"lyrtest.dbf", 1, "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0", "2026-03-01 10:00:00",
     "2026-03-01 10:14:30", "kabinet-3"},
    {"lustest.dbf", 1, "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1", "2026-04-01 12:00:00",
     "2026-04-01 12:03:30", "laptop-psy"},
    {"Vt3.dbf", 0, "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2", "2026-05-20 14:00:00",
     "2026-05-20 14:09:40", "kabinet-3"},
    {"Vt3.dbf", 2, "9d0e1f2a-3b4c-4d5e-a6f7-a8b9c0d1e2f3", "2027-01-02 09:00:00",
     "2027-01-02 09:07:00", "laptop-psy"},
};

// Rows of the items tables as the stores append them, in this order: the Yampolsky blank 2 is
// corrected after the others were stored (its item 2 answered anew), and a blank whose record
// is gone left its row; the rest come as after a pack.
struct ItemsOfBlank {
  const char* database;
  const char* id;
  std::initializer_list<core::ItemRow> rows;
};
inline const ItemsOfBlank kItemRows[] = {
    {"tyatest.dbf",
     "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13",
     {{1, '+', 1200, 0, false}, {2, '-', 800, 1, false}, {3, '+', 15000, 0, true}}},
    {"tyatest.dbf",
     "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d",
     {{1, '-', 500, 0, false}, {2, '+', 640, 0, false}}},
    {"tyatest.dbf", "ffffffff-0000-4000-8000-000000000000", {{1, '+', 100, 0, false}}},
    {"tyatest.dbf", "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", {{1, '+', 3000, 2, false}}},
    {"tyatest.dbf", "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d", {{2, '-', 900, 1, false}}},
    {"lyrtest.dbf", "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9", {{1, '+', 700, 0, false}}},
    {"lyrtest.dbf",
     "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0",
     {{1, '-', 650, 0, false}, {2, '+', 2000, 0, false}}},
    {"lustest.dbf",
     "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1",
     {{1, '0', 4000, 0, false}, {2, '1', 900, 0, false}, {3, '2', 650, 1, false}}},
    {"Vt3.dbf",
     "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2",
     {{1, '+', 5000, 0, false}, {2, '-', 3500, 0, true}}},
};

// Local "YYYY-MM-DD HH:MM:SS" as calendar seconds.
inline std::int64_t LocalSeconds(const char* text) {
  std::tm tm{};
  std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
              &tm.tm_min, &tm.tm_sec);
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// The companion rows of the database, written through the core as a store writes them.
inline void WriteCompanions(const std::string& folder, const char* database,
                            std::span<const zor::DbfField> fields,
                            const std::vector<std::string>& records) {
  const std::string path = folder + "/" + database;
  std::filesystem::remove(core::CompanionBlanksPath(path));
  std::filesystem::remove(core::CompanionItemsPath(path));
  zor::DbfTable table;
  const zor::DbfLayout layout{zor::DbfHeaderLength(fields), zor::DbfRecordLength(fields)};
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kReadWrite, table) != zor::DbfOpenResult::kOk) {
    throw std::runtime_error(std::string("fixture: cannot hold ") + database);
  }
  for (const CompanionRow& row : kCompanionRows) {
    if (std::string_view(row.database) == database &&
        !core::AppendCompanion(table, row.record, records[row.record],
                               {row.id,
                                LocalSeconds(row.started),
                                LocalSeconds(row.finished),
                                row.station,
                                0,
                                0,
                                {}})) {
      throw std::runtime_error(std::string("fixture: no companion row for ") + database);
    }
  }
  for (const ItemsOfBlank& blank : kItemRows) {
    if (std::string_view(blank.database) == database &&
        !core::AppendItems(table, blank.id, std::vector<core::ItemRow>(blank.rows))) {
      throw std::runtime_error(std::string("fixture: no item rows for ") + database);
    }
  }
  zor::DbfClose(table);
}

// The working folder; vt3 appends with the platform's clock, so a backend must be installed.
inline void WriteWorkingFolder(const std::string& folder) {
  std::filesystem::create_directories(folder);
  WriteDatabase(folder + "/tyatest.dbf", zor::kYampolskyFields, YampolskyRecords());
  WriteDatabase(folder + "/lyrtest.dbf", zor::kLearyFields, LearyRecords());
  WriteDatabase(folder + "/lustest.dbf", zor::kLuscherFields, LuscherRecords());
  WriteCompanions(folder, "tyatest.dbf", zor::kYampolskyFields, YampolskyRecords());
  WriteCompanions(folder, "lyrtest.dbf", zor::kLearyFields, LearyRecords());
  WriteCompanions(folder, "lustest.dbf", zor::kLuscherFields, LuscherRecords());
  std::filesystem::remove(folder + "/Vt3.dbf");
  for (const vt3::TestRun& run : Vt3Runs()) {
    vt3::AppendResult(folder + "/", run);
  }
  // The results as vt3 wrote them, for their checksums.
  std::ifstream in(folder + "/Vt3.dbf", std::ios::binary);
  in.seekg(vt3::kResultLayout.headerLength);
  std::vector<std::string> results(Vt3Runs().size(), std::string(vt3::kResultRecordLength, ' '));
  for (std::string& result : results) {
    in.read(result.data(), vt3::kResultRecordLength);
  }
  WriteCompanions(folder, "Vt3.dbf", vt3::kResultFields, results);
  WriteQuestionBanks(folder);
}

// The same folder damaged: a Yampolsky record with a sex that no form stores and one with a
// foreign deletion flag, a header that counts two records the file lacks, a Leary answer that
// is not one, a vt3 result whose SEX is neither letter, and no Lüscher database.
inline void DamageWorkingFolder(const std::string& folder) {
  std::vector<std::string> tya = YampolskyRecords();
  tya[1][zor::yampolsky_record::kSex] = 'x';
  tya[3][0] = '#';
  WriteDatabase(folder + "/tyatest.dbf", zor::kYampolskyFields, tya, 2);
  std::vector<std::string> lyr = LearyRecords();
  lyr[0][zor::leary_record::kAnswers + 4] = '?';
  WriteDatabase(folder + "/lyrtest.dbf", zor::kLearyFields, lyr);
  std::filesystem::remove(folder + "/lustest.dbf");
  std::fstream vt3(folder + "/Vt3.dbf", std::ios::in | std::ios::out | std::ios::binary);
  vt3.seekp(321 + vt3::kResultRecordLength + 1 + 64);  // SEX of the second result
  vt3.put('X');
}

}  // namespace export_fixture
