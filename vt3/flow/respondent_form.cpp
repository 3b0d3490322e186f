/*
 * Runs the form that asks for a respondent's surname, first name, patronymic, sex, workplace and
 * year of birth. EnterRespondent takes the six fields in a fixed order and writes each answer into
 * the caller's record before reporting it. The text fields and the sex go through EditText, the
 * year through a number editor with bounds. In both cases a request for help opens a box over the
 * form, and the same field is then edited again.
 */
#include "vt3/flow/respondent_form.h"

#include <span>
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
// Screen attributes, background in the high digit and foreground in the low one: yellow on blue
// and white on blue.
constexpr std::uint8_t kPrompt = 0x1E, kText = 0x1F;
constexpr int kFirstYear = 1900;
constexpr std::int16_t kDefaultYear = 1991;

// The express help of a field: its lines in a box from (20, 15) to (right, 22).
struct HelpBox {
  int right;
  // A view only: the lines must outlive the box, as the constant arrays below do and the local one
  // in EnterBirthYear does until it returns.
  std::span<const std::string_view> lines;
};

constexpr std::string_view kSurnameHelp[] = {"     Фамилия респондента может содержать  до"_cp,
                                             " 15 букв. Перевод в русские буквы происходит"_cp,
                                             " автоматически."_cp};
constexpr std::string_view kFirstNameHelp[] = {"     Имя респондента может содержать до 15"_cp,
                                               " букв. Перевод в русские буквы  происходит"_cp,
                                               " автоматически."_cp};
constexpr std::string_view kPatronymicHelp[] = {"     Отчество респондента может содержать до"_cp,
                                                " 15 букв. Перевод в русские буквы  происходит"_cp,
                                                " автоматически."_cp};
constexpr std::string_view kSexHelp[] = {"     Пол респондента указывается одним"_cp,
                                         " символом : М (мужской) или Ж (женский)."_cp};
constexpr std::string_view kWorkplaceHelp[] = {"     Место работы  может  содержать до 15"_cp,
                                               " букв. Перевод в русские буквы  происходит"_cp,
                                               " автоматически."_cp};

// A text field of the form: its prompt at kPromptColumn on `row`, `length` cells wide.
struct TextField {
  std::string_view prompt;
  int row;
  int length;
  HelpBox help;
};

constexpr TextField kSurname = {
    "Введите Вашу фамилию          -->   "_cp, 8, 15, {67, kSurnameHelp}};
constexpr TextField kFirstName = {
    "Введите Ваше имя              -->   "_cp, 10, 15, {65, kFirstNameHelp}};
constexpr TextField kPatronymic = {
    "Введите Ваше отчество         -->   "_cp, 12, 15, {67, kPatronymicHelp}};
constexpr TextField kSex = {"Введите Ваш пол (М,Ж)         -->   "_cp, 14, 1, {65, kSexHelp}};
constexpr TextField kWorkplace = {
    "Место работы                  -->   "_cp, 16, 15, {65, kWorkplaceHelp}};

// Help text starts on row 2 and the key hint stands on row 6, so a field has room for four lines.
void ShowFieldHelp(const HelpBox& box) {
  OpenWindow(20, 15, box.right, 22, " \"Экспресс\"-помощь "_cp, 0x67, 0x67, true);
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

// The same string goes back into the editor after each help box; the loop ends at the first
// outcome that isn't a request for help.
void EditText(const TextField& field, std::string& text) {
  for (;;) {
    EditOutcome out = EditField(field.prompt, kPromptColumn, field.row, field.length, kPrompt,
                                kText, kPrompt, text);
    if (!out.help) return;
    ShowFieldHelp(field.help);
  }
}

// The sex as one letter: a male one, on either layout, or else female.
std::uint8_t EnterSex(std::uint8_t stored, bool kept) {
  std::string sex;
  if (kept) sex = static_cast<char>(stored);
  EditText(kSex, sex);
  // V is the key that carries М on the Russian layout, so it counts as male too. An empty entry
  // gives female.
  constexpr std::string_view kMaleKeys = "МмMmVv"_cp;
  return !sex.empty() && kMaleKeys.find(sex[0]) != std::string_view::npos ? kMale : kFemale;
}

// Any year from 1900 up to this one, as years since 1900.
std::int16_t EnterBirthYear(std::int16_t stored, bool kept) {
  const int lastYear = pc::Now().year;
  std::string range;
  range += " диапазоне от 1900 до "_cp;
  range += std::to_string(lastYear);
  range += ' ';
  // The second line views `range`, which must be complete by now and stay unchanged while help can
  // be shown.
  const std::string_view help[] = {"     Год рождения - это целое число в "_cp, range};
  // A kept 91 is offered as 1991 and goes back to 91 on return.
  std::int16_t year = kept ? static_cast<std::int16_t>(stored + kFirstYear) : kDefaultYear;
  for (;;) {
    EditOutcome out = EditNumber("Укажите Ваш год рождения      -->    "_cp, kPromptColumn, 18, 4,
                                 kPrompt, kText, kFirstYear, lastYear, year);
    if (!out.help) break;
    ShowFieldHelp({65, help});
  }
  return static_cast<std::int16_t>(year - kFirstYear);
}

}  // namespace

// `kept` is how many leading fields hold answers from before. These are asked again with the old
// answer offered, not skipped. `left` may be empty.
void EnterRespondent(RespondentData& data, int kept, const std::function<void(int)>& left) {
  const std::uint8_t attr = pc::con::Attr();
  SetTranslateKeys(true);
  // In the order of the form; the sex (4) and the year (6) are no texts.
  std::string* texts[] = {&data.surname, &data.firstName, &data.patronymic, nullptr,
                          &data.workplace};
  // Drops leftovers in the texts not yet answered: with `kept` = 3 the three names stay and only
  // the workplace is cleared.
  for (int k = kept; k < 5; ++k) {
    if (texts[k] != nullptr) texts[k]->clear();
  }
  // Counts from the first field even when some were kept, since all six are passed again; `left`
  // gets 1 to 6.
  int done = 0;
  auto fieldDone = [&] {
    if (left) left(++done);
  };
  EditText(kSurname, data.surname);
  fieldDone();
  EditText(kFirstName, data.firstName);
  fieldDone();
  EditText(kPatronymic, data.patronymic);
  fieldDone();
  // The sex is the fourth field, so its old value counts only from `kept` = 4; the year, the
  // sixth, needs 6.
  data.respondentSex = EnterSex(data.respondentSex, kept >= 4);
  fieldDone();
  EditText(kWorkplace, data.workplace);
  fieldDone();
  data.birthYear = EnterBirthYear(data.birthYear, kept >= 6);
  fieldDone();
  pc::con::SetAttr(attr);
}

}  // namespace vt3
