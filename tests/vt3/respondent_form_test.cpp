/*
 * Drives the respondent form with scripted keys on a headless screen and checks the stored data,
 * the picture and the tones. Form lays the keys out in the order the fields are asked: surname,
 * first name, patronymic, sex, workplace, birth year. A script that runs out while the form still
 * waits for a key makes EnterRespondent throw ScriptError. The first test reports that as a
 * failure; the other two rely on it to stop the form in the middle of a field and look at the
 * screen.
 */
#include "vt3/flow/respondent_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cp866.h"
#include "screen_support.h"
#include "vt3/windows/line_editor.h"

namespace {

using namespace pc::key;
using vt3test::ScreenRow;

// Five text fields typed as given (Esc ends a field too), then the year keys.
headless::Script Form(const char* surname, const char* sex, const std::vector<pc::KeyCode>& year) {
  headless::Script s;
  s.Text(surname);
  // Esc has already ended the surname. An Enter after it would be taken by the first name and
  // shift every later answer by one field.
  if (std::string_view(surname).find('\x1b') == std::string_view::npos) s.Key(kEnter);
  s.Text("bdfy").Key(kEnter);
  // A bare Enter leaves the patronymic empty, which the Fields test expects as "".
  s.Key(kEnter);
  s.Text(sex).Key(kEnter);
  s.Text("pfdjl").Key(kEnter);
  for (pc::KeyCode k : year) s.Key(k);
  return s;
}

struct FormCase {
  const char* name;
  const char* surname;
  const char* sex;
  std::vector<pc::KeyCode> year;
  const char* surnameWanted;
  std::uint8_t sexWanted;
  // Counted from 1900: 91 is 1991, 126 is 2026 and 0 is 1900.
  int birthYear;
  // Number of 400 Hz tones, one for a refused year; the cases that leave it out expect none.
  int signals = 0;
};

TEST(RespondentForm, Fields) {
  // A refused year stays in the field for editing. After 2027 the Backspace leaves 202 and the 5
  // makes 2025, stored as 125; after 1899 Ctrl-Y clears the line before 1900 is typed.
  const FormCase cases[] = {
      {"latin keys give cyrillic", "ntcn", "v", {kEnter}, "ТЕСТ", vt3::kMale, 91},
      {"latin m is a soft sign: female", "ntcn", "m", {kEnter}, "ТЕСТ", vt3::kFemale, 91},
      {"empty sex is female", "ntcn", "", {kEnter}, "ТЕСТ", vt3::kFemale, 91},
      {"esc keeps 1991", "ntcn", "v", {Ascii('1'), kEsc}, "ТЕСТ", vt3::kMale, 91},
      {"this year is accepted",
       "ntcn",
       "v",
       {Ascii('2'), Ascii('0'), Ascii('2'), Ascii('6'), kEnter},
       "ТЕСТ",
       vt3::kMale,
       126},
      {"next year and 1899 are refused",
       "ntcn",
       "v",
       {Ascii('2'), Ascii('0'), Ascii('2'), Ascii('7'), kEnter, kBackspace, Ascii('5'), kEnter},
       "ТЕСТ",
       vt3::kMale,
       125,
       1},
      {"1899 is refused",
       "ntcn",
       "v",
       {Ascii('1'), Ascii('8'), Ascii('9'), Ascii('9'), kEnter, Ctrl('y'), Ascii('1'), Ascii('9'),
        Ascii('0'), Ascii('0'), kEnter},
       "ТЕСТ",
       vt3::kMale,
       0,
       1},
      {"a long surname stops at 15 letters",
       "abcdefghijklmnopq",
       "v",
       {kEnter},
       "ФИСВУАПРШОЛДЬТЩ",
       vt3::kMale,
       91},
      // The other fields, typed with Latin keys, are translated whole.
      {"a surname typed on a russian layout keeps its punctuation",
       "Ив. 1-2",
       "v",
       {kEnter},
       "Ив. 1-2",
       vt3::kMale,
       91},
      {"esc leaves the field empty on the first pass",
       "ntcn\x1b",
       "v",
       {kEnter},
       "",
       vt3::kMale,
       91},
  };
  for (const FormCase& c : cases) {
    vt3test::Start(Form(c.surname, c.sex, c.year));
    vt3::RespondentData data;
    try {
      vt3::EnterRespondent(data);
    } catch (const headless::ScriptError& e) {
      // Caught here so that the failure carries the name of the case and the later cases still
      // run.
      ADD_FAILURE() << c.name << "\n" << e.what();
    }
    // Keys left over would mean that the form ended before it had asked for everything.
    EXPECT_TRUE(headless::ScriptDone()) << c.name;
    EXPECT_EQ(pc::ToUtf8(data.surname), c.surnameWanted) << c.name;
    EXPECT_EQ(pc::ToUtf8(data.firstName), "ИВАН") << c.name;
    EXPECT_EQ(data.patronymic, "") << c.name;
    EXPECT_EQ(pc::ToUtf8(data.workplace), "ЗАВОД") << c.name;
    EXPECT_EQ(data.respondentSex, c.sexWanted) << c.name;
    EXPECT_EQ(data.birthYear, c.birthYear) << c.name;
    int signals = 0;
    for (const headless::Tone& t : headless::Tones()) signals += t.hz == 400;
    EXPECT_EQ(signals, c.signals) << c.name;
  }
}

TEST(RespondentForm, PromptsAndColours) {
  // Without year keys the form stops in its last field, with the offered 1991 and the earlier
  // answers still on the screen.
  vt3test::Start(Form("ntcn", "v", {}));
  vt3::RespondentData data;
  EXPECT_THROW(vt3::EnterRespondent(data), headless::ScriptError);
  EXPECT_EQ(headless::RowSpan(7, 4, 40), "Введите Вашу фамилию          -->   ТЕСТ");
  EXPECT_EQ(headless::Attr(7, 4), 0x1E);
  // Column 40 holds the first letter of the answer, 36 places after the prompt's start at column
  // 4: bright white on blue, where the prompt is yellow.
  EXPECT_EQ(headless::Attr(7, 40), 0x1F);
  EXPECT_EQ(headless::RowSpan(13, 4, 37), "Введите Ваш пол (М,Ж)         -->   М");
  EXPECT_EQ(headless::RowSpan(17, 4, 41), "Укажите Ваш год рождения      -->    1991");
  EXPECT_EQ(pc::CursorRow(), 17);
  EXPECT_EQ(pc::CursorCol(), 45);  // after the year
}

TEST(RespondentForm, HelpWindows) {
  headless::Script s;
  s.Key(F(1));
  vt3test::Start(s);
  vt3::RespondentData data;
  EXPECT_THROW(vt3::EnterRespondent(data), headless::ScriptError);
  std::string screen = headless::ScreenText();
  EXPECT_NE(screen.find(" \"Экспресс\"-помощь "), std::string::npos) << screen;
  EXPECT_EQ(headless::RowSpan(16, 20, 44), "     Фамилия респондента может содержать  до");
  EXPECT_EQ(headless::RowSpan(20, 56, 7), "<ENTER>");
  EXPECT_EQ(headless::Attr(16, 20), 0x6E);

  // After the help the field is edited again; the year help names this year.
  vt3test::Start(Form("ntcn", "v", {F(1)}));
  // F1 is the last key of the script, so the help window is still open when the form stops.
  EXPECT_THROW(vt3::EnterRespondent(data), headless::ScriptError);
  EXPECT_EQ(headless::RowSpan(17, 20, 27), " диапазоне от 1900 до 2026 ");

  headless::Script back;
  // Enter closes the help, and the letters after it must still land in the surname. The start of a
  // prompt on row 9 shows that the form then went on to the next field.
  back.Key(F(1)).Key(kEnter).Text("ntcn").Key(kEnter);
  vt3test::Start(back);
  EXPECT_THROW(vt3::EnterRespondent(data), headless::ScriptError);
  EXPECT_EQ(headless::RowSpan(7, 4, 40), "Введите Вашу фамилию          -->   ТЕСТ");
  EXPECT_EQ(headless::RowSpan(9, 4, 5), "Введи");
}

}  // namespace
