/*
 * Checks how text turns into the fixed-width fields of a dBase record and back, along with the
 * helpers that strip blanks and pick the Russian noun form for a count. Tests that turn a
 * two-digit year into a full one install a headless clock first, because the century is chosen by
 * it. Fields are compared by explicit length, since they carry no terminator.
 */
#include "core/text/fields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"

namespace {

struct DateCase {
  std::int64_t clock;  // calendar seconds of "today"
  const char* text;
  const char* field;
};

constexpr std::int64_t k2026 = 1797163200;  // 2026-12-13
constexpr std::int64_t k2031 = 1947153600;  // 2031-09-14

TEST(Dates, TextToFieldWithASlidingCentury) {
  // Years up to the clock's own two digits fall in the 2000s, later ones in the 1900s: in 2026 a
  // 26 gives 2026 and a 27 gives 1927. The day plays no part, so 31.12.26 stays in 2026 although
  // the clock stands at 13 December.
  const DateCase cases[] = {
      {k2026, "05.03.91", "19910305"}, {k2026, "05.03.05", "20050305"},
      {k2026, "31.12.26", "20261231"}, {k2026, "01.01.27", "19270101"},
      {k2026, "01.01.00", "20000101"}, {k2026, "17.08.99", "19990817"},
      {k2031, "01.01.31", "20310101"}, {k2031, "01.01.32", "19320101"},
      {k2026, "  .  .  ", "        "},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.text);
    headless::Install(headless::Script(), {.calendarStart = c.clock});
    char field[9] = "xxxxxxxx";
    zor::TextDateToDbf(c.text, field);
    EXPECT_EQ(std::string(field, 8), c.field);
    EXPECT_EQ(field[8], '\0') << "eight bytes only";
  }
}

TEST(Dates, FieldToText) {
  EXPECT_EQ(zor::DbfDateToText("19910305"), "05.03.91");
  EXPECT_EQ(zor::DbfDateToText("20050305"), "05.03.05");
  EXPECT_EQ(zor::DbfDateToText("        "), "  .  .  ");
}

TEST(Dates, RoundTrip) {
  headless::Install(headless::Script());
  for (const char* text : {"05.03.91", "29.02.24", "01.10.26"}) {
    // Exactly eight bytes leave no room for a terminator, so neither call may rely on one.
    char field[8];
    zor::TextDateToDbf(text, field);
    EXPECT_EQ(zor::DbfDateToText(field), text);
  }
}

TEST(Dates, RealStoredDates) {
  struct Case {
    const char* field;
    bool real;
  };
  const Case cases[] = {
      {"19991231", true},  {"20000229", true},  {"19000229", false}, {"20240229", true},
      {"20230229", false}, {"19991301", false}, {"19990100", false}, {"19990431", false},
      {"        ", false}, {"1999 231", false}, {"19990230", false}, {"00010101", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor::IsRealDbfDate(c.field), c.real) << c.field;
  }
}

TEST(Strings, RemoveBlanksAndTrimLeft) {
  char folder[] = "  C:\\ ZOR \\DB\\  ";
  zor::RemoveBlanks(folder);
  EXPECT_STREQ(folder, "C:\\ZOR\\DB\\");
  char blanks[] = "    ";
  zor::RemoveBlanks(blanks);
  EXPECT_STREQ(blanks, "");

  char name[] = "   Иванов И. ";
  zor::TrimLeft(name);
  EXPECT_STREQ(name, "Иванов И. ");
  char none[] = "abc";
  zor::TrimLeft(none);
  EXPECT_STREQ(none, "abc");
}

TEST(Strings, ACountTakesItsNounInTheRightForm) {
  struct Case {
    unsigned n;
    const char* form;
  };
  // Numbers ending in 11 to 14 take the last form whatever their final digit, so 111 differs from
  // 101 and 112 from 122.
  const Case cases[] = {
      {0, "бланков"},  {1, "бланк"},    {2, "бланка"},   {4, "бланка"},    {5, "бланков"},
      {11, "бланков"}, {12, "бланков"}, {14, "бланков"}, {20, "бланков"},  {21, "бланк"},
      {22, "бланка"},  {25, "бланков"}, {101, "бланк"},  {111, "бланков"}, {112, "бланков"},
      {122, "бланка"}, {1001, "бланк"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor::CountForm(c.n, "бланк", "бланка", "бланков"), c.form) << c.n;
  }
}

TEST(Strings, FieldsArePaddedWithoutTerminator) {
  char field[7];
  // The seventh byte is a guard: it must still be '#' after each call with a width of 6.
  std::memset(field, '#', sizeof field);
  zor::PadField(field, "abc", 6);
  EXPECT_EQ(std::string(field, 7), "abc   #");
  zor::PadField(field, "abcdefgh", 6);
  EXPECT_EQ(std::string(field, 7), "abcdef#");
  // The explicit length 5 carries the zero byte into the call; text after it is dropped and blanks
  // fill the rest.
  zor::PadField(field, std::string_view("ab\0cd", 5), 6);
  EXPECT_EQ(std::string(field, 7), "ab    #");
  EXPECT_EQ(zor::FieldToString("Петров   xyz"_cp.data(), 9), "Петров   "_cp);
}

}  // namespace
