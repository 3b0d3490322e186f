/*
 * Drives the personal data forms with scripted keys and checks the blank they fill in, the
 * messages they show and the date check behind them. Start installs a tick handler that collects
 * the message row in static state, so a message can be looked up after it has gone. The form
 * functions return false when the form was completed and true when it was abandoned. Keys reach
 * whichever field has the focus, so a script makes sense only with the order of the fields in
 * mind.
 */
#include "zor/admin/personal_data_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "zor/ui/screen.h"

namespace {

namespace key = pc::key;
using pc::key::Ascii;

// Everything the message row showed while the form waited, one entry per timer tick.
struct Seen {
  static inline int row = 7;
  static inline std::string rows;
  // Ends a row with a line break, so a search cannot match across two ticks.
  static void Tick() { rows += headless::Row(row) + "\n"; }
  static bool Showed(const std::string& text) { return rows.find(text) != std::string::npos; }
};

void Start(const headless::Script& script, int messageRow) {
  zortest::StartScreen(script);
  // A message's text stands one row below the row given here: 6 for the common form makes row 7, 2
  // for the Leary form makes row 3. The static state is shared by the tests, so it is reset before
  // the handler goes in.
  Seen::row = messageRow + 1;
  Seen::rows.clear();
  pc::SetTickHandler(Seen::Tick);
}

// CP866 has one byte per character, so n is also the width in cells. The form stores an edited
// name padded to 40 characters, and the expected value must carry the same blanks.
std::string Padded(const char* utf8, std::size_t n = 40) {
  std::string s = pc::ToCp866(utf8);
  s.resize(n, ' ');
  return s;
}

template <std::size_t N>
void Set(char (&field)[N], const char* utf8) {
  std::string s = pc::ToCp866(utf8);
  // Zeroing first and copying at most N - 1 bytes keeps the field terminated, with no remains of
  // an older value behind the text.
  std::memset(field, 0, N);
  std::memcpy(field, s.data(), std::min(s.size(), N - 1));
}

// An untouched birth date stays a template of blanks and dots and is accepted; the fill-in date
// starts as today and the sex as male.
TEST(PersonalDataForm, ANewBlank) {
  Start(headless::Script().After(100).Text("Иванов Иван").Key(key::kEnter).Text("+"), 6);
  zortest::ArmGlimpse();
  zor::YampolskyBlank blank;
  EXPECT_FALSE(zor::FillPersonalData(zor::FormStart::kNew, blank));
  EXPECT_EQ(std::string(blank.fullName), Padded("Иванов Иван"));
  EXPECT_STREQ(blank.birthDate, "  .  .  ");
  EXPECT_STREQ(blank.fillDate, "13.12.26");  // today, two digits each
  EXPECT_EQ(blank.sex, 'm');
  EXPECT_TRUE(headless::ScriptDone());

  EXPECT_EQ(zortest::GlimpseSpan(10, 8, 1), "╔");
  EXPECT_EQ(zortest::GlimpseSpan(10, 26, 29), "  Занесение анкетных данных  ");
  EXPECT_EQ(zortest::GlimpseAttr(10, 30), zor::scheme.formTitle);
  // The frame is 65 cells wide from column 8, so it ends in column 72 and column 73, checked
  // below, is its shadow.
  EXPECT_EQ(zortest::GlimpseSpan(13, 8, 65),
            "╟─── Дата рождения (дд.мм.гг) ──────────────────────────────────╢");
  EXPECT_EQ(zortest::GlimpseSpan(16, 37, 8), "13.12.26");
  EXPECT_EQ(zortest::GlimpseAttr(16, 37), zor::scheme.optionChosen);
  EXPECT_EQ(zortest::GlimpseSpan(18, 25, 9), " Мужской ");
  EXPECT_EQ(zortest::GlimpseAttr(18, 25), zor::scheme.optionChosen);
  EXPECT_EQ(zortest::GlimpseAttr(18, 45), zor::scheme.optionText);
  EXPECT_EQ(zortest::GlimpseAttr(12, 25), zor::scheme.optionActive);  // the name being edited
  EXPECT_EQ(zortest::GlimpseAttr(20, 73), zor::ShadowOf(zor::scheme.formFrame));
}

// The fields form a ring: name, birth date, fill-in date, sex, and the name again. Typing into a
// name just entered replaces it instead of adding to it, which is why "Пак" follows "Ким" without
// any deleting.
TEST(PersonalDataForm, TheRingOfFields) {
  struct Case {
    const char* what;
    headless::Script script;
    const char* name;
    char sex;
  };
  // Left and Right both switch between the two sexes, so two Rights end on 'm' again. In the last
  // case Esc has to drop the "01" typed into the birth date: left there, the partial date would be
  // refused and the final '+' would have no question to answer.
  const Case cases[] = {
      {"Up in the first field goes to the sex",
       headless::Script().Text("Ким").Key(key::kUp).Key(key::kRight).Key(key::kEnter).Text("+"),
       "Ким", 'w'},
      {"Down in the sex goes to the first field",
       headless::Script()
           .Text("Ким")
           .Key(key::kUp)
           .Key(key::kLeft)
           .Key(key::kDown)
           .Text("Пак")
           .Key(key::kEnter)
           .Text("+"),
       "Пак", 'w'},
      {"Down, PgUp and PgDn go to the next field",
       headless::Script()
           .Text("Ли")
           .Keys({key::kDown, key::kPgDn, key::kPgUp, key::kRight, key::kRight, key::kEnter})
           .Text("+"),
       "Ли", 'm'},
      {"a '-' to the final question keeps the form",
       headless::Script()
           .Text("Ли")
           .Key(key::kEnter)
           .Text("-")
           .Text("Ма")
           .Key(key::kEnter)
           .Text("+"),
       "Ма", 'm'},
      {"a '-' to leaving keeps the form, Esc having dropped the field's edits",
       headless::Script()
           .Text("Ли")
           .Key(key::kDown)
           .Text("01")
           .Key(key::kEsc)
           .Text("-")
           .Key(key::kEnter)
           .Text("+"),
       "Ли", 'm'},
  };
  for (const Case& c : cases) {
    Start(c.script, 6);
    zor::LuscherBlank blank;
    EXPECT_FALSE(zor::FillPersonalData(zor::FormStart::kNew, blank)) << c.what;
    EXPECT_EQ(std::string(blank.fullName), Padded(c.name)) << c.what;
    EXPECT_EQ(blank.sex, c.sex) << c.what;
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
  }
}

// Enter tries to complete the form. After a refusal a second Enter closes the message and the
// focus is on the refused field, so the next text corrects it without any moves.
TEST(PersonalDataForm, CompletionChecks) {
  struct Case {
    const char* what;
    headless::Script script;
    const char* message;
    const char* birth;
    const char* fill;
  };
  // Digits overwrite a date in place and skip the dots: 310291 gives 31.02.91, and 28 over it
  // gives 28.02.91. In the fill-in date 0013 turns 13.12.26 into 00.13.26, and 0112 turns that
  // into 01.12.26. The leap day shows the century: with today in 2026 the year 00 is 2000, which
  // has a 29 February, while 1900 had none.
  const Case cases[] = {
      {"a name of blanks only is empty",
       headless::Script()
           .Text("   ")
           .Key(key::kEnter)
           .Key(key::kEnter)
           .Text("Ким")
           .Key(key::kEnter)
           .Text("+"),
       "Правильно заполните ВСЕ поля (особенно ФИО) !", "  .  .  ", "13.12.26"},
      {"an impossible birth date",
       headless::Script()
           .Text("Ким")
           .Key(key::kDown)
           .Text("310291")
           .Key(key::kEnter)
           .Key(key::kEnter)
           .Text("28")
           .Key(key::kEnter)
           .Text("+"),
       "Неверная дата рождения (дд.мм.гг) !", "28.02.91", "13.12.26"},
      {"a date filled only in part",
       headless::Script()
           .Text("Ким")
           .Key(key::kDown)
           .Text("05")
           .Key(key::kEnter)
           .Key(key::kEnter)
           .Text("050391")
           .Key(key::kEnter)
           .Text("+"),
       "Неверная дата рождения (дд.мм.гг) !", "05.03.91", "13.12.26"},
      {"an impossible fill-in date",
       headless::Script()
           .Text("Ким")
           .Keys({key::kDown, key::kDown})
           .Text("0013")
           .Key(key::kEnter)
           .Key(key::kEnter)
           .Text("0112")
           .Key(key::kEnter)
           .Text("+"),
       "Неверная дата заполнения (дд.мм.гг) !", "  .  .  ", "01.12.26"},
      {"a refused date takes the focus, from wherever Enter was pressed",
       headless::Script()
           .Text("Ким")
           .Key(key::kDown)
           .Text("05")
           .Keys({key::kDown, key::kDown, key::kEnter, key::kEnter})
           .Text("050391")
           .Key(key::kEnter)
           .Text("+"),
       "Неверная дата рождения (дд.мм.гг) !", "05.03.91", "13.12.26"},
      {"29 February of a leap year of this century",
       headless::Script().Text("Ким").Key(key::kDown).Text("290200").Key(key::kEnter).Text("+"),
       nullptr, "29.02.00", "13.12.26"},
  };
  for (const Case& c : cases) {
    Start(c.script, 6);
    zor::YampolskyBlank blank;
    EXPECT_FALSE(zor::FillPersonalData(zor::FormStart::kNew, blank)) << c.what;
    // A null message marks a case that is accepted at the first Enter.
    if (c.message != nullptr) {
      EXPECT_TRUE(Seen::Showed(c.message)) << c.what << Seen::rows;
    }
    EXPECT_STREQ(blank.birthDate, c.birth) << c.what;
    EXPECT_STREQ(blank.fillDate, c.fill) << c.what;
    EXPECT_EQ(std::string(blank.fullName), Padded("Ким")) << c.what;
    // Leftover keys would mean that a message or question expected by the script never came.
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
  }
}

TEST(PersonalDataForm, AbandoningLeavesTheBlank) {
  Start(headless::Script().Text("Ким").Key(key::kEsc).Text("+"), 6);
  zor::YampolskyBlank blank;
  Set(blank.fullName, "Прежний");
  EXPECT_TRUE(zor::FillPersonalData(zor::FormStart::kNew, blank));
  EXPECT_TRUE(Seen::Showed("Вы действительно хотите закончить (+/-) ?"));
  // The old name comes back without even the padding, so nothing is written to the blank when the
  // form is abandoned.
  EXPECT_STREQ(blank.fullName, pc::ToCp866("Прежний").c_str());
}

TEST(PersonalDataForm, AStoredBlankIsCheckedAtOnce) {
  // One key is enough: a stored blank with valid data goes straight to the final question and no
  // field is edited.
  Start(headless::Script().Text("+"), 6);
  zor::YampolskyBlank blank;
  Set(blank.fullName, "  Ким");
  Set(blank.birthDate, "05.03.91");
  Set(blank.fillDate, "01.02.03");
  blank.sex = 'x';
  EXPECT_FALSE(zor::FillPersonalData(zor::FormStart::kStored, blank));
  EXPECT_TRUE(Seen::Showed("Все заполнено правильно (+/-) ?"));
  // Leading blanks are removed, and a name that was not edited is stored without padding, unlike
  // one typed in.
  EXPECT_STREQ(blank.fullName, pc::ToCp866("Ким").c_str());
  EXPECT_STREQ(blank.birthDate, "05.03.91");
  EXPECT_EQ(blank.sex, 'w');  // any sex but 'm' is female
}

TEST(PersonalDataForm, AStoredBlankWithAnImpossibleDateIsEdited) {
  // The refused date has the focus.
  Start(headless::Script().Key(key::kEnter).Text("01").Key(key::kEnter).Text("+"), 6);
  zor::LuscherBlank blank;
  Set(blank.fullName, "Ким");
  Set(blank.birthDate, "31.02.91");
  Set(blank.fillDate, "01.02.03");
  EXPECT_FALSE(zor::FillPersonalData(zor::FormStart::kStored, blank));
  EXPECT_TRUE(Seen::Showed("Неверная дата рождения (дд.мм.гг) !"));
  // Typing 01 over the day alone turns 31.02.91 into 01.02.91; the month and year stay.
  EXPECT_STREQ(blank.birthDate, "01.02.91");
}

// The ring here is kind of rating, rater, rated person, birth date, fill-in date, sex. Right
// switches the kind from '0' to '1', and the rated name left empty is filled from the rater.
TEST(LearyPersonalDataForm, ASelfRatingCopiesTheRater) {
  Start(headless::Script()
            .Key(key::kRight)  // the rating of the ideal
            .Key(key::kDown)
            .Text("Орлов")
            .Key(key::kDown)
            .Key(key::kEnter)
            .Text("+"),
        2);
  zor::LearyBlank blank;
  EXPECT_FALSE(zor::FillLearyPersonalData(zor::FormStart::kNew, blank));
  EXPECT_EQ(blank.ratingKind, '1');
  EXPECT_EQ(std::string(blank.raterName), Padded("Орлов"));
  EXPECT_EQ(std::string(blank.ratedName), Padded("Орлов"));
  EXPECT_STREQ(blank.fillDate, "13.12.26");
  EXPECT_TRUE(Seen::Showed("Все заполнено правильно (+/-) ?"));
  EXPECT_EQ(headless::ScriptDone(), true);
}

// The first Enter is refused because the rater is empty, the second closes the message, and the
// name then goes into the rater field. From the rated person three Ups pass the rater and the kind
// and wrap round to the sex.
TEST(LearyPersonalDataForm, TheRaterIsRequired) {
  Start(headless::Script()
            .Key(key::kDown)
            .Key(key::kEnter)
            .Key(key::kEnter)
            .Text("Орлов")
            .Key(key::kDown)
            .Text("Лис")
            .Key(key::kUp)
            .Key(key::kUp)
            .Key(key::kUp)  // from the kind of rating to the sex
            .Key(key::kRight)
            .Key(key::kEnter)
            .Text("+"),
        2);
  zor::LearyBlank blank;
  EXPECT_FALSE(zor::FillLearyPersonalData(zor::FormStart::kNew, blank));
  EXPECT_TRUE(Seen::Showed("Правильно заполните ВСЕ поля (особенно ФИО кто) !"));
  EXPECT_EQ(blank.ratingKind, '0');
  EXPECT_EQ(std::string(blank.ratedName), Padded("Лис"));
  EXPECT_EQ(blank.sex, 'w');
}

// Typing 00 over today's 13.12.26 makes day 0. The focus must jump back from the sex to the date
// for the 01 to repair it.
TEST(LearyPersonalDataForm, ARefusedFillDateTakesTheFocus) {
  // The rater, then a fill-in date of 00.12.26, Enter on the sex field.
  Start(headless::Script()
            .Key(key::kDown)
            .Text("Орлов")
            .Keys({key::kDown, key::kDown, key::kDown})
            .Text("00")
            .Keys({key::kDown, key::kEnter, key::kEnter})
            .Text("01")
            .Key(key::kEnter)
            .Text("+"),
        2);
  zor::LearyBlank blank;
  EXPECT_FALSE(zor::FillLearyPersonalData(zor::FormStart::kNew, blank));
  EXPECT_TRUE(Seen::Showed("Неверная дата заполнения (дд.мм.гг) !"));
  EXPECT_STREQ(blank.fillDate, "01.12.26");
  EXPECT_TRUE(headless::ScriptDone());
}

TEST(LearyPersonalDataForm, AStoredBlankKeepsItsValues) {
  Start(headless::Script().Text("+"), 2);
  zor::LearyBlank blank;
  blank.ratingKind = '7';
  Set(blank.raterName, "Орлов");
  Set(blank.ratedName, "");
  Set(blank.birthDate, "  .  .  ");
  Set(blank.fillDate, "01.02.03");
  blank.sex = 'm';
  EXPECT_FALSE(zor::FillLearyPersonalData(zor::FormStart::kStored, blank));
  // A stored kind that is neither '0' nor '1' comes back as '1', and the empty rated name is
  // filled from the rater here too.
  EXPECT_EQ(blank.ratingKind, '1');
  EXPECT_STREQ(blank.ratedName, pc::ToCp866("Орлов").c_str());
  EXPECT_EQ(blank.sex, 'm');
}

TEST(DateCheck, RealDatesOrBlank) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Blanks are allowed only when the whole date is blank, so a missing month or a one-digit day
  // fails. 31.04 fails because April has 30 days, and 29.02.27 because a year ending in 27 is a
  // leap year in no century.
  const Case cases[] = {
      {"  .  .  ", true},  {"05.03.91", true},  {"29.02.00", true},  {"29.02.27", false},
      {"29.02.96", true},  {"31.04.91", false}, {"00.01.91", false}, {"01.00.91", false},
      {"05.  .91", false}, {"5 .03.91", false}, {"31.12.99", true},  {"32.01.91", false},
  };
  headless::Install(headless::Script());  // today is 13.12.26
  for (const Case& c : cases) {
    EXPECT_EQ(zor::IsBlankOrRealDate(c.text), c.ok) << c.text;
  }
}

}  // namespace
