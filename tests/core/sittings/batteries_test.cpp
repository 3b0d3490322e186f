/*
 * Checks the parser that turns a text of named batteries into ordered test steps and a list of
 * faults. The text comes in as UTF-8, while names and quoted text are kept in code page 866, so
 * the tests convert them back before comparing. A fault removes its battery from the result but
 * does not stop the parsing, so later batteries and faults are still found. ReadBatteries puts
 * file access in front of this and tells a missing, an unreadable and a read file apart.
 */
#include "core/sittings/batteries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using core::BatteryFault;
using core::BatteryStep;
using core::SittingTest;

std::string Utf8(std::string_view cp866) {
  return pc::ToUtf8(cp866);
}

// Every way a file may name a test, mixed with blanks, tabs, line ends and comments.
TEST(Batteries, TestsAreFoundByAnyOfTheirNames) {
  // The text begins with a UTF-8 byte order mark and mixes both kinds of line end; neither may
  // become part of a name or upset the line numbers.
  const core::BatteryList list = core::ParseBatteries(
      "\xEF\xBB\xBF# comment\r\n"
      "[  Класс  7Б ]   # trailing comment\r\n"
      "YAMPOLSKY\r\n"
      "  ТЕСТ   лири\t+  Идеал\n"
      "\n"
      "люшера\n"
      "тест айзенка\n"
      "Коммуникабельность\n"
      "[HR]\n"
      "leary+ideal\n"
      "Тест на коммуникабельность\n"
      "[Ёлка]\n"
      "тест ямпольского\n"
      "vt3\n"
      "kmt\n"
      "luscher\n"
      "тест Лири\n");
  ASSERT_TRUE(list.errors.empty()) << Utf8(core::BatteryErrorLine(list.errors.front()));
  ASSERT_EQ(list.batteries.size(), 3U);
  const core::Battery& school = list.batteries[0];
  // Blanks next to the brackets are cut, while the two inside the name stay.
  EXPECT_EQ(Utf8(school.name), "Класс  7Б");
  EXPECT_EQ(school.line, 2);
  // Steps keep the order of the file, and the flag is true only where the ideal option was given.
  EXPECT_EQ(school.steps, (std::vector<BatteryStep>{{SittingTest::kYampolsky, false},
                                                    {SittingTest::kLeary, true},
                                                    {SittingTest::kLuscher, false},
                                                    {SittingTest::kVt3, false},
                                                    {SittingTest::kKmt, false}}));
  EXPECT_EQ(list.batteries[1].steps,
            (std::vector<BatteryStep>{{SittingTest::kLeary, true}, {SittingTest::kKmt, false}}));
  // Blank lines and comment lines count too, so the number matches what a text editor shows.
  EXPECT_EQ(list.batteries[2].line, 12);
  EXPECT_EQ(list.batteries[2].steps, (std::vector<BatteryStep>{{SittingTest::kYampolsky, false},
                                                               {SittingTest::kVt3, false},
                                                               {SittingTest::kKmt, false},
                                                               {SittingTest::kLuscher, false},
                                                               {SittingTest::kLeary, false}}));
}

// Each fault is named on its line, in its battery; that battery is not offered, while the
// good one after it is.
TEST(Batteries, AFaultyBatteryIsNamedOnItsLineAndLeftOut) {
  struct Case {
    const char* file;  // the faulty part, followed by a good battery
    int line;
    const char* battery;
    BatteryFault fault;
    const char* text;
  };
  // Some rows pin down less obvious rules. The bare word "тест" may precede a test's name but
  // names nothing itself. The ideal option does not make Leary a different test, so a second entry
  // is a repeat. A name of 41 characters is too long. Names are the same regardless of case and of
  // ё or е, so "[ елка ]" repeats "[Ёлка]". A battery without tests is reported on the line of its
  // name.
  const Case cases[] = {
      {"[A]\nКеттелл\n", 2, "A", BatteryFault::kUnknownTest, "Кеттелл"},
      {"[A]\nлири\nтест\n", 3, "A", BatteryFault::kUnknownTest, "тест"},
      {"[A]\nлири + реальная\n", 2, "A", BatteryFault::kUnknownOption, "реальная"},
      {"[A]\nлири +\n", 2, "A", BatteryFault::kUnknownOption, ""},
      {"[A]\nkmt + ideal\n", 2, "A", BatteryFault::kIdealNotLeary, "kmt + ideal"},
      {"[A]\nleary\nЛири + идеал\n", 3, "A", BatteryFault::kRepeatedTest, "Лири + идеал"},
      {"kmt\n[A]\nkmt\n", 1, "", BatteryFault::kOutsideBattery, "kmt"},
      {"[A\nkmt\n", 1, "A", BatteryFault::kUnclosedName, "[A"},
      {"[A] kmt\nvt3\n", 1, "A", BatteryFault::kTextAfterName, "kmt"},
      {"[ ]\nkmt\n", 1, "", BatteryFault::kEmptyName, "[ ]"},
      {"[12345678901234567890123456789012345678901]\nkmt\n", 1,
       "12345678901234567890123456789012345678901", BatteryFault::kLongName,
       "12345678901234567890123456789012345678901"},
      {"[A]\nkmt\n[a]\nvt3\n", 3, "a", BatteryFault::kRepeatedName, "a"},
      {"[Ёлка]\nkmt\n[ елка ]\nvt3\n", 3, "елка", BatteryFault::kRepeatedName, "елка"},
      {"[A]\n# nothing yet\n", 1, "A", BatteryFault::kNoTests, "A"},
      {"[A]\nkmt\n\xFF\xFE\n", 3, "A", BatteryFault::kBadCharacter, "??"},
      {"[A]\nkmt «x»\n", 2, "A", BatteryFault::kBadCharacter, "kmt ?x?"},
      {"[A]\nkmt\x01\n", 2, "A", BatteryFault::kBadCharacter, "kmt"},
  };
  for (const Case& c : cases) {
    // Each faulty part ends with a line end, so the good battery's name starts on a line of its
    // own.
    const std::string file = std::string(c.file) + "[Good]\nvt3\n";
    const core::BatteryList list = core::ParseBatteries(file);
    // One mistake must give one error: the test under the unclosed "[A" is not reported as
    // standing outside a battery as well.
    ASSERT_EQ(list.errors.size(), 1U) << c.file;
    const core::BatteryError& e = list.errors.front();
    EXPECT_EQ(e.line, c.line) << c.file;
    EXPECT_EQ(Utf8(e.battery), c.battery) << c.file;
    EXPECT_EQ(e.fault, c.fault) << c.file;
    EXPECT_EQ(Utf8(e.text), c.text) << c.file;
    // Calling back() on an empty vector is undefined, so the test has to stop here if the good
    // battery was lost.
    ASSERT_FALSE(list.batteries.empty()) << c.file;
    EXPECT_EQ(Utf8(list.batteries.back().name), "Good") << c.file;
    for (const core::Battery& b : list.batteries) {
      // This comparison is exact, so the first "[A]" may stay in the list when the repeated "[a]"
      // is refused.
      EXPECT_NE(Utf8(b.name), c.battery) << c.file;
    }
  }
}

TEST(Batteries, EveryFaultOfABatteryIsNamed) {
  // The valid test between the two unknown ones neither ends the search for faults nor saves the
  // battery.
  const core::BatteryList list = core::ParseBatteries("[A]\nx\nkmt\ny\n");
  ASSERT_EQ(list.errors.size(), 2U);
  EXPECT_EQ(list.errors[0].line, 2);
  EXPECT_EQ(list.errors[1].line, 4);
  EXPECT_TRUE(list.batteries.empty());
  EXPECT_EQ(Utf8(core::BatteryErrorLine(list.errors[0])), "строка 2: \"x\" - неизвестный тест");
  // With no text to quote, the message follows the line number directly, without empty quotation
  // marks.
  EXPECT_EQ(Utf8(core::BatteryErrorLine({5, "A", BatteryFault::kUnknownOption, ""})),
            "строка 5: после + может стоять только идеал");
}

TEST(Batteries, EveryFaultHasItsText) {
  for (std::size_t f = 0; f < core::kBatteryFaults; ++f) {
    // The cast relies on the faults being numbered from 0 without gaps, with kBatteryFaults as
    // their count.
    EXPECT_FALSE(core::BatteryFaultText(static_cast<BatteryFault>(f)).empty()) << f;
  }
  EXPECT_EQ(core::NameOf(SittingTest::kVt3).key, "vt3");
}

TEST(Batteries, TheShippedFileHasItsThreeBatteriesWithoutAFault) {
  const std::string source = SITTINGS_TEST_DATA "/batteries.txt";
  core::BatteryList list;
  ASSERT_EQ(core::ReadBatteries(source, list), core::BatteriesRead::kRead);
  for (const core::BatteryError& e : list.errors) {
    ADD_FAILURE() << Utf8(core::BatteryErrorLine(e));
  }
  ASSERT_EQ(list.batteries.size(), 3U);
  // The school class takes every test, the Leary one with the ideal self.
  std::vector<BatteryStep> all;
  // Building the list from the name table also fixes the order: the first battery must name the
  // tests in the order of kSittingTestNames.
  all.reserve(core::kSittingTestNames.size());
  for (const core::SittingTestName& n : core::kSittingTestNames) {
    all.push_back({n.test, n.test == SittingTest::kLeary});
  }
  EXPECT_EQ(list.batteries[0].steps, all);
  // The staged copy must equal the source byte for byte. Two missing files cannot pass as equal,
  // since the source was read successfully above.
  EXPECT_EQ(testsupport::TryReadFile(SITTINGS_TEST_STAGE "/batteries.txt"),
            testsupport::TryReadFile(source));
}

TEST(Batteries, AMissingOrUnreadableFileIsTold) {
  testsupport::TempFolder dir;
  // The list starts with a battery in it, so the failed read has to empty it and not merely leave
  // it alone.
  core::BatteryList list = core::ParseBatteries("[A]\nkmt\n");
  EXPECT_EQ(core::ReadBatteries(dir.Prefix() + "none.txt", list), core::BatteriesRead::kMissing);
  EXPECT_TRUE(list.batteries.empty());
  // The path is the folder itself: it exists, so it is not missing, yet it cannot be read as a
  // file.
  EXPECT_EQ(core::ReadBatteries(dir.path.string(), list), core::BatteriesRead::kUnreadable);
  // The last line has no line end and must still be taken as a step.
  testsupport::WriteFile(dir.Prefix() + "b.txt", "[A]\nkmt");
  ASSERT_EQ(core::ReadBatteries(dir.Prefix() + "b.txt", list), core::BatteriesRead::kRead);
  ASSERT_EQ(list.batteries.size(), 1U);
  EXPECT_EQ(list.batteries[0].steps, (std::vector<BatteryStep>{{SittingTest::kKmt, false}}));
}

}  // namespace
