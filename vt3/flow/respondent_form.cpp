#include "vt3/flow/respondent_form.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/windows/line_editor.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr int kPromptColumn = 5;
constexpr std::uint8_t kPrompt = 0x1E, kText = 0x1F;
constexpr int kFirstYear = 1900;
constexpr std::int16_t kDefaultYear = 1991;

struct HelpBox {
  int x1, y1, x2, y2;
  std::initializer_list<std::string_view> lines;
};

void ShowFieldHelp(const HelpBox& box) {
  OpenWindow(box.x1, box.y1, box.x2, box.y2, " \"Экспресс\"-помощь "_cp, 0x67, 0x67, true);
  const std::uint8_t attr = pc::con::Attr();
  pc::con::SetAttr(0x6E);
  pc::con::ClrScr();
  int row = 2;
  for (std::string_view line : box.lines) PutCellText(1, row++, line, 0x6E);
  PutCellText(37, 6, "<ENTER>", 0x6E);
  pc::con::SetAttr(attr);
  WaitKeyOrClick();
  CloseWindow();
}

void EditText(std::string_view prompt, int row, int length, const HelpBox& help,
              std::string& text) {
  for (;;) {
    EditOutcome out = EditField(prompt, kPromptColumn, row, length, kPrompt, kText, kPrompt, text);
    if (!out.help) return;
    ShowFieldHelp(help);
  }
}

}  // namespace

void EnterRespondent(RespondentData& data, int kept, const std::function<void(int)>& left) {
  const std::uint8_t attr = pc::con::Attr();
  SetTranslateKeys(true);
  // In the order of the form; the sex (4) and the year (6) are no texts.
  std::string* texts[] = {&data.surname, &data.firstName, &data.patronymic, nullptr,
                          &data.workplace};
  for (int k = kept; k < 5; ++k) {
    if (texts[k] != nullptr) texts[k]->clear();
  }
  int done = 0;
  auto fieldDone = [&] {
    if (left) left(++done);
  };

  EditText("Введите Вашу фамилию          -->   "_cp, 8, 15,
           {20,
            15,
            67,
            22,
            {"     Фамилия респондента может содержать  до"_cp,
             " 15 букв. Перевод в русские буквы происходит"_cp, " автоматически."_cp}},
           data.surname);
  fieldDone();
  EditText("Введите Ваше имя              -->   "_cp, 10, 15,
           {20,
            15,
            65,
            22,
            {"     Имя респондента может содержать до 15"_cp,
             " букв. Перевод в русские буквы  происходит"_cp, " автоматически."_cp}},
           data.firstName);
  fieldDone();
  EditText("Введите Ваше отчество         -->   "_cp, 12, 15,
           {20,
            15,
            67,
            22,
            {"     Отчество респондента может содержать до"_cp,
             " 15 букв. Перевод в русские буквы  происходит"_cp, " автоматически."_cp}},
           data.patronymic);
  fieldDone();
  std::string sex;
  if (kept >= 4) sex = static_cast<char>(data.respondentSex);
  EditText("Введите Ваш пол (М,Ж)         -->   "_cp, 14, 1,
           {20,
            15,
            65,
            22,
            {"     Пол респондента указывается одним"_cp,
             " символом : М (мужской) или Ж (женский)."_cp}},
           sex);
  constexpr std::string_view kMaleKeys = "МмMmVv"_cp;
  data.respondentSex =
      !sex.empty() && kMaleKeys.find(sex[0]) != std::string_view::npos ? kMale : kFemale;
  fieldDone();
  EditText("Место работы                  -->   "_cp, 16, 15,
           {20,
            15,
            65,
            22,
            {"     Место работы  может  содержать до 15"_cp,
             " букв. Перевод в русские буквы  происходит"_cp, " автоматически."_cp}},
           data.workplace);
  fieldDone();

  // Any year from 1900 up to this one.
  const int lastYear = pc::Now().year;
  std::string range;
  range += " диапазоне от 1900 до "_cp;
  range += std::to_string(lastYear);
  range += ' ';
  std::int16_t year =
      kept >= 6 ? static_cast<std::int16_t>(data.birthYear + kFirstYear) : kDefaultYear;
  for (;;) {
    EditOutcome out = EditNumber("Укажите Ваш год рождения      -->    "_cp, kPromptColumn, 18, 4,
                                 kPrompt, kText, kFirstYear, lastYear, year);
    if (!out.help) break;
    ShowFieldHelp({20, 15, 65, 22, {"     Год рождения - это целое число в "_cp, range}});
  }
  data.birthYear = static_cast<std::int16_t>(year - kFirstYear);
  fieldDone();
  pc::con::SetAttr(attr);
}

}  // namespace vt3
