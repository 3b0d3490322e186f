/*
 * Changes the register through its list screen, by adding, correcting, deleting and importing from
 * CSV, and checks what is stored afterwards. A test builds a key script, runs the list with it,
 * then looks at the messages that appeared and at the respondents read back from the file. The
 * scripts depend on the order of the form's fields and on each message taking one key to close, so
 * a change to either shifts the keys that follow. A damaged register comes last: it may be viewed
 * but not changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "psysession/register_list.h"
#include "session_fixture.h"
#include "tests/support/files.h"

namespace {

using core::Sex;
using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kIns;
using sessiontest::Person;
using sessiontest::Seen;

class RegisterChanges : public sessiontest::SessionScreen {
 protected:
  static void RunList(const headless::Script& script) {
    Run(script, [] { psysession::RunRegister(); });
  }
  // Ins and the form filled: surname, name, no patronymic, the birth date's digits.
  static headless::Script& Fill(headless::Script& s, const char* surname, const char* name,
                                const char* birthDigits) {
    // Two Downs step over the patronymic, and the cursor is left in the birth date, from where
    // callers go on. The digits are day, month, year without dots: "05032010" is stored as
    // 20100305.
    return s.Key(kIns).Text(surname).Key(kDown).Text(name).Keys({kDown, kDown}).Text(birthDigits);
  }
};

TEST_F(RegisterChanges, AddsTheRespondentOfTheForm) {
  headless::Script s;
  // From the birth date: Down to the sex, Right for female, Down to the group, Down to the note.
  // Enter then finishes the form and '+' confirms.
  Fill(s, "Сидорова", "Мария", "05032010")
      .Keys({kDown, pc::key::kRight, kDown})
      .Text("7Б")
      .Key(kDown)
      .Text("новенькая")
      .Keys({kEnter, Ascii('+'), kEsc});
  RunList(s);
  EXPECT_TRUE(Seen("Новый испытуемый"));
  const core::Register reg = Stored();
  ASSERT_EQ(reg.respondents.size(), 1u);
  const core::Respondent& r = reg.respondents[0];
  EXPECT_EQ(pc::ToUtf8(r.surname), "Сидорова");
  EXPECT_EQ(pc::ToUtf8(r.name), "Мария");
  EXPECT_EQ(r.patronymic, "");
  EXPECT_EQ(r.birth, "20100305");
  EXPECT_EQ(r.sex, Sex::kFemale);
  EXPECT_EQ(pc::ToUtf8(r.group), "7Б");
  EXPECT_EQ(pc::ToUtf8(r.note), "новенькая");
  // A fixed day, so the check relies on the session running with a set date instead of the real
  // one.
  EXPECT_EQ(r.added, "20261213");
  EXPECT_NE(headless::ScreenText().find("Сидорова Мария"), std::string::npos);
}

TEST_F(RegisterChanges, TellsTheChecksOfTheFormAndAddsNothingLeft) {
  struct Case {
    const char* name;
    const char* birth;
    const char* message;
  };
  // The first case lacks only the name. Of the dates, 31.02 does not exist, 01.01.2030 lies after
  // the session's day in 2026, "0503" has no year and 1899 is too early.
  const Case cases[] = {
      {"", "05032010", "Заполните поле \"Имя\" !"},
      {"Мария", "31022010", "Неверная дата рождения (дд.мм.гггг) !"},
      {"Мария", "01012030", "Неверная дата рождения (дд.мм.гггг) !"},
      {"Мария", "0503", "Неверная дата рождения (дд.мм.гггг) !"},
      {"Мария", "01011899", "Неверная дата рождения (дд.мм.гггг) !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birth);
    headless::Script s;
    Fill(s, "Сидорова", c.name, c.birth).Keys({kEnter, kEnter, kEsc, Ascii('+'), kEsc});
    RunList(s);
    EXPECT_TRUE(Seen(c.message));
    EXPECT_TRUE(Stored().respondents.empty());
  }
}

TEST_F(RegisterChanges, TellsADuplicateBeforeAdding) {
  struct Case {
    char answer;
    std::size_t stored;
  };
  // '\r' stands for a bare Enter, which must count as a no: only '+' stores a second entry.
  for (const Case c : {Case{'+', 2}, Case{'-', 1}, Case{'\r', 1}}) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove(core::kRegisterFileName);
    Seed({Person("Иванов", "Пётр", "20100101", Sex::kMale, "7А")});
    headless::Script s;
    // Capitals, and "е" for "ё", must not hide the match, nor must the group left empty here while
    // the stored entry has 7А.
    Fill(s, "ИВАНОВ", "петр", "01012010").Keys({kEnter, Ascii('+')});
    s.Key(c.answer == '\r' ? kEnter : Ascii(c.answer)).Key(kEsc);
    RunList(s);
    EXPECT_TRUE(Seen("Такой испытуемый уже есть. Всё равно записать (+/-) ?"));
    EXPECT_TRUE(Seen("Иванов Пётр, 01.01.2010"));
    EXPECT_EQ(Stored().respondents.size(), c.stored);
  }
}

TEST_F(RegisterChanges, CorrectsUnderTheSameIdentifier) {
  Seed({Person("Иванов", "Пётр", "20100101", Sex::kMale, "7А")});
  const core::Respondent before = Stored().respondents.at(0);
  // The first typed letter replaces the old surname instead of adding to it. Four Downs pass name,
  // patronymic and birth date to reach the sex, where Right changes male to female.
  RunList(headless::Script()
              .Key(pc::key::F(4))
              .Text("Иваненко")
              .Keys({kDown, kDown, kDown, kDown, pc::key::kRight, kEnter, Ascii('+'), kEsc}));
  EXPECT_TRUE(Seen("Исправление данных испытуемого"));
  const core::Register reg = Stored();
  ASSERT_EQ(reg.respondents.size(), 1u);
  // Starting from the old record, the comparison also covers the identifier and the other fields,
  // which must stay as they were.
  core::Respondent expected = before;
  expected.surname = pc::ToCp866("Иваненко");
  expected.sex = Sex::kFemale;
  EXPECT_EQ(reg.respondents[0], expected);
}

TEST_F(RegisterChanges, CorrectsFromTheCard) {
  Seed({Person("Иванов", "Пётр", "20100101")});
  RunList(headless::Script()
              .Keys({kEnter, pc::key::F(4)})
              .Text("Сидоров")
              .Keys({kEnter, Ascii('+'), kEsc}));
  EXPECT_EQ(pc::ToUtf8(Stored().respondents.at(0).surname), "Сидоров");
}

TEST_F(RegisterChanges, DeletesAfterTheQuestion) {
  struct Case {
    pc::KeyCode answer;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {Ascii('+'), {"Петров"}},
      {Ascii('-'), {"Иванов", "Петров"}},
      {kEnter, {"Иванов", "Петров"}},
  };
  for (const Case& c : cases) {
    // Seeded afresh, since a case answered with '+' removes Иванов, on whom the cursor starts.
    std::filesystem::remove(core::kRegisterFileName);
    Seed({Person("Иванов", "Пётр", "20100101"), Person("Петров", "Олег", "20100412")});
    RunList(headless::Script().Keys({pc::key::kDel, c.answer, kEsc}));
    EXPECT_TRUE(Seen("Удалить испытуемого из регистра (+/-) ?"));
    EXPECT_TRUE(Seen("Иванов Пётр, 01.01.2010"));
    EXPECT_EQ(Surnames(Stored()), c.left);
  }
}

TEST_F(RegisterChanges, DeletingTheLastMatchDropsTheSearch) {
  Seed({Person("Иванов", "Пётр", "20100101"), Person("Петров", "Олег", "20100412")});
  // The search leaves Петров as the only match, so deleting him would leave an empty list. The
  // search must be dropped for Иванов to show again.
  RunList(headless::Script().Text("пе").Keys({pc::key::kDel, Ascii('+'), kEsc}));
  EXPECT_EQ(Surnames(Stored()), (std::vector<std::string>{"Иванов"}));
  EXPECT_NE(headless::ScreenText().find("Поиск: _"), std::string::npos);
  EXPECT_NE(headless::ScreenText().find("Иванов Пётр"), std::string::npos);
}

TEST_F(RegisterChanges, ImportReportsTheRefusedLinesAndAddsTheRest) {
  Seed({Person("Орлов", "Игорь", "20100201")});
  testsupport::WriteFile("class.csv",
                         "Фамилия;Имя;Отчество;Дата рождения;Пол;Класс\n"
                         "Ёлкина;Анна;Ивановна;05.03.2010;ж;7Б\n"
                         "Сидоров;Иван;;31.02.2010;м;7Б\n"
                         "Петров;Пётр;;2010-01-27;x;7Б\n"
                         "Кузнецов;Олег\n"
                         "Орлов;Игорь;;2010-02-01;М;7Б\n"
                         "Зайцев;Илья;;2010-02-01;М;7Б\n");
  // Esc closes the list of refused lines before the question can be answered.
  RunList(headless::Script()
              .Key(pc::key::F(5))
              .Text("class.csv")
              .Keys({kEnter, kEsc, Ascii('+'), kEnter, kEsc}));
  EXPECT_TRUE(Seen(" Отказано строк: 4 "));
  EXPECT_TRUE(Seen("Строка    3: неверная дата рождения"));
  EXPECT_TRUE(Seen("Строка    4: неизвестный пол"));
  EXPECT_TRUE(Seen("Строка    5: полей 2, а нужно 6"));
  EXPECT_TRUE(Seen("Строка    6: уже есть в регистре"));
  EXPECT_TRUE(Seen("Добавить в регистр испытуемых: 2 (+/-) ?"));
  EXPECT_TRUE(Seen("Добавлено испытуемых: 2"));
  EXPECT_EQ(Surnames(Stored()), (std::vector<std::string>{"Орлов", "Ёлкина", "Зайцев"}));
}

TEST_F(RegisterChanges, ImportAddsNothingRefused) {
  testsupport::WriteFile("class.csv", "Ёлкина;Анна;Ивановна;05.03.2010;ж;7Б\n");
  // With nothing refused no list appears, so '-' follows Enter at once. The file has no heading,
  // and its first line still counts as a person.
  RunList(headless::Script().Key(pc::key::F(5)).Text("class.csv").Keys({kEnter, Ascii('-'), kEsc}));
  EXPECT_FALSE(Seen("Отказано строк"));
  EXPECT_TRUE(Seen("Добавить в регистр испытуемых: 1 (+/-) ?"));
  EXPECT_TRUE(Stored().respondents.empty());
}

TEST_F(RegisterChanges, ImportNamesAFileThatCannotBeRead) {
  std::filesystem::create_directory("folder.csv");
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case c :
       {Case{"нет.csv", "Файл не найден:"}, Case{"folder.csv", "Это не обычный файл:"}}) {
    RunList(headless::Script().Key(pc::key::F(5)).Text(c.name).Keys({kEnter, kEnter, kEsc}));
    EXPECT_TRUE(Seen(c.message)) << c.name;
    EXPECT_TRUE(Seen(c.name)) << c.name;
  }
}

TEST_F(RegisterChanges, ADamagedRegisterIsShownAndNeverWritten) {
  Seed({Person("Иванов", "Пётр", "20100101"), Person("Петров", "Олег", "20100412")});
  std::string bytes = testsupport::ReadFile(core::kRegisterFileName);
  // One changed byte makes the table count as damaged while its records can still be shown.
  bytes[zor::kDbfCodePageByte] = '\x65';
  testsupport::WriteFile(core::kRegisterFileName, bytes);
  testsupport::WriteFile("class.csv", "Ёлкина;Анна;Ивановна;05.03.2010;ж;7Б\n");
  // Adding, correcting, deleting and importing are tried in turn on the same file. Bytes equal to
  // the damaged ones mean it was not repaired either.
  for (pc::KeyCode key : {kIns, pc::key::F(4), pc::key::kDel, pc::key::F(5)}) {
    RunList(headless::Script().Keys({key, kEnter, kEsc}));
    EXPECT_TRUE(Seen("Только просмотр: таблица в другой кодовой странице"));
    EXPECT_TRUE(Seen("Регистр повреждён, его можно только смотреть:"));
    EXPECT_TRUE(Seen("Иванов Пётр"));
    EXPECT_TRUE(Seen("Петров Олег"));
    EXPECT_EQ(testsupport::ReadFile(core::kRegisterFileName), bytes);
  }
}

}  // namespace
