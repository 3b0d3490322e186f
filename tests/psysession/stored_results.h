// Results in the working folder as a sitting stores them for a respondent of the register:
// Lüscher's blank in zor's database, vt3's run in Vt3.dbf, the self-test's in kmttest.dbf,
// each with its companion row and its row in sittings.dbf.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/table_append.h"
#include "core/records/blank_database.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/records/companions.h"
#include "core/records/respondents.h"
#include "core/records/vt3_results.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/sitting_table.h"
#include "core/store/blank_store.h"
#include "psysession/sitting/stored_blank.h"
#include "tests/support/files.h"

namespace sessiontest {

inline constexpr const char* kFilled = "20261213";

inline std::string NameOf(const core::Respondent& who) {
  return who.patronymic.empty() ? who.surname + " " + who.name
                                : who.surname + " " + who.name + " " + who.patronymic;
}

inline std::string LuscherRecordFor(const core::Respondent& who) {
  zor::LuscherBlank blank;
  std::strcpy(blank.fullName, NameOf(who).c_str());
  std::strcpy(blank.fillDate, "13.12.26");
  blank.sex = who.sex == core::Sex::kFemale ? 'w' : 'm';
  std::memcpy(blank.cardOrder, "31204567", 8);
  std::string record(zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout.recordLength, ' ');
  zor::BlankToRecord(blank, record.data());
  // The register's birth date as it stands, as a sitting stores it.
  return record.replace(zor::luscher_record::kBirthDate, zor::kDateWidth, who.birth);
}

inline vt3::TestRun Vt3RunFor(const core::Respondent& who) {
  vt3::TestRun run;
  run.respondent = {who.surname,
                    who.name,
                    who.patronymic,
                    "SCHOOL",
                    who.sex == core::Sex::kFemale ? vt3::kFemale : vt3::kMale,
                    static_cast<std::int16_t>(std::stoi(who.birth.substr(0, 4)) - 1900)};
  run.answers.fill(vt3::kYes);
  run.scores = {12, 9, 3};
  return run;
}

inline kmt::StoredResult KmtResultFor(const core::Respondent& who) {
  kmt::StoredResult result{
      NameOf(who), who.birth, kFilled, who.sex == core::Sex::kFemale ? 'w' : 'm', {}};
  result.answers.fill(kmt::Answer::kSometimes);
  return result;
}

// The record a sitting stores for `who` in the test's table.
inline std::string RecordFor(core::SittingTest test, const core::Respondent& who) {
  switch (test) {
    case core::SittingTest::kLuscher:
      return LuscherRecordFor(who);
    case core::SittingTest::kVt3:
      return vt3::EncodeResultRecord(Vt3RunFor(who));
    default:
      return kmt::EncodeResultRecord(KmtResultFor(who));
  }
}

// The result of `test` for `who` appended to its table under a new identity, and listed in
// sittings.dbf as step `step` of the sitting; the identity comes back.
inline std::string StoreResultFor(core::SittingTest test, const core::Respondent& who,
                                  const std::string& sittingId, int step) {
  core::BlankCompanion companion;
  companion.id = core::NewBlankId();
  companion.started = 1798000000 + step;
  companion.finished = companion.started + 60;
  companion.items = {{1, '+', 1500, 0, false}};
  zor::TableAppend stored = zor::TableAppend::kStored;
  if (test == core::SittingTest::kLuscher) {
    const sitting::ResultDatabase db = sitting::DatabaseOf(test);
    if (!std::filesystem::exists(db.path)) {
      testsupport::WriteFile(db.path, zor::MakeEmptyDbf(zor::kLuscherFields, 2026, 12, 13));
    }
    const std::string record = LuscherRecordFor(who);
    stored =
        zor::AppendToTable(db.path, db.layout, {}, nullptr, [&](zor::DbfTable& table) {
          return zor::StoreBlank(nullptr, table, record, companion) == zor::StoreResult::kStored;
        }).result;
  } else if (test == core::SittingTest::kVt3) {
    stored = vt3::AppendRunRecord(vt3::kResultsFileName, Vt3RunFor(who), nullptr, companion).result;
  } else {
    stored = kmt::AppendResult(kmt::kResultsFileName, KmtResultFor(who), companion, nullptr).result;
  }
  EXPECT_EQ(stored, zor::TableAppend::kStored);
  const core::SittingRow row{sittingId, who.id, step, test, false, companion.id, 1798000000 + step};
  EXPECT_EQ(core::AppendSittingRow(core::kSittingsFileName, row, nullptr).result,
            zor::TableAppend::kStored);
  return companion.id;
}

}  // namespace sessiontest
