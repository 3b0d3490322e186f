/*
 * Checks the title built from a CP866 name, a test key and a date, which must be plain ASCII fit
 * for a file name. A table covers the shape of the title, a second test its length limit, and a
 * third tries every byte value within a name.
 */
#include "core/text/job_title.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/base/cp866.h"

namespace {

struct Case {
  std::string name;  // UTF-8
  const char* test;
  const char* date;
  const char* title;
};

// The first word is kept whole and at most two more give initials, which may be two letters long,
// as Zh or Yu. Control characters part words as blanks do, while a slash or an apostrophe inside
// the surname becomes an underscore. So the name with the escape code reads as Иванов, [2J, Иван
// and Петрович, and gives Ivanov_2_I. A date that is not a real one is left out.
const Case kCases[] = {
    {"Иванов Иван Иванович", "yampolsky", "20270103", "Ivanov_I_I-yampolsky-2027-01-03"},
    {"  Кузнецов   Иван  ", "luscher", "20270103", "Kuznetsov_I-luscher-2027-01-03"},
    {"ПЕТРОВ ИВАН ПЕТРОВИЧ", "eysenck", "20261213", "Petrov_I_P-eysenck-2026-12-13"},
    {"Фёдорова Юлия Ёжиковна", "leary", "20260403", "Fedorova_Yu_E-leary-2026-04-03"},
    {"Щукина Жанна Оглы Кызы", "leary", "20260403", "Shchukina_Zh_O-leary-2026-04-03"},
    {"Римская-Корсакова Анна", "leary", "20260403", "Rimskaya-Korsakova_A-leary-2026-04-03"},
    {"\"Иванов\" 'Иван' `Ильич`", "leary", "20260403", "Ivanov_I_I-leary-2026-04-03"},
    {"Иванов/Петров ../Иван", "leary", "20260403", "Ivanov_Petrov_I-leary-2026-04-03"},
    {"../../etc/passwd", "leary", "20260403", "Etc_Passwd-leary-2026-04-03"},
    {".Иванов .Иван", "leary", "20260403", "Ivanov_I-leary-2026-04-03"},
    {"Иванов\x1b[2J\tИван\x07Петрович\r\n", "leary", "20260403", "Ivanov_2_I-leary-2026-04-03"},
    {"O'Brien John", "leary", "20260403", "O_Brien_J-leary-2026-04-03"},
    {"*** Иванов", "leary", "20260403", "Ivanov-leary-2026-04-03"},
    {"", "leary", "20260403", "leary-2026-04-03"},
    {"Иванов", "leary", "        ", "Ivanov-leary"},
    {"Иванов", "leary", "20261340", "Ivanov-leary"},
    {"Иванов", "leary", "2026040", "Ivanov-leary"},
    {std::string(40, '\0'), "kmt", "", "kmt"},
};

std::string Repeated(const char* utf8Letter, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += utf8Letter;
  return text;
}

TEST(JobTitle, NamesTheRespondentTheTestAndTheDateInAscii) {
  for (const Case& c : kCases) {
    EXPECT_EQ(zor::JobTitle(pc::ToCp866(c.name), c.test, c.date), c.title) << c.name;
  }
}

TEST(JobTitle, FortyLettersGiveASurnameOfFortyBytesAtMost) {
  EXPECT_EQ(zor::JobTitle(pc::ToCp866(Repeated("щ", 40)), "leary", ""),
            "Shch" + Repeated("shch", 9) + "-leary");
  // The last letter would need four bytes after 39, so it is dropped whole rather than cut to fit.
  EXPECT_EQ(zor::JobTitle(pc::ToCp866(Repeated("а", 39) + "щ"), "leary", ""),
            "A" + Repeated("a", 38) + "-leary");
  // The limit is on the surname alone; the initial still follows its 40 bytes.
  EXPECT_EQ(zor::JobTitle(pc::ToCp866(Repeated("Ё", 40) + " Ёж"), "leary", ""),
            "E" + Repeated("e", 39) + "_E-leary");
}

// Whatever byte a name holds, the title has only what a file name can hold, and no dot.
TEST(JobTitle, EveryByteOfANameGivesASafeTitle) {
  for (std::size_t c = 0; c < 256; ++c) {
    const char b = static_cast<char>(c);
    // The byte stands at the start of the name, inside the surname and at the start of the second
    // word, as each place is handled in its own way.
    const std::string name =
        b + std::string("Ив"_cp) + b + std::string("ан "_cp) + b + std::string("Петр"_cp);
    const std::string title = zor::JobTitle(name, "leary", "20260403");
    EXPECT_EQ(
        title.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
        std::string::npos)
        << "code " << c << ": " << title;
    EXPECT_NE(title.find("-leary-2026-04-03"), std::string::npos) << "code " << c;
  }
}

}  // namespace
