/*
 * Searches a fixed list of respondents by surname prefix and group, and collects the groups to
 * choose from. IndexRespondents puts the entries in list order once; the search then returns
 * positions in the original vector, which Names turns into readable text. An index therefore
 * belongs to the very vector it was built from, here kEntries.
 */
#include "core/records/respondent_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/cp866.h"

namespace {

using core::Respondent;

// Takes its names and group in CP866, as the register holds them.
Respondent Entry(std::string_view surname, std::string_view name, std::string_view patronymic,
                 std::string birth, std::string_view group) {
  Respondent r;
  r.surname = surname;
  r.name = name;
  r.patronymic = patronymic;
  r.birth = std::move(birth);
  r.group = group;
  r.id = pc::ToUtf8(r.surname + r.name + r.patronymic) + r.birth;  // one per entry
  return r;
}

// Deliberately out of list order, with ё and е, capitals and small letters mixed. In list order ё
// sorts as е, so Ежов, Елисеев, the four Ёлкин and Ель follow one another. Equal surnames go by
// first name, then patronymic, then birth.
const std::vector<Respondent> kEntries = {
    Entry("Елисеев"_cp, "Пётр"_cp, ""_cp, "20100101", "7А"_cp),
    Entry("ёлкин"_cp, "Юрий"_cp, ""_cp, "20091111", "7а"_cp),
    Entry("Ёлкин"_cp, "Юрий"_cp, ""_cp, "20080101", "7Б"_cp),
    Entry("Ёлкин"_cp, "Андрей"_cp, "Ильич"_cp, "20100505", "7Б"_cp),
    Entry("Ёлкин"_cp, "Андрей"_cp, "Васильевич"_cp, "20100505", ""_cp),
    Entry("Ель"_cp, "Ян"_cp, ""_cp, "20100101", "7А"_cp),
    Entry("Ежов"_cp, "Ян"_cp, ""_cp, "20100101", "7А"_cp),
    Entry("Жуков"_cp, "Ян"_cp, ""_cp, "20100101", "7А"_cp),
    Entry("Smith"_cp, "John"_cp, ""_cp, "20100101", "7б"_cp),
};

// The UTF-8 surname, first name and patronymic of each position found.
std::vector<std::string> Names(const std::vector<std::uint32_t>& found) {
  std::vector<std::string> names;
  for (std::uint32_t n : found) {
    const Respondent& r = kEntries[n];
    names.push_back(
        pc::ToUtf8(r.surname + " " + r.name + (r.patronymic.empty() ? "" : " ") + r.patronymic) +
        " " + r.birth.substr(0, 4));
  }
  return names;
}

TEST(RespondentSearch, APrefixFindsTheSurnamesThatBeginWithItInListOrder) {
  const core::RespondentIndex index = core::IndexRespondents(kEntries);
  struct Case {
    std::string_view prefix;
    std::optional<std::string_view> group;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> yolkins = {"Ёлкин Андрей Васильевич 2010",
                                            "Ёлкин Андрей Ильич 2010", "Ёлкин Юрий 2008",
                                            "ёлкин Юрий 2009"};
  // The prefix ignores letter case and takes ё for е, so "ЁЛ" also finds Елисеев and Ель. The
  // group ignores case too but must match whole: "7" finds no one in 7А. Without a group the Ёлкин
  // whose group is blank is found, with one he is not.
  const Case cases[] = {
      {"ЁЛ"_cp,
       std::nullopt,
       {"Елисеев Пётр 2010", yolkins[0], yolkins[1], yolkins[2], yolkins[3], "Ель Ян 2010"}},
      {"елк"_cp, std::nullopt, yolkins},
      {"Ёлкин"_cp, "7Б"_cp, {yolkins[1], yolkins[2]}},
      {"Ёлкин"_cp, "7б"_cp, {yolkins[1], yolkins[2]}},
      {"ёлкин"_cp, "7А"_cp, {yolkins[3]}},
      {"ёлкинa"_cp, std::nullopt, {}},
      {"Е"_cp, "7А"_cp, {"Ежов Ян 2010", "Елисеев Пётр 2010", "ёлкин Юрий 2009", "Ель Ян 2010"}},
      {"s"_cp, std::nullopt, {"Smith John 2010"}},
      {"Я"_cp, std::nullopt, {}},
      {""_cp, "7"_cp, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(core::SearchRespondents(index, c.prefix, c.group)), c.expected)
        << pc::ToUtf8(c.prefix);
  }
  // Nothing typed: the whole list, Latin before Cyrillic.
  const std::vector<std::string> all = Names(core::SearchRespondents(index, "", std::nullopt));
  // Guards front() and back(), which must not be called on an empty vector.
  ASSERT_EQ(all.size(), kEntries.size());
  EXPECT_EQ(all.front(), "Smith John 2010");
  EXPECT_EQ(all.back(), "Жуков Ян 2010");
}

TEST(RespondentSearch, TheGroupsToChooseFromEachOnceAndNoBlankOne) {
  const core::RespondentIndex index = core::IndexRespondents(kEntries);
  // Groups that differ in letter case count as one. The result has an order of its own: Smith
  // comes first in the list, yet his "7б" stands after "7А".
  const std::vector<std::string> groups = core::GroupsOf(kEntries, index);
  std::vector<std::string> utf8;
  utf8.reserve(groups.size());
  for (const std::string& g : groups) utf8.push_back(pc::ToUtf8(g));
  // Each spelled as its first entry in list order: Ежов's "7А", Smith's "7б".
  EXPECT_EQ(utf8, (std::vector<std::string>{"7А", "7б"}));
}

}  // namespace
