/*
 * Edits a respondent's seven fields in a framed form until the data are confirmed or the user
 * leaves. EditRespondent works on Copies, plain character buffers for the line editor, and
 * RespondentOf turns them back into a record when Enter is pressed. That record replaces the
 * caller's only after Accepted has passed it. One index serves kFields, the copies and
 * core::RespondentField alike, so a failed check can move the focus straight to its field.
 * FormDate and DbfDate turn the birth date from the register's order into the form's and back.
 */
#include "psysession/respondent_form.h"

#include <algorithm>
#include <span>

#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "psysession/register_texts.h"
#include "zor/ui/line_editor.h"
#include "zor/ui/message_box.h"
#include "zor/ui/option_field.h"
#include "zor/ui/screen.h"

namespace psysession {

namespace {

using zor::KeyCode;
using zor::scheme;

constexpr int kTop = 3;
constexpr int kBottom = 18;
constexpr int kLeft = 8;
constexpr int kRight = 72;
constexpr int kFieldCol = 10;
constexpr int kMessageRow = 19;

// A mask's length is also the width of its field on the screen and the most characters its copy
// holds.
constexpr std::string_view kNameMask = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr std::string_view kGroupMask = "XXXXXXXXXXXXXXXXXXXX";
constexpr std::string_view kNoteMask =
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr std::string_view kDateMask = "99.99.9999";
// Must have the length of kDateMask, with the dots in the same places, since FormDate fills in the
// digits around them.
constexpr std::string_view kBlankDate = "  .  .    ";

constexpr zor::OptionChoice kSexChoices[] = {
    {13, 25, " Мужской "_cp},
    {13, 45, " Женский "_cp},
};

// One field of the form, in the order of core::RespondentField.
struct Field {
  // The label line is drawn on the row above, so the fields stand two rows apart.
  int row;
  int col;
  std::string_view mask;  // empty for the option field of the sex
  char mode;
  std::string_view label;
  bool doubleLine;
};

constexpr Field kFields[] = {
    {5, kFieldCol, kNameMask, 'K', "Фамилия"_cp, false},
    {7, kFieldCol, kNameMask, 'K', "Имя"_cp, false},
    {9, kFieldCol, kNameMask, 'K', "Отчество"_cp, false},
    {11, 35, kDateMask, 'd', "Дата рождения (дд.мм.гггг)"_cp, false},
    {13, 0, {}, 'K', "Пол"_cp, true},
    {15, kFieldCol, kGroupMask, 'K', "Группа (класс, отдел)"_cp, false},
    {17, kFieldCol, kNoteMask, 'K', "Примечание"_cp, false},
};
constexpr int kFieldCount = static_cast<int>(std::size(kFields));
constexpr int kSexField = static_cast<int>(core::RespondentField::kSex);

// The working copies of the fields: room for the longest mask and its terminator.
struct Copies {
  // kNoteMask has to stay the longest mask: Put goes by the length of the field's own mask, and a
  // longer one would write past the end of the buffer.
  char text[kFieldCount][kNoteMask.size() + 1] = {};
  int sex = 0;  // 0 male, 1 female
};

// "╟─── label ───…╢" across the frame, or its double form for the option field.
std::string LabelLine(const Field& f) {
  // Sizes count columns here, because a CP866 character is one byte. The line is filled to 64
  // characters, and the closing one makes 65, the width of the frame from column 8 to 72.
  std::string line(f.doubleLine ? "╠═══ "_cp : "╟─── "_cp);
  line.append(f.label);
  line += ' ';
  const std::string_view fill = f.doubleLine ? "═"_cp : "─"_cp;
  while (line.size() < static_cast<std::size_t>(kRight - kLeft)) {
    line.append(fill);
  }
  line.append(f.doubleLine ? "╣"_cp : "╢"_cp);
  return line;
}

// `room` includes the terminator and must be at least 1: with a room of 11 at most 10 characters
// are copied, and the rest of a longer text is cut off.
void Put(char* to, std::string_view text, std::size_t room) {
  const std::size_t n = std::min(text.size(), room - 1);
  std::copy_n(text.begin(), n, to);
  to[n] = '\0';
}

Copies CopiesOf(const core::Respondent& r) {
  Copies c;
  // A respondent without a birth date gets the blank form, so that the dots are already in place
  // for the editor.
  const std::string date = r.birth.empty() ? std::string(kBlankDate) : FormDate(r.birth);
  // The views point into `r` and the local `date`, which both outlive the loop. The sex has an
  // empty text and an empty mask, so its buffer gets just a terminator.
  const std::string_view texts[] = {r.surname, r.name, r.patronymic, date, {}, r.group, r.note};
  for (int i = 0; i < kFieldCount; ++i) {
    Put(c.text[i], texts[i], kFields[i].mask.size() + 1);
  }
  c.sex = r.sex == core::Sex::kMale ? 0 : 1;
  return c;
}

core::Respondent RespondentOf(const Copies& c, const core::Respondent& was) {
  // Starts from the record as it was, so that what the form does not show, such as the id and the
  // day of adding, is kept.
  core::Respondent r = was;
  auto text = [&c](core::RespondentField f) {
    return std::string(zor::TrimBlanks(c.text[static_cast<int>(f)]));
  };
  r.surname = text(core::RespondentField::kSurname);
  r.name = text(core::RespondentField::kName);
  r.patronymic = text(core::RespondentField::kPatronymic);
  // Not trimmed like the other texts, because DbfDate finds the day, month and year by their
  // positions.
  r.birth = DbfDate(c.text[static_cast<int>(core::RespondentField::kBirth)]);
  r.sex = c.sex == 0 ? core::Sex::kMale : core::Sex::kFemale;
  r.group = text(core::RespondentField::kGroup);
  r.note = text(core::RespondentField::kNote);
  return r;
}

void DrawForm(const Copies& c, std::string_view title) {
  zor::ShadeRect(kTop + 1, kLeft + 1, kBottom + 1, kRight + 1, scheme.formFrame);
  zor::DrawDoubleFrame(kTop, kLeft, kBottom, kRight, scheme.formFrame);
  zor::PutTitle(kTop, kLeft, kRight, title, scheme.formTitle);
  for (int i = 0; i < kFieldCount; ++i) {
    const Field& f = kFields[i];
    zor::PutText(f.row - 1, kLeft, 0, scheme.formFrame, LabelLine(f));
    if (i == kSexField) {
      zor::DrawOptionField(kSexChoices, c.sex, false);
    } else {
      zor::PutText(f.row, f.col, static_cast<int>(f.mask.size()), scheme.optionChosen, c.text[i]);
    }
  }
}

// Returns the key that ended the editing, which decides where EditRespondent goes next. The text
// cursor is visible only while a text field is edited.
KeyCode EditField(Copies& c, int i) {
  if (i == kSexField) {
    KeyCode key = zor::EditOptionField(kSexChoices, c.sex);
    zor::DrawOptionField(kSexChoices, c.sex, false);
    return key;
  }
  const Field& f = kFields[i];
  zor::SetCursorShape(pc::CursorShape::kNormal);
  KeyCode key = zor::EditLine(f.row, f.col, f.mode, c.text[i], f.mask, scheme.optionChosen,
                              scheme.optionActive);
  zor::SetCursorShape(pc::CursorShape::kHidden);
  return key;
}

// Whether the data pass the core's checks and the user confirms them; a refused field gets
// the focus.
bool Accepted(const core::Respondent& r, int& focus) {
  const core::FieldCheck check = core::CheckRespondent(r, core::TodayAsDbfDate());
  if (check.problem != core::FieldProblem::kNone) {
    zor::ShowMessage(kMessageRow, FieldCheckText(check));
    // The field's enum value is its index in the form, so the next EditField opens the refused
    // field.
    focus = static_cast<int>(check.field);
    return false;
  }
  // Any answer but '+' returns to the form with the focus where it was.
  return zor::AskKey(kMessageRow, "Все заполнено правильно (+/-) ?"_cp, "+-", '+') == '+';
}

}  // namespace

// "19850307" gives "07.03.1985". A text that is not 8 characters long, the empty one included,
// gives the blank form.
std::string FormDate(std::string_view dbfDate) {
  if (dbfDate.size() != 8) {
    return std::string(kBlankDate);
  }
  std::string date(kBlankDate);
  date.replace(0, 2, dbfDate.substr(6, 2));
  date.replace(3, 2, dbfDate.substr(4, 2));
  date.replace(6, 4, dbfDate.substr(0, 4));
  return date;
}

std::string DbfDate(std::string_view formDate) {
  // Cut or padded to ten characters first, so that the substr calls below find their places even
  // in a short text: "07.03" gives four blanks and "0307". A blank form gives eight blanks, not an
  // empty string.
  std::string padded(formDate.substr(0, kBlankDate.size()));
  padded.resize(kBlankDate.size(), ' ');
  return padded.substr(6, 4) + padded.substr(3, 2) + padded.substr(0, 2);
}

bool EditRespondent(core::Respondent& r, std::string_view title) {
  Copies c = CopiesOf(r);
  zor::SavedRect saved = zor::SaveRect(kTop, 1, kBottom + 1, 78);
  zor::SavedRect hint = zor::SaveHintLine();
  zor::ShowHint(zor::Hint::kForm);
  DrawForm(c, title);
  int focus = 0;
  bool accepted = false;
  for (bool done = false; !done;) {
    const KeyCode key = EditField(c, focus);
    switch (key) {
      case pc::key::kEsc:
        // The edits are only in the copies, so leaving here needs nothing undone in `r`.
        done = zor::AskKey(kMessageRow, "Вы действительно хотите закончить (+/-) ?"_cp, "+-",
                           '-') == '+';
        break;
      case pc::key::kEnter: {
        const core::Respondent edited = RespondentOf(c, r);
        if (Accepted(edited, focus)) {
          // The one place where the caller's record changes.
          r = edited;
          accepted = done = true;
        }
        break;
      }
      case pc::key::kUp:
        // kFieldCount is added so that the remainder never gets a negative operand: from field 0,
        // (0 + 7 - 1) % 7 gives 6, the last field.
        focus = (focus + kFieldCount - 1) % kFieldCount;
        break;
      default:  // Down, and in a text field PgUp and PgDn
        focus = (focus + 1) % kFieldCount;
        break;
    }
  }
  zor::RestoreHintLine(std::move(hint));
  zor::RestoreRect(std::move(saved), kTop, 1, kBottom + 1, 78);
  return accepted;
}

}  // namespace psysession
