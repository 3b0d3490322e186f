/*
 * Finds a stored blank by its identifier and turns its record into the short line of figures for
 * the summary. DatabaseOf pairs each test with its file and record layout, StoredRecord searches
 * that file and returns the raw record, and FiguresOf decodes the record by the same test. The
 * test passed to the last two has to be the same, as the bytes do not say whose they are.
 */
#include "psysession/sitting/stored_blank.h"

#include <cstdio>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/scoring/leary_scoring.h"
#include "core/scoring/luscher_scoring.h"
#include "core/scoring/vt3_scoring.h"
#include "core/scoring/yampolsky_scoring.h"
#include "core/sittings/kmt_results.h"
#include "platform/base/cp866.h"
#include "zor/storage/blank_database.h"

namespace sitting {

namespace {

std::string Format(const char* format, int a, int b = 0, int c = 0) {
  // The size counts UTF-8 bytes, two to a Cyrillic letter, before the turn to CP866. The longest
  // format here takes 57 bytes plus its digits, so 63 with two-digit figures; a longer text would
  // be cut.
  char text[80];
  std::snprintf(text, sizeof text, format, a, b, c);
  return pc::ToCp866(text);
}

std::string YampolskyFigures(const std::string& record) {
  zor::YampolskyBlank blank;
  zor::RecordToBlank(record.data(), blank);
  const zor::YampolskyResult result = zor::ComputeYampolskyScores(blank);
  int high = 0;
  for (int i = 1; i < 25; ++i) {
    // A strict comparison, so among equal scores the first scale wins: with the highest at indexes
    // 4 and 9, scale 5 is named.
    if (result.zScores[i] > result.zScores[high]) high = i;
  }
  return Format("высшая шкала %d, Z = %d/10", high + 1, result.zScores[high]);
}

}  // namespace

ResultDatabase DatabaseOf(core::SittingTest test) {
  switch (test) {
    case core::SittingTest::kYampolsky:
      return {zor::BlankDatabasePath(zor::TestKind::kYampolsky),
              zor::BlankDatabaseOf(zor::TestKind::kYampolsky).layout};
    case core::SittingTest::kLeary:
      return {zor::BlankDatabasePath(zor::TestKind::kLeary),
              zor::BlankDatabaseOf(zor::TestKind::kLeary).layout};
    case core::SittingTest::kLuscher:
      return {zor::BlankDatabasePath(zor::TestKind::kLuscher),
              zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout};
    case core::SittingTest::kVt3:
      return {vt3::kResultsFileName, vt3::kResultLayout};
    case core::SittingTest::kKmt:
      // Leaves the switch for the return below it, which gives this test's file and layout.
      break;
  }
  return {kmt::kResultsFileName, kmt::kResultLayout};
}

std::optional<std::string> StoredRecord(core::SittingTest test, std::string_view id) {
  const ResultDatabase db = DatabaseOf(test);
  // A database another station holds for a change is asked about, not waited for unasked: it
  // is opened without a hold, and the reading's hold is the one that asks.
  zor::DbfTable table;
  table.waitOn = zor::AskWaitOnDatabase;
  if (zor::DbfOpenUnheld(db.path, db.layout, table) != zor::DbfOpenResult::kOk) {
    return std::nullopt;
  }
  std::optional<std::string> found;
  // Without the hold nothing is read and the result stays empty, the same answer as for a blank
  // that is not there.
  if (zor::DbfHoldForReading(table) == zor::DbfHold::kHeld) {
    const auto companions = core::ReadCompanions(table);
    for (std::size_t n = 0; n < companions.size() && !found; ++n) {
      std::string record(db.layout.recordLength, ' ');
      // The entry's index is the record's number, so only a record whose identifier matches is
      // read. A DBF record starts with a space while it is live; one marked deleted is passed over
      // and the search goes on.
      if (companions[n] && companions[n]->id == id &&
          zor::DbfReadRecord(table, record.data(), static_cast<std::uint32_t>(n)) == 0 &&
          record[0] == ' ') {
        found = std::move(record);
      }
    }
    zor::DbfEndHold(table);
  }
  zor::DbfClose(table);
  return found;
}

std::string FiguresOf(core::SittingTest test, std::string_view record) {
  // The record has to be whole, as StoredRecord returns it: some of the decoders below get only a
  // pointer and cannot check the length.
  const std::string bytes(record);
  switch (test) {
    case core::SittingTest::kYampolsky:
      return YampolskyFigures(bytes);
    case core::SittingTest::kLeary: {
      const zor::LearyScores scores = zor::ScoreLearyRecord(bytes.data());
      return Format("DOM %d, LOV %d, октант %d", scores.normDominance, scores.normLove,
                    scores.pointOctant);
    }
    case core::SittingTest::kLuscher: {
      zor::LuscherBlank blank;
      zor::RecordToBlank(bytes.data(), blank);
      return pc::ToCp866("выбор ") + zor::FormatChoiceCode(blank);
    }
    case core::SittingTest::kVt3: {
      vt3::TestRun run;
      vt3::DecodeResultRecord(bytes, run);
      return Format("экстраверсия %d, нейротизм %d, ложь %d", run.scores.extraversion,
                    run.scores.neuroticism, run.scores.lie);
    }
    case core::SittingTest::kKmt:
      break;
  }
  kmt::StoredResult result;
  kmt::DecodeResultRecord(bytes, result);
  return Format("%d баллов из 32", kmt::ScoreOf(result.answers));
}

}  // namespace sitting
