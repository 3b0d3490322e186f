// The blank operations' events in the audit log of the working folder: each names its database
// and the blank's identity, and a log that cannot be written loses no blank and changes no
// screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/journal/audit_log.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/records/companions.h"
#include "core/store/blank_store.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/operations/blank_operations.h"
#include "zor/settings/settings.h"
#include "zor/storage/blank_database.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kIns;

struct Event {
  std::string program, event, database, blank;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << e.program << ' ' << e.event << ' ' << e.database << ' ' << e.blank;
}

// The events of the working folder's log, each line with its eight fields.
std::vector<Event> LoggedEvents() {
  std::vector<Event> events;
  std::istringstream text(testsupport::ReadFile(core::kAuditLogName));
  for (std::string line; std::getline(text, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) {
      fields.push_back(cell);
    }
    EXPECT_EQ(fields.size(), 8U) << line;
    if (fields.size() == 8) {
      events.push_back({fields[3], fields[4], fields[5], fields[6]});
    }
  }
  return events;
}

// The identities of lustest.dbf's records, in file order.
std::vector<std::string> StoredIds() {
  zor::DbfTable table;
  std::vector<std::string> ids;
  if (zor::DbfOpen("lustest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout,
                   zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return ids;
  }
  EXPECT_EQ(zor::DbfHoldForReading(table), zor::DbfHold::kHeld);
  for (const std::optional<core::BlankCompanion>& c : core::ReadCompanions(table)) {
    ids.push_back(c ? c->id : "none");
  }
  zor::DbfEndHold(table);
  zor::DbfClose(table);
  return ids;
}

// Every distinct screen seen at a timer tick, as its bytes: character and attribute per cell.
std::vector<std::string>& ScreenBytes() {
  static std::vector<std::string> screens;
  return screens;
}

void KeepScreenBytes() {
  std::string bytes;
  for (const pc::Cell& cell : zortest::TakeSnapshot()) {
    bytes += static_cast<char>(cell.ch);
    bytes += static_cast<char>(cell.attr);
  }
  if (ScreenBytes().empty() || ScreenBytes().back() != bytes) {
    ScreenBytes().push_back(std::move(bytes));
  }
}

void WriteEmptyLuscher() {
  testsupport::WriteFile("lustest.dbf", zor::MakeEmptyDbf(zor::kLuscherFields, 2026, 12, 13));
}

// A blank added from the database menu: the form, seven cards, the choice confirmed.
headless::Script AddScript(const char* name) {
  headless::Script s;
  s.Text(name).Key(kEnter).Text("+").Gap(1000);
  s.Keys({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, Ascii('+')});
  return s;
}

Event Zor(const char* event, const std::string& blank) {
  return {"zor", event, "lustest.dbf", blank};
}

class AuditEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install(headless::Script());
    WriteEmptyLuscher();
  }
  static void Start(const headless::Script& script) {
    zortest::StartScreen(script);
    std::snprintf(zor::settings.lusTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
    std::snprintf(zor::settings.lyrTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
    pc::SetTickHandler(KeepScreenBytes);
  }
  // Two blanks added; the first analysed and its report written to its file; the first
  // corrected (its answers kept), which moves it to the end; both deleted. The screens seen,
  // and the identities the two had once added.
  static std::vector<std::string> Session(std::vector<std::string>& added) {
    ScreenBytes().clear();
    Run(AddScript("Boris"), [] { return zor::AddBlank(zor::TestKind::kLuscher, false); });
    Run(AddScript("Anna"), [] { return zor::AddBlank(zor::TestKind::kLuscher, false); });
    added = StoredIds();
    Run(headless::Script().Gap(1000).Keys({kEnter, Ascii('2'), Ascii('+'), kEsc, kEsc}),
        [] { return zor::AnalyseBlanks(zor::TestKind::kLuscher); });
    Run(headless::Script().Gap(300).Keys({kEnter, Ascii('+'), Ascii('-'), Ascii('+'), kEsc}),
        [] { return zor::CorrectBlank(zor::TestKind::kLuscher); });
    Run(headless::Script().Keys({kIns, kDown, kIns, kEnter, Ascii('+'), kEsc}),
        [] { return zor::DeleteBlanks(zor::TestKind::kLuscher); });
    return ScreenBytes();
  }
  static void Run(const headless::Script& script, bool (*operation)()) {
    Start(script);
    EXPECT_TRUE(operation());
    EXPECT_TRUE(headless::ScriptDone());
  }
  testsupport::WorkInTempFolder folder_;
};

TEST_F(AuditEvents, EveryOperationLogsItsBlanksByTheirIdentity) {
  std::vector<std::string> ids;
  Session(ids);
  ASSERT_EQ(ids.size(), 2U);
  EXPECT_EQ(ids[0].size(), 36U);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_TRUE(StoredIds().empty());
  const std::string& boris = ids[0];
  const std::string& anna = ids[1];
  EXPECT_EQ(LoggedEvents(),
            (std::vector<Event>{Zor("blank-added", boris), Zor("blank-added", anna),
                                Zor("blank-analysed", boris), Zor("blank-printed", boris),
                                Zor("blank-corrected", boris), Zor("blank-deleted", anna),
                                Zor("blank-deleted", boris)}));
  EXPECT_TRUE(std::filesystem::exists("lusprn.txt"));
  const core::AuditCheck check = core::CheckAudit("");
  EXPECT_EQ(check.lines, 7U);
  EXPECT_TRUE(check.breaks.empty());
  EXPECT_TRUE(core::TellAuditFailures("zor"));
}

TEST_F(AuditEvents, ALogThatCannotBeWrittenLosesNoBlankAndChangesNoScreen) {
  std::vector<std::string> ids;
  const std::vector<std::string> logged = Session(ids);
  ASSERT_EQ(LoggedEvents().size(), 7U);
  ASSERT_GT(logged.size(), 20U) << "the screens of every step";
  ASSERT_TRUE(core::TellAuditFailures("zor"));

  std::filesystem::remove(core::kAuditLogName);
  std::filesystem::create_directory(core::kAuditLogName);
  WriteEmptyLuscher();
  EXPECT_EQ(Session(ids), logged);
  EXPECT_EQ(ids.size(), 2U);
  EXPECT_TRUE(StoredIds().empty());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(core::TellAuditFailures("zor"));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("zor: "), std::string::npos) << told;
  EXPECT_NE(told.find(": 7 ("), std::string::npos) << told;
}

TEST_F(AuditEvents, TheBlanksALogCannotTakeAreStoredAllTheSame) {
  std::filesystem::create_directory(core::kAuditLogName);
  Start(AddScript("Boris"));
  EXPECT_TRUE(zor::AddBlank(zor::TestKind::kLuscher, false));
  EXPECT_EQ(StoredIds().size(), 1U);
  EXPECT_FALSE(core::TellAuditFailures("zor"));
}

// A blank of another tool has no companion row: the log names it by its record.
TEST_F(AuditEvents, ABlankWithoutAnIdentityIsNamedByItsRecord) {
  Start(AddScript("Boris"));
  ASSERT_TRUE(zor::AddBlank(zor::TestKind::kLuscher, false));
  Start(AddScript("Anna"));
  ASSERT_TRUE(zor::AddBlank(zor::TestKind::kLuscher, false));
  std::filesystem::remove(core::CompanionBlanksPath("lustest.dbf"));
  std::filesystem::remove(core::kAuditLogName);
  Start(headless::Script().Keys({kDown, kEnter, Ascii('+'), kEsc}));
  EXPECT_TRUE(zor::DeleteBlanks(zor::TestKind::kLuscher));
  EXPECT_EQ(LoggedEvents(), (std::vector<Event>{Zor("blank-deleted", "lustest.dbf#2")}));
}

// Each blank of a Leary group is analysed and printed, here by its record.
TEST_F(AuditEvents, EachBlankOfALearyGroupIsLogged) {
  testsupport::WriteFile("lyrtest.dbf", zor::MakeEmptyDbf(zor::kLearyFields, 2026, 12, 13));
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen("lyrtest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLeary).layout,
                         zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  for (const char* rater : {"Ким Олег", "Ли Вера", "Юн Ира"}) {
    zor::LearyBlank blank;
    blank.ratingKind = '0';
    std::strcpy(blank.raterName, pc::ToCp866(rater).c_str());
    std::strcpy(blank.ratedName, pc::ToCp866("Ким Анна").c_str());
    std::strcpy(blank.birthDate, "05.03.91");
    blank.sex = 'w';
    std::memset(blank.answers, '-', zor::kLearyStatements);
    std::string record(zor::leary_record::kSize, ' ');
    zor::BlankToRecord(blank, record.data());
    ASSERT_EQ(zor::DbfAppendRecord(table, record.data()), 0);
  }
  zor::DbfClose(table);
  // The first and the last marked and analysed, their report written to its file.
  Run(headless::Script().Keys(
          {kIns, kDown, kDown, kIns, kEnter, Ascii('+'), Ascii('2'), kEsc, kEsc, kEsc}),
      [] { return zor::AnalyseBlanks(zor::TestKind::kLeary); });
  EXPECT_TRUE(std::filesystem::exists("lyrprn.txt"));
  const auto leary = [](const char* event, const char* blank) {
    return Event{"zor", event, "lyrtest.dbf", blank};
  };
  EXPECT_EQ(LoggedEvents(),
            (std::vector<Event>{
                leary("blank-analysed", "lyrtest.dbf#1"), leary("blank-analysed", "lyrtest.dbf#3"),
                leary("blank-printed", "lyrtest.dbf#1"), leary("blank-printed", "lyrtest.dbf#3")}));
}

// An append that fails leaves the run's journal and no event; the next start finishes the store
// and logs it under the identity the journal kept.
TEST_F(AuditEvents, AStoreFinishedByTheNextStartIsLoggedThenAndNotBefore) {
  zor::StoreOps ops = zor::RealStoreOps();
  ops.append = [](zor::DbfTable&, const void*) { return 1; };
  zor::SetStoreOps(&ops);
  headless::Script s = AddScript("Boris");
  s.Key(kEnter);  // the failure told; the journal keeps the blank

  Start(s);
  EXPECT_FALSE(zor::AddBlank(zor::TestKind::kLuscher, false));
  zor::SetStoreOps(nullptr);
  EXPECT_TRUE(StoredIds().empty());
  EXPECT_FALSE(std::filesystem::exists(core::kAuditLogName));

  std::vector<zor::FoundJournal> found = zor::TakeInterruptedJournals();
  ASSERT_EQ(found.size(), 1U);
  const std::string id = found[0].run.companion.id;
  Start(headless::Script().Key(kEnter));
  zor::FinishInterruptedStore(found[0]);
  EXPECT_EQ(StoredIds(), std::vector<std::string>{id});
  EXPECT_EQ(LoggedEvents(), (std::vector<Event>{Zor("blank-added", id)}));
}

}  // namespace
