// A working folder where one person, Ёжикова Алёна Сергеевна born 15 April 2010, has blanks in
// every test with their companion rows, an earlier blank deleted that only the backups hold, a
// journal of a run, a journal set aside, zor's report file, vt3's archive and a report of its
// own, the reports, PDFs and tables psyexport wrote, and an entry in the register; beside the
// export tests' people, who keep theirs.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "core/journal/vt3_journal.h"
#include "core/records/blank_database.h"
#include "core/records/companions.h"
#include "core/records/respondents.h"
#include "core/records/vt3_results.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/result_correction.h"
#include "core/sittings/sitting_table.h"
#include "core/store/blank_store.h"
#include "export_fixture.h"
#include "psyexport/export_run.h"
#include "psyexport/export_tables.h"
#include "psyexport/report_files.h"
#include "psyexport/summary_run.h"
#include "tests/support/files.h"
#include "vt3/flow/report.h"

namespace erase_folder {

inline constexpr char kName[] = "Ёжикова Алёна Сергеевна";
inline constexpr char kSurname[] = "Ёжикова";
// As a psychologist may type it: another case, е for ё, blanks doubled.
inline constexpr char kTyped[] = "ежикова  АЛЕНА сергеевна";
inline constexpr char kBirth[] = "2010-04-15";

inline core::BlankCompanion Companion(std::size_t answers) {
  core::BlankCompanion blank{core::NewBlankId(), 1767000000, 1767000600, "kabinet-3", 0, 0, {}};
  for (std::size_t i = 1; i <= answers; ++i) {
    blank.items.push_back(
        {static_cast<std::uint16_t>(i), '+', static_cast<std::uint32_t>(900 + i), 0, false});
  }
  return blank;
}

inline void StoreWith(const std::string& path, zor::DbfLayout layout, const std::string& record,
                      const core::BlankCompanion& blank) {
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(path, layout, zor::DbfAccess::kReadWrite, table), zor::DbfOpenResult::kOk);
  ASSERT_EQ(zor::StoreBlank(nullptr, table, record, blank), zor::StoreResult::kStored);
  zor::DbfClose(table);
}

inline void Store(const std::string& path, zor::DbfLayout layout, const std::string& record,
                  std::size_t answers) {
  StoreWith(path, layout, record, Companion(answers));
}

inline vt3::TestRun Run() {
  vt3::TestRun run = export_fixture::Vt3Run(kSurname, "Алёна", vt3::kFemale, 11, 12, 3);
  run.respondent.patronymic = pc::ToCp866("Сергеевна");
  run.respondent.birthYear = 110;
  return run;
}

inline void ZorBlanks(const std::string& folder) {
  namespace ef = export_fixture;
  const std::string tya = ef::Record<zor::YampolskyBlank, ef::kTya>(
      ef::Yampolsky(kName, "15.04.10", "10.12.26", 'w', 7));
  const zor::DbfLayout tyaLayout = zor::BlankDatabaseOf(zor::TestKind::kYampolsky).layout;
  Store(folder + "/tyatest.dbf", tyaLayout, tya, zor::kYampolskyQuestions);
  // An earlier blank of hers, deleted: the pack keeps it in the backups.
  Store(folder + "/tyatest.dbf", tyaLayout, tya, zor::kYampolskyQuestions);
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(folder + "/tyatest.dbf", tyaLayout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  ASSERT_EQ(zor::DbfMarkDeleted(table, zor::DbfRecordsHeld(table) - 1), 0);
  ASSERT_EQ(core::PackWithCompanions(table, folder + "/tyatest.dbf"), 0);
  zor::DbfClose(table);

  zor::LearyBlank leary = ef::Leary('0', kName, kName, 'w', 8);
  std::strcpy(leary.birthDate, "15.04.10");
  Store(folder + "/lyrtest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLeary).layout,
        ef::Record<zor::LearyBlank, ef::kLyr>(leary), zor::kLearyStatements);
  zor::LuscherBlank luscher = ef::Luscher(kName, 'w', "53124076");
  std::strcpy(luscher.birthDate, "15.04.10");
  Store(folder + "/lustest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout,
        ef::Record<zor::LuscherBlank, ef::kLus>(luscher), zor::kLuscherCards);
}

inline void OtherTables(const std::string& folder) {
  for (const char* name : {kName, "Орлова Мария"}) {
    kmt::StoredResult result{
        pc::ToCp866(name), name == kName ? "20100415" : "19880401", "20261210", 'w', {}};
    result.answers.fill(kmt::Answer::kSometimes);
    ASSERT_EQ(kmt::AppendResult(folder + "/kmttest.dbf", result, Companion(16), nullptr).result,
              zor::TableAppend::kStored);
  }
  ASSERT_EQ(vt3::AppendRunRecord(folder + "/Vt3.dbf", Run(), nullptr, Companion(57)).result,
            zor::TableAppend::kStored);
  std::vector<core::Respondent> people = {
      {"", pc::ToCp866(kSurname), pc::ToCp866("Алёна"), pc::ToCp866("Сергеевна"), "20100415",
       core::Sex::kFemale, pc::ToCp866("5Б"), "", ""},
      {"", pc::ToCp866("Орлова"), pc::ToCp866("Мария"), "", "19880401", core::Sex::kFemale, "", "",
       ""},
  };
  ASSERT_EQ(core::AddRespondents(folder + "/respondents.dbf", people, nullptr).result,
            core::RegisterChange::kDone);
}

// Her runs' journals, and another respondent's, in the current folder.
inline void Journals() {
  zor::YampolskyBlank blank = export_fixture::Yampolsky(kName, "15.04.10", "10.12.26", 'w', 9);
  zor::LearyBlank other = export_fixture::Leary('0', "Сидоров П. П.", "Сидоров П. П.", 'm', 2);
  for (int run = 0; run < 3; ++run) {
    zor::Journal journal;
    const zor::TestKind test = run == 2 ? zor::TestKind::kLeary : zor::TestKind::kYampolsky;
    ASSERT_TRUE(zor::BeginJournal({test, zor::RunKind::kDatabaseAdd, 0, {}}, journal));
    zor::RecordPersonal(&journal, run == 2 ? zor::JournalFields(other) : zor::JournalFields(blank));
    zor::RecordAnswer(&journal, 1, '+', 3, 2500);
    if (run == 1) {
      ASSERT_TRUE(core::SetJournalAside(journal, 1767000000));
    }
    core::CloseJournal(journal);
  }
  vt3::Journal journal;
  ASSERT_TRUE(vt3::BeginJournal("./", journal));
  vt3::RecordRespondent(&journal, Run().respondent, vt3::kRespondentFields);
  vt3::RecordAnswer(&journal, 1, vt3::kYes, 1800);
  core::CloseJournal(journal);
}

// zor's report file of her Yampolsky blank, vt3's archive of her report and another's, and a
// file of her vt3 report alone.
inline void Reports(const std::string& folder) {
  const std::string tya = export_fixture::Record<zor::YampolskyBlank, export_fixture::kTya>(
      export_fixture::Yampolsky(kName, "15.04.10", "10.12.26", 'w', 7));
  psyexport::ReportBanks banks;
  const psyexport::TestExport test = psyexport::YampolskyExport(folder + "/tyatest.dbf", folder);
  const std::optional<std::string> report = psyexport::ReportText(test, tya.data(), banks, true);
  ASSERT_TRUE(report);
  testsupport::WriteFile(folder + "/tyaprn.txt", *report);
  int failure = 0;
  for (const char* name : {"vt3.dat", "Отчёт Ёжиковой.txt"}) {
    const std::string path = folder + "/" + name;
    vt3::TextOutput out{std::fopen(path.c_str(), "ab"), path, &failure};
    vt3::WriteReport(out, Run());
    if (std::string(name) == "vt3.dat") {
      vt3::WriteReport(out, export_fixture::Vt3Runs()[1]);
    }
    std::fclose(out.file);
  }
  ASSERT_EQ(failure, 0);
  psyexport::ExportOptions options;
  options.reports = true;
  options.pdf = true;
  options.out = folder;
  options.folder = folder;
  // Without the comment banks the reports lack their texts and the export says so: the names
  // are what counts here.
  testing::internal::CaptureStderr();
  psyexport::RunExport(options);
  options.summary = true;
  psyexport::RunSummary(options);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(std::filesystem::exists(folder + "/yampolsky.csv"));
  ASSERT_TRUE(std::filesystem::exists(folder + "/summary"));
}

// The register identifier of the entry of that surname (UTF-8).
inline std::string EntryOf(const std::string& folder, const char* surname) {
  const core::Register reg = core::ReadRegister(folder + "/" + core::kRegisterFileName, nullptr);
  for (const core::Respondent& r : reg.respondents) {
    if (r.surname == pc::ToCp866(surname)) return r.id;
  }
  return {};
}

// The lock file a sitting takes on a respondent.
inline std::string LockName(const std::string& id) {
  std::string name = "sitting-";
  name += id;
  name += ".lock";
  return name;
}

// Her register entry and Orlova's, whose sittings are in the folder.
struct SittingPeople {
  std::string her, other;
};

// Sittings of hers whose blanks were given another birth date or her name typed short, as a
// psychologist may have mended the register later, and one of Orlova's between them; the lock
// each sitting took is left behind.
inline void Sittings(const std::string& folder, SittingPeople& people) {
  people = {EntryOf(folder, kSurname), EntryOf(folder, "Орлова")};
  zor::LuscherBlank luscher = export_fixture::Luscher(kName, 'w', "21453076");
  std::strcpy(luscher.birthDate, "16.04.10");
  const core::BlankCompanion lus = Companion(zor::kLuscherCards);
  StoreWith(folder + "/lustest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout,
            export_fixture::Record<zor::LuscherBlank, export_fixture::kLus>(luscher), lus);
  std::vector<std::string> blanks{lus.id};
  constexpr std::array<std::array<const char*, 2>, 2> kKmtPeople = {
      {{"Ёжикова А. С.", "20100415"}, {"Орлова Мария", "19880401"}}};
  for (const auto& [name, birth] : kKmtPeople) {
    const core::BlankCompanion kmtBlank = Companion(16);
    kmt::StoredResult result{pc::ToCp866(name), birth, "20261211", 'w', {}};
    result.answers.fill(kmt::Answer::kYes);
    ASSERT_EQ(kmt::AppendResult(folder + "/kmttest.dbf", result, kmtBlank, nullptr).result,
              zor::TableAppend::kStored);
    blanks.push_back(kmtBlank.id);
  }
  vt3::TestRun run = Run();
  run.respondent.birthYear = 111;
  const core::BlankCompanion vt3Blank = Companion(57);
  ASSERT_EQ(vt3::AppendRunRecord(folder + "/Vt3.dbf", run, nullptr, vt3Blank).result,
            zor::TableAppend::kStored);
  blanks.push_back(vt3Blank.id);
  const std::string herSitting = core::NewBlankId();
  const std::string otherSitting = core::NewBlankId();
  const core::SittingTest tests[] = {core::SittingTest::kLuscher, core::SittingTest::kKmt,
                                     core::SittingTest::kKmt, core::SittingTest::kVt3};
  for (std::size_t i = 0; i < blanks.size(); ++i) {
    const bool others = i == 2;
    const core::SittingRow row{others ? otherSitting : herSitting,
                               others ? people.other : people.her,
                               static_cast<int>(i + 1),
                               tests[i],
                               false,
                               blanks[i],
                               1767100000};
    ASSERT_EQ(core::AppendSittingRow(folder + "/" + core::kSittingsFileName, row, nullptr).result,
              zor::TableAppend::kStored);
  }
  for (const std::string& id : {people.her, people.other}) {
    testsupport::WriteFile(std::filesystem::path(folder) / LockName(id), "kabinet-3");
  }
  // A correction of her blanks cut short, whose journal holds the Lüscher record as it was.
  const core::Register reg = core::ReadRegister(folder + "/" + core::kRegisterFileName, nullptr);
  core::PendingCorrection correction{*core::FindRespondent(reg, people.her), {}, {}};
  correction.blanks.push_back(
      {core::SittingTest::kLuscher, lus.id,
       export_fixture::Record<zor::LuscherBlank, export_fixture::kLus>(luscher)});
  core::Journal journal;
  ASSERT_TRUE(core::BeginCorrectionJournal(correction, journal));
  core::CloseJournal(journal);
}

// The whole folder, in the current one.
inline void Write() {
  export_fixture::WriteWorkingFolder(".");
  ZorBlanks(".");
  OtherTables(".");
  Journals();
  Reports(".");
}

// Every file under the folder, by its path from there, with its bytes.
inline std::map<std::string, std::string> Files(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] =
          testsupport::ReadFile(entry.path());
    }
  }
  return files;
}

}  // namespace erase_folder
