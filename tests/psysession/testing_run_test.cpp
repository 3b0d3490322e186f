/*
 * Drives the testing of respondents from scripted keys on a headless screen, then checks what was
 * shown and what was stored. A test seeds two respondents, writes a batteries file, plays keys
 * through the choice of respondent and battery, and searches the kept screens for texts. Rows in
 * the sittings table, tied to a respondent by identity, tell whether a sitting really took place.
 * A key script must match the windows that appear, so a window added or dropped shifts all the
 * keys after it. The last test needs no screen and checks the lock's file name alone.
 */
#include "psysession/testing_run.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/records/companions.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/sitting_table.h"
#include "psysession/register_list.h"
#include "psysession/session_menu.h"
#include "psysession/sitting/respondent_lock.h"
#include "session_fixture.h"
#include "tests/psysession/respondent_holder.h"
#include "tests/support/files.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using sessiontest::Seen;

// One battery with one test, so a finished sitting adds exactly one row for its respondent.
constexpr char kKmtOnly[] = "[Общение]\nkmt\n";
constexpr char kOneFaulty[] = "[Плохая]\nКеттелл\n[Общение]\nkmt\n";

// kmt in a sitting: the pause, the instruction, the start, the answers, the end.
void KmtSitting(headless::Script& s) {
  s.Keys({kEnter, kEnter, kEnter});
  // Sixteen answers, each a letter confirmed by Enter. The card test expects 17 points of 32 from
  // exactly this sequence, so changing a letter can change that total.
  for (char c : std::string_view("ynsynsynsynsynsy")) s.Text(std::string(1, c)).Key(kEnter);
  s.Key(kEnter);
}

class Testing : public sessiontest::SessionScreen {
 protected:
  // The order matters to the key scripts: Enter alone takes Иванов, while Down and Enter take
  // Петров.
  void SetUp() override {
    Seed({sessiontest::Person("Иванов", "Пётр", "20100101"),
          sessiontest::Person("Петров", "Иван", "20100202")});
  }
  static std::string IdOf(std::string_view surname) {
    // Stored surnames are in CP866 and the tests' literals in UTF-8, so the surname is converted
    // before comparing. An unknown surname gives an empty identity.
    for (const core::Respondent& r : Stored().respondents) {
      if (pc::ToUtf8(r.surname) == surname) return r.id;
    }
    return {};
  }
  static std::size_t SittingRowsOf(const std::string& id) {
    return core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kRespondent, id,
                                 nullptr)
        .rows.size();
  }
};

// From the main menu: the respondent typed for and chosen, the battery, a sitting to its end;
// the result is tied to that respondent and the lock is free again.
TEST_F(Testing, TheMenuLeadsThroughTheChoicesToASitting) {
  testsupport::WriteFile(core::kBatteriesFileName, kKmtOnly);
  headless::Script keys;
  // Down and Enter open testing from the menu, "пет" finds Петров, and the last two Enters take
  // the respondent and the only battery.
  keys.Keys({kDown, kEnter}).Text("пет").Keys({kEnter, kEnter});
  KmtSitting(keys);
  keys.Keys({kEsc, Ascii('+')});
  headless::Install(keys);
  // The whole program runs here instead of the fixture's Run, so the test itself empties the kept
  // screens and sets the handler that collects them for Seen.
  sessiontest::Screens().clear();
  pc::SetTickHandler(sessiontest::KeepScreen);
  EXPECT_EQ(headless::Run([] { psysession::PsySessionMain(); }), 0);
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  EXPECT_TRUE(Seen("──>Тестирование испытуемого: выбор испытуемого и батареи тестов."));
  EXPECT_TRUE(Seen(" Выбор испытуемого для тестирования "));
  EXPECT_TRUE(Seen("Батарея тестов"));
  EXPECT_TRUE(Seen("Тестирование завершено"));
  EXPECT_EQ(SittingRowsOf(IdOf("Петров")), 1u);
  EXPECT_EQ(SittingRowsOf(IdOf("Иванов")), 0u);
  EXPECT_EQ(testsupport::ReadFile(kmt::kResultsFileName).empty(), false);
  sitting::RespondentLock lock;
  EXPECT_EQ(sitting::LockRespondent(IdOf("Петров"), lock), sitting::RespondentLockResult::kHeld);
  sitting::ReleaseRespondent(lock);
}

// A faulty battery is named by its line and not offered; the same faults are told once.
TEST_F(Testing, FaultyBatteriesAreToldOnceAndNotOffered) {
  testsupport::WriteFile(core::kBatteriesFileName, kOneFaulty);
  // The same TestingRun goes through all three calls, because the test is about what a later call
  // still tells after an earlier one.
  psysession::TestingRun run;
  Run(headless::Script().Keys({kEnter, kEnter, kEsc}), [&run] { psysession::RunTesting(run); });
  EXPECT_TRUE(Seen(" Ошибки в батареях тестов "));
  EXPECT_TRUE(Seen("[Плохая] строка 2"));
  const std::vector<std::string> pick = sessiontest::LastScreenWith("Батарея тестов");
  ASSERT_FALSE(pick.empty());
  // Finding the good battery as well shows that the list was really drawn; the absence of the
  // faulty one alone would prove little. The leading space matches a name in the list but not
  // "[Плохая]" in the fault window.
  bool offered = false;
  for (const std::string& row : pick) {
    EXPECT_EQ(row.find(" Плохая"), std::string::npos) << row;
    offered = offered || row.find(" Общение") != std::string::npos;
  }
  EXPECT_TRUE(offered);

  // One Enter fewer than before: no fault window comes between the respondent and the battery
  // list.
  Run(headless::Script().Keys({kEnter, kEsc}), [&run] { psysession::RunTesting(run); });
  EXPECT_FALSE(Seen(" Ошибки в батареях тестов "));
  EXPECT_TRUE(Seen("Батарея тестов"));

  testsupport::WriteFile(core::kBatteriesFileName, std::string(kOneFaulty) + "[Ещё]\nлири + я\n");
  Run(headless::Script().Keys({kEnter, kEnter, kEsc}), [&run] { psysession::RunTesting(run); });
  EXPECT_TRUE(Seen("[Ещё] строка 6"));
  EXPECT_EQ(SittingRowsOf(IdOf("Иванов")), 0u);
}

// Both ways to have nothing to offer are tried: no file at all, and a file whose only battery is
// empty. Each must end in a message.
TEST_F(Testing, WithoutABatteryToGiveNoSittingBegins) {
  struct Case {
    const char* file;  // nullptr: none
    const char* told;
  };
  for (const Case c : {Case{nullptr, "нет файла батарей тестов batteries.txt"},
                       Case{"[Пустая]\n", "нет ни одной исправной батареи"}}) {
    std::remove(core::kBatteriesFileName);
    if (c.file != nullptr) testsupport::WriteFile(core::kBatteriesFileName, c.file);
    // The empty battery counts as a fault, so its window needs one more Enter: three keys in that
    // case, two when the file is absent.
    const int faultScreen = c.file != nullptr ? 1 : 0;
    headless::Script keys;
    keys.Key(kEnter);
    for (int i = 0; i < faultScreen; ++i) keys.Key(kEnter);
    psysession::TestingRun run;
    Run(keys.Key(kEnter), [&run] { psysession::RunTesting(run); });
    EXPECT_TRUE(Seen(c.told)) << c.told;
    EXPECT_FALSE(Seen("Тестирование завершено"));
  }
}

// Another process holds the respondent: this station is told which station, and may test the
// others; once the holder is killed the respondent is free.
TEST_F(Testing, ARespondentHeldByAnotherStationIsTold) {
  testsupport::WriteFile(core::kBatteriesFileName, kKmtOnly);
  const std::string id = IdOf("Иванов");
  sessiontest::RespondentHolder holder(id);
  ASSERT_TRUE(holder.held);

  psysession::TestingRun run;
  Run(headless::Script().Keys({kEnter, kEnter}), [&run] { psysession::RunTesting(run); });
  EXPECT_TRUE(Seen("Этого испытуемого сейчас тестируют на другой станции."));
  // The holder is another process on this same machine, so the station named is this one's own.
  EXPECT_TRUE(Seen("Станция: " + pc::ToUtf8(core::StationName())));
  EXPECT_FALSE(Seen("Батарея тестов"));

  headless::Script other;
  other.Keys({kDown, kEnter, kEnter});
  KmtSitting(other);
  Run(other, [&run] { psysession::RunTesting(run); });
  EXPECT_EQ(SittingRowsOf(IdOf("Петров")), 1u);

  holder.Kill();
  sitting::RespondentLock lock;
  EXPECT_EQ(sitting::LockRespondent(id, lock), sitting::RespondentLockResult::kHeld);
  sitting::ReleaseRespondent(lock);
}

// The card lists the test taken with its date and figures; a result its database no longer
// holds is said to be missing, and a respondent without tests is told so.
TEST_F(Testing, TheCardListsTheTestsTaken) {
  testsupport::WriteFile(core::kBatteriesFileName, kKmtOnly);
  headless::Script keys;
  keys.Keys({kDown, kEnter});
  KmtSitting(keys);
  psysession::TestingRun run;
  Run(keys, [&run] { psysession::RunTesting(run); });
  ASSERT_EQ(SittingRowsOf(IdOf("Петров")), 1u);

  // The expected date comes from the stored row, not from the clock now, so a run across midnight
  // still compares the same day.
  const std::time_t stored = static_cast<std::time_t>(
      core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kRespondent, IdOf("Петров"),
                            nullptr)
          .rows.front()
          .stored);
  char day[16];
  std::strftime(day, sizeof day, "%d.%m.%Y", std::localtime(&stored));
  const std::string taken = std::string(day) + "  Тест на коммуникабельность    ";
  struct Case {
    const char* name;
    std::string line;
  };
  // The third case deletes the results file, so it has to come last; the first still needs the
  // result for its points. The kept content is written back at the end.
  const std::string kept = testsupport::ReadFile(kmt::kResultsFileName);
  for (const Case& c :
       {Case{"пет", taken + "17 баллов из 32"}, Case{"ив", "Пройденных тестов нет."},
        Case{"пет", taken + "результат не найден"}}) {
    if (c.line.ends_with("не найден")) std::remove(kmt::kResultsFileName);
    Run(headless::Script().Text(c.name).Keys({kEnter, kEsc, kEsc, kEsc}),
        [] { psysession::RunRegister(); });
    EXPECT_TRUE(Seen("Пройденные тесты:"));
    std::string card;
    // The card's rows are joined only to explain a failed check.
    for (const std::string& row : sessiontest::LastScreenWith("Пройденные")) card += row + "\n";
    EXPECT_TRUE(Seen(c.line)) << c.line << "\n" << card;
  }
  testsupport::WriteFile(kmt::kResultsFileName, kept);
}

TEST(RespondentLockName, TakesOnlyAnIdentifiersText) {
  EXPECT_EQ(sitting::RespondentLockName("6b7c8d9e-0f1a-4b2c-9d3e-4f5a6b7c8d9e"),
            "sitting-6b7c8d9e-0f1a-4b2c-9d3e-4f5a6b7c8d9e.lock");
  // The first is one character short, and the third has the right length but a slash in place of a
  // hyphen. The text becomes part of a file name, where a slash would lead into another folder.
  for (std::string_view bad :
       {"6b7c8d9e-0f1a-4b2c-9d3e-4f5a6b7c8d9", "../../../../tmp/x/abcdefghijklmn",
        "6b7c8d9e-0f1a-4b2c-9d3e/4f5a6b7c8d9e", ""}) {
    EXPECT_EQ(sitting::RespondentLockName(bad), "") << bad;
  }
}

}  // namespace
