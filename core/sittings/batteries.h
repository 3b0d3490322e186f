// Batteries: named lists of tests given one after another in one sitting, defined by the
// psychologist in a UTF-8 text file of the working folder (data/README.md describes it):
//
//   # a comment runs from "#" to the end of the line
//   [Школьный класс]
//   тест Ямпольского
//   Лири + идеал
//   luscher
//
// A battery with a fault on any of its lines is not offered; the others are.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"

namespace core {

inline constexpr const char* kBatteriesFileName = "batteries.txt";
inline constexpr std::size_t kBatteryNameWidth = 40;

enum class SittingTest { kYampolsky, kLeary, kLuscher, kVt3, kKmt };

// How a test is named: its title on the screens, its latin key and the Russian names a battery
// file may give it besides, all CP866; a file's names are compared in any case, ё as е.
struct SittingTestName {
  SittingTest test;
  std::string_view title;
  std::string_view key;
  std::array<std::string_view, 2> russian;
};

inline constexpr std::array<SittingTestName, 5> kSittingTestNames = {{
    {SittingTest::kYampolsky,
     "Тест ЯМПОЛЬСКОГО"_cp,
     "yampolsky",
     {"тест Ямпольского"_cp, "Ямпольского"_cp}},
    {SittingTest::kLeary, "Тест ЛИРИ"_cp, "leary", {"тест Лири"_cp, "Лири"_cp}},
    {SittingTest::kLuscher, "Тест ЛЮШЕРА"_cp, "luscher", {"тест Люшера"_cp, "Люшера"_cp}},
    {SittingTest::kVt3, "Тест АЙЗЕНКА"_cp, "vt3", {"тест Айзенка"_cp, "Айзенка"_cp}},
    {SittingTest::kKmt,
     "Тест на коммуникабельность"_cp,
     "kmt",
     {"тест на коммуникабельность"_cp, "коммуникабельность"_cp}},
}};
// The option after "+" that has the Leary self-rating followed by the rating of the ideal.
inline constexpr std::array<std::string_view, 2> kIdealOption = {"ideal", "идеал"_cp};

constexpr bool InTestOrder() {
  for (std::size_t i = 0; i < kSittingTestNames.size(); ++i) {
    if (kSittingTestNames[i].test != static_cast<SittingTest>(i)) {
      return false;
    }
  }
  return true;
}
static_assert(InTestOrder());

const SittingTestName& NameOf(SittingTest test);

struct BatteryStep {
  SittingTest test = SittingTest::kYampolsky;
  bool idealSelf = false;  // Leary only: the ideal self is rated after the self-rating
  bool operator==(const BatteryStep&) const = default;
};

struct Battery {
  std::string name;  // CP866, at most kBatteryNameWidth characters
  std::vector<BatteryStep> steps;
  int line = 0;  // of its name, from 1
};

enum class BatteryFault {
  kBadCharacter,    // malformed UTF-8, a control character, or a character CP866 lacks
  kOutsideBattery,  // a test before the first name line
  kUnclosedName,    // "[" without "]"
  kTextAfterName,
  kEmptyName,
  kLongName,
  kRepeatedName,
  kUnknownTest,
  kUnknownOption,  // after "+", anything but the ideal
  kIdealNotLeary,
  kRepeatedTest,
  kNoTests,
};
inline constexpr std::size_t kBatteryFaults = 12;

// What is wrong on a line: the battery it belongs to (empty before the first name) and the
// text refused, both CP866.
struct BatteryError {
  int line = 0;  // from 1
  std::string battery;
  BatteryFault fault = BatteryFault::kUnknownTest;
  std::string text;
};

struct BatteryList {
  std::vector<Battery> batteries;  // in the file's order, those without a fault
  std::vector<BatteryError> errors;
};

// The batteries of a file's text.
BatteryList ParseBatteries(std::string_view utf8);

enum class BatteriesRead { kRead, kMissing, kUnreadable };
// The batteries of the file at `path`; `list` is empty unless it was read.
BatteriesRead ReadBatteries(const std::string& path, BatteryList& list);

// The reason of a fault, CP866, as the screens show it.
std::string_view BatteryFaultText(BatteryFault fault);
// One line of an error for the screens: "строка 7: неизвестный тест: "Кеттелл"".
std::string BatteryErrorLine(const BatteryError& error);

}  // namespace core
