/*
 * Drives the respondent list with scripted keys and checks the screens it drew. Each test starts
 * from the same four people, plays one key script per run through RunList, then reads the kept
 * screens back as rows of text, where Names picks the surnames and names out of the list area. A
 * script has to end with the Esc that leaves the list, because the base fixture expects every key
 * to be used up when the run returns.
 */
#include "psysession/register_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

using core::Sex;
using pc::key::Ascii;
using pc::key::kBackspace;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using sessiontest::LastScreenWith;
using sessiontest::Person;
using sessiontest::Seen;

class RegisterList : public sessiontest::SessionScreen {
 protected:
  void SetUp() override {
    // Seeded out of list order, with two spellings of one surname and of one group, a surname in Ё
    // and one person without a group, so that sorting, search and group choice each have something
    // to get wrong.
    Seed({Person("Петров", "Олег", "20100412", Sex::kMale, "7Б"),
          Person("Иванов", "Пётр", "20100101", Sex::kMale, "7А"),
          Person("Ёлкина", "Анна", "20100305", Sex::kFemale),
          Person("иванов", "Андрей", "20091120", Sex::kMale, "7б")});
  }
  static void RunList(const headless::Script& script) {
    Run(script, [] { psysession::RunRegister(); });
  }
  // The names at the start of the list rows of a screen.
  static std::vector<std::string> Names(const std::vector<std::string>& rows, std::size_t count) {
    // List rows start at screen row 2. A screen with too few rows gives fewer names, so the
    // comparison fails instead of reading past the end.
    std::vector<std::string> names;
    const std::string frame = "║";
    for (std::size_t i = 0; i < count && 2 + i < rows.size(); ++i) {
      const std::string row = rows[2 + i].substr(frame.size());
      // A name ends at the first double space, so the single space between surname and name stays
      // in it. On a blank row the first non-space is the closing frame, which is returned as "".
      const std::size_t from = row.find_first_not_of(' ');
      const std::string name = row.substr(from, row.find("  ", from) - from);
      names.push_back(name.starts_with(frame) ? "" : name);
    }
    return names;
  }
};

TEST_F(RegisterList, ShowsEveryRespondentInListOrder) {
  RunList(headless::Script().Key(kEsc));
  const std::vector<std::string> rows = LastScreenWith("Испытуемые");
  ASSERT_FALSE(rows.empty());
  // Ё sorts as Е, and case does not count: both Ivanovs stand together, ordered by name. The
  // fifth, empty name shows that the list ends there.
  EXPECT_EQ(Names(rows, 5), (std::vector<std::string>{"Ёлкина Анна", "иванов Андрей", "Иванов Пётр",
                                                      "Петров Олег", ""}));
  EXPECT_NE(rows[2].find("05.03.2010  Ж"), std::string::npos) << rows[2];
  EXPECT_NE(rows[5].find("12.04.2010  М   7Б"), std::string::npos) << rows[5];
  EXPECT_NE(rows[21].find("Всего: 4"), std::string::npos) << rows[21];
}

TEST_F(RegisterList, FindsBySurnameAsTyped) {
  struct Case {
    const char* typed;
    const char* shownTyped;  // as the status line shows the search
    std::vector<std::string> names;
    bool chirp;
    int escapes;  // one to clear the search, one to leave
  };
  // A letter that would leave nobody is refused with a tone: "пх" stays at "п", so two Escs are
  // needed, while "я" leaves the search empty and the first Esc already leaves the list.
  const Case cases[] = {
      {"ива", "Поиск: ива_", {"иванов Андрей", "Иванов Пётр"}, false, 2},
      {"ИВАНОВ", "Поиск: ИВАНОВ_", {"иванов Андрей", "Иванов Пётр"}, false, 2},
      {"ел", "Поиск: ел_", {"Ёлкина Анна"}, false, 2},
      {"Ёл", "Поиск: Ёл_", {"Ёлкина Анна"}, false, 2},
      {"пх", "Поиск: п_", {"Петров Олег"}, true, 2},
      {"я", "Поиск: _", {"Ёлкина Анна", "иванов Андрей", "Иванов Пётр", "Петров Олег"}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    headless::Script script;
    script.Text(c.typed);
    for (int i = 0; i < c.escapes; ++i) {
      script.Key(kEsc);
    }
    RunList(script);
    const std::vector<std::string> rows = LastScreenWith(c.shownTyped);
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> names = c.names;
    // The extra blank row catches a list that shows more people than expected.
    names.emplace_back();
    EXPECT_EQ(Names(rows, names.size()), names);
    EXPECT_EQ(headless::Tones().empty(), !c.chirp);
  }
}

TEST_F(RegisterList, BackspaceTakesALetterOffAndEscClearsTheSearch) {
  RunList(headless::Script().Text("ив").Key(kBackspace).Key(kEsc).Key(Ascii('x')).Key(kEsc));
  EXPECT_TRUE(Seen("Поиск: ив_"));
  EXPECT_EQ(Names(LastScreenWith("Поиск: и_"), 2),
            (std::vector<std::string>{"иванов Андрей", "Иванов Пётр"}));
  // After the clearing Esc and the refused x the search is empty again, and the list must still
  // have people in it.
  EXPECT_NE(Names(LastScreenWith("Поиск: _"), 1).front(), "");
  EXPECT_FALSE(headless::Tones().empty());  // the x that finds nobody
}

TEST_F(RegisterList, LimitsTheListToOneGroup) {
  struct Case {
    std::initializer_list<pc::KeyCode> pick;
    const char* group;
    std::vector<std::string> names;
  };
  // "7Б" and "7б" count as one group, so the second entry gives two people. The third case first
  // limits the list, then uses Home to reach the entry for all groups, which also brings back
  // Ёлкина, who has no group.
  const Case cases[] = {
      {{kDown, kEnter}, "Группа: 7А", {"Иванов Пётр"}},
      {{kDown, kDown, kEnter}, "Группа: 7б", {"иванов Андрей", "Петров Олег"}},
      {{kDown, kEnter, pc::key::F(3), pc::key::kHome, kEnter},
       "Группа: все",
       {"Ёлкина Анна", "иванов Андрей", "Иванов Пётр", "Петров Олег"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    RunList(headless::Script().Key(pc::key::F(3)).Keys(c.pick).Key(kEsc));
    EXPECT_TRUE(Seen("Все группы"));
    const std::vector<std::string> rows = LastScreenWith(c.group);
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> names = c.names;
    names.emplace_back();
    EXPECT_EQ(Names(rows, names.size()), names);
    EXPECT_NE(rows[21].find("Всего: " + std::to_string(c.names.size())), std::string::npos);
  }
}

TEST_F(RegisterList, SearchesWithinTheGroup) {
  RunList(headless::Script()
              .Key(pc::key::F(3))
              .Keys({kDown, kDown, kEnter})
              .Text("ив")
              .Keys({kEsc, kEsc}));
  // Иванов Пётр matches the letters too but is in 7А, so only one name may remain.
  EXPECT_EQ(Names(LastScreenWith("Поиск: ив_"), 2),
            (std::vector<std::string>{"иванов Андрей", ""}));
}

TEST_F(RegisterList, CardShowsTheRegisterData) {
  // Enter opens the card of the first row; one Esc closes it, the next leaves the list.
  RunList(headless::Script().Key(kEnter).Key(kEsc).Key(kEsc));
  const std::vector<std::string> rows = LastScreenWith("Карточка испытуемого");
  ASSERT_FALSE(rows.empty());
  const std::string text = [&] {
    std::string all;
    for (const std::string& r : rows) all += r + "\n";
    return all;
  }();
  EXPECT_NE(text.find("Фамилия         Ёлкина"), std::string::npos) << text;
  EXPECT_NE(text.find("Дата рождения   05.03.2010"), std::string::npos) << text;
  EXPECT_NE(text.find("Пол             женский"), std::string::npos) << text;
  // The register keeps the seeding order, so Ёлкина, first on the screen, is at index 2 here.
  EXPECT_NE(text.find("Код             " + Stored().respondents[2].id), std::string::npos) << text;
}

}  // namespace
