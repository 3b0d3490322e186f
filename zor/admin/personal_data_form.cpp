/*
 * Lets the user fill in or correct the personal data of a blank in a framed form. FillPersonal and
 * FillLearyPersonalData copy the blank into local buffers, describe the fields that point at them,
 * and hand RunForm a check and a change recorder. RunForm moves the focus round the fields until
 * the check passes or the user confirms leaving. The blank itself is written after RunForm reports
 * success, so an abandoned form leaves it untouched, while the journal receives changed values
 * during the editing.
 */
#include "zor/admin/personal_data_form.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/journal/journal_blanks.h"
#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "zor/ui/line_editor.h"
#include "zor/ui/message_box.h"
#include "zor/ui/option_field.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

// The length of a mask is also the width at which DrawForm prints the field.
constexpr std::string_view kNameMask = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr std::string_view kDateMask = "99.99.99";
// What an untouched date field holds; IsBlankOrRealDate compares with exactly this text, so the
// dots must stand where kDateMask has them.
constexpr std::string_view kBlankDate = "  .  .  ";

constexpr OptionChoice kSexChoices[] = {
    {18, 25, " Мужской "_cp},
    {18, 45, " Женский "_cp},
};
constexpr OptionChoice kKindChoices[] = {
    {8, 18, " Реальная оценка "_cp},
    {8, 45, " Оценка идеала   "_cp},
};

constexpr std::string_view kTitle = " Занесение анкетных данных "_cp;
constexpr std::string_view kNameLine =
    "╟─── Фамилия Имя Отчество ──────────────────────────────────────╢"_cp;
constexpr std::string_view kBirthLine =
    "╟─── Дата рождения (дд.мм.гг) ──────────────────────────────────╢"_cp;
constexpr std::string_view kFillLine =
    "╟─── Дата заполнения (дд.мм.гг) ────────────────────────────────╢"_cp;
constexpr std::string_view kSexLine =
    "╠═══════════════════════════ Пол ═══════════════════════════════╣"_cp;
constexpr std::string_view kKindLine =
    "╠═══ Тип теста ═════════════════════════════════════════════════╣"_cp;
constexpr std::string_view kRaterLine =
    "╠═══ Фамилия Имя Отчество того, кто оценивает ══════════════════╣"_cp;
constexpr std::string_view kRatedLine =
    "╠═══ Фамилия Имя Отчество того, кого оценивают ═════════════════╣"_cp;

constexpr std::string_view kAskAbandon = "Вы действительно хотите закончить (+/-) ?"_cp;
constexpr std::string_view kAskComplete = "Все заполнено правильно (+/-) ?"_cp;
constexpr std::string_view kNeedName = "Правильно заполните ВСЕ поля (особенно ФИО) !"_cp;
constexpr std::string_view kNeedRater = "Правильно заполните ВСЕ поля (особенно ФИО кто) !"_cp;
constexpr std::string_view kBadBirthDate = "Неверная дата рождения (дд.мм.гг) !"_cp;
constexpr std::string_view kBadFillDate = "Неверная дата заполнения (дд.мм.гг) !"_cp;

enum class Kind { kText, kOption };

// One field of a form: a text field edited by EditLine, or an option field.
struct FormField {
  // The kind decides which members count: mask, mode, row, col and text for a text field, choices
  // and chosen for an option field, whose positions come from the choices.
  Kind kind = Kind::kText;
  int row = 0, col = 0;
  char mode = 'K';
  std::string_view mask = {};
  // Points at a buffer of the calling Fill function, which must outlive RunForm; the same holds
  // for chosen.
  char* text = nullptr;
  std::span<const OptionChoice> choices = {};
  int* chosen = nullptr;
};

struct FormLayout {
  int top;         // frame from row top to 19, columns 8-72
  int messageRow;  // questions and messages
  std::span<const std::pair<int, std::string_view>> lines;
};

constexpr std::pair<int, std::string_view> kPersonalLines[] = {
    {11, kNameLine}, {13, kBirthLine}, {15, kFillLine}, {17, kSexLine}};
constexpr std::pair<int, std::string_view> kLearyLines[] = {{7, kKindLine},   {9, kRaterLine},
                                                            {11, kRatedLine}, {13, kBirthLine},
                                                            {15, kFillLine},  {17, kSexLine}};

void DrawForm(const FormLayout& layout, std::span<const FormField> fields) {
  // The shadow is the frame's rectangle moved one row down and one column right. It goes first so
  // that the frame covers the part they share.
  ShadeRect(layout.top + 1, 9, 20, 73, scheme.formFrame);
  DrawDoubleFrame(layout.top, 8, 19, 72, scheme.formFrame);
  PutTitle(layout.top, 8, 72, kTitle, scheme.formTitle);
  for (const auto& [row, text] : layout.lines) {
    PutText(row, 8, 0, scheme.formFrame, text);
  }
  for (const FormField& f : fields) {
    if (f.kind == Kind::kText) {
      PutText(f.row, f.col, static_cast<int>(f.mask.size()), scheme.optionChosen, f.text);
    } else {
      DrawOptionField(f.choices, *f.chosen, false);
    }
  }
}

// Runs the ring of fields until the check passes after Enter (returns false) or the user
// confirms leaving after Esc (returns true). The check may move the focus to the field it
// refuses. `left` runs whenever a field is left, and once more after the check passed.
template <typename Check>
bool RunForm(const FormLayout& layout, std::span<const FormField> fields, bool stored, Check check,
             const std::function<void()>& left) {
  ShowHint(Hint::kForm);
  // One row below the frame, to take in the shadow on row 20.
  const int bottom = 20;
  SavedRect saved = SaveRect(layout.top, 1, bottom, 78);
  DrawForm(layout, fields);

  const int n = static_cast<int>(fields.size());
  int focus = 0;
  bool abandoned = false;
  // A stored blank is checked before any key is read. If it passes, the form ends without editing;
  // if not, editing starts on the field the check chose, or on the first.
  bool done = stored && check(focus);
  while (!done) {
    const FormField& f = fields[focus];
    KeyCode key;
    if (f.kind == Kind::kText) {
      SetCursorShape(pc::CursorShape::kNormal);
      key =
          EditLine(f.row, f.col, f.mode, f.text, f.mask, scheme.optionChosen, scheme.optionActive);
      SetCursorShape(pc::CursorShape::kHidden);
    } else {
      key = EditOptionField(f.choices, *f.chosen);
    }
    // Runs before the key is acted on, so a changed value reaches the journal even when the user
    // goes on to abandon the form.
    left();
    int next = focus;
    switch (key) {
      case pc::key::kEsc:
        // With any answer but + the form goes on in the same field, since next still equals focus.
        if (AskKey(layout.messageRow, kAskAbandon, "+-", '-') == '+') {
          abandoned = true;
          done = true;
        }
        break;
      case pc::key::kEnter:
        // The check gets next by reference: it can send the focus to a wrong date, and otherwise
        // the focus stays put.
        done = check(next);
        break;
      case pc::key::kUp:
        // Adding n keeps the value from going negative: with 4 fields, Up from field 0 gives (0 +
        // 4 - 1) % 4 = 3.
        next = (focus + n - 1) % n;
        break;
      default:  // Down, and in a text field PgUp and PgDn
        next = (focus + 1) % n;
        break;
    }
    // An option field that loses the focus, or is the last one used, is drawn again in its resting
    // look.
    if (f.kind == Kind::kOption && (next != focus || done)) {
      DrawOptionField(f.choices, *f.chosen, false);
    }
    focus = next;
  }
  if (!abandoned) {
    // The check may have changed the working copies after the last call, by trimming a name or
    // filling in the rated person, so the final values are offered once more.
    left();
  }
  // The rectangle has to be the one given to SaveRect above.
  RestoreRect(std::move(saved), layout.top, 1, bottom, 78);
  return abandoned;
}

// What records the form's values whenever they differ from those recorded last; `writeBack`
// puts the working copies into a blank.
template <typename Blank, typename WriteBack>
std::function<void()> ChangeRecorder(Journal* journal, const Blank& blank, WriteBack writeBack) {
  // Builds the fields as they would be stored, on a copy of the blank, so the real one stays
  // unchanged. The blank and the buffers behind writeBack are held by reference, so the returned
  // function must not outlive them.
  auto values = [&blank, writeBack] {
    Blank b = blank;
    writeBack(b);
    return JournalFields(b);
  };
  // The values at the time of creation are the baseline, which is why the working copies must be
  // filled before ChangeRecorder is called. Leaving a field unchanged records nothing; one changed
  // field records the whole list and makes it the new baseline.
  return [journal, values, recorded = values()]() mutable {
    if (journal == nullptr) {
      return;
    }
    std::vector<std::string> now = values();
    if (now != recorded) {
      RecordPersonal(journal, now);
      recorded = std::move(now);
    }
  };
}

// Copies at most room - 1 characters and always ends the result with a zero, so the source needs
// no terminator if it is at least that long. A room of 9 takes the 8 characters of a date. The
// room must be at least 1, because room - 1 would wrap round at 0.
void CopyText(char* to, const char* from, std::size_t room) {
  std::size_t length = ::strnlen(from, room - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

// Taking the array by reference keeps its size known to sizeof. The year loses its century: 5
// March 2007 becomes "05.03.07".
void TodayText(char (&date)[kDateWidth + 1]) {
  pc::DateTime now = pc::Now();
  std::snprintf(date, sizeof date, "%02u.%02u.%02u", static_cast<unsigned>(now.day),
                static_cast<unsigned>(now.month), static_cast<unsigned>(now.year % 100));
}

// The length is bounded by the field width, so a text without a terminator is not read past it.
bool DateIsFine(const char* text) {
  return IsBlankOrRealDate(std::string_view(text, ::strnlen(text, kDateWidth)));
}

enum class RefusedDate { kNone, kBirth, kFill };

// The dates of a filled form; a wrong one is named in a message.
RefusedDate CheckDates(const char* birth, const char* fill, int messageRow) {
  // The birth date goes first, so when both dates are wrong one message appears, and the other
  // date is named on the next try.
  if (!DateIsFine(birth)) {
    ShowMessage(messageRow, kBadBirthDate);
    return RefusedDate::kBirth;
  }
  if (!DateIsFine(fill)) {
    ShowMessage(messageRow, kBadFillDate);
    return RefusedDate::kFill;
  }
  return RefusedDate::kNone;
}

// The field that a refused date sends the focus to, given the birth date's field.
int FocusOnDate(RefusedDate refused, int birthField) {
  // Relies on the fill date standing directly after the birth date in the field array: with the
  // birth date at 3, a refused fill date gives 4. Callers rule out kNone first, which would give
  // the same result as kFill.
  return refused == RefusedDate::kBirth ? birthField : birthField + 1;
}

// The working copies of the personal fields shared by the Yampolsky and Lüscher blanks.
struct PersonalCopy {
  char fullName[kNameWidth + 1] = {};
  char birthDate[kDateWidth + 1] = {};
  char fillDate[kDateWidth + 1] = {};
  int sex = 0;  // 0 male, 1 female
};

template <typename Blank>
bool FillPersonal(FormStart start, Blank& blank, Journal* journal) {
  // The buffers start zeroed, so a new form opens with an empty name, a blank birth date, today as
  // the fill date and the first sex choice.
  PersonalCopy w;
  if (start != FormStart::kNew) {
    CopyText(w.fullName, blank.fullName, sizeof w.fullName);
    CopyText(w.birthDate, blank.birthDate, sizeof w.birthDate);
    CopyText(w.fillDate, blank.fillDate, sizeof w.fillDate);
    // Any stored value other than 'm' selects the second choice, and writeBack then turns it into
    // 'w'.
    w.sex = blank.sex == 'm' ? 0 : 1;
  } else {
    CopyText(w.birthDate, kBlankDate.data(), sizeof w.birthDate);
    TodayText(w.fillDate);
  }
  // The order here is the order in which Up and Down walk the form, and the first entry gets the
  // focus at the start. kBirthField below must match it.
  const FormField fields[] = {
      {.kind = Kind::kText,
       .row = 12,
       .col = 25,
       .mode = 'K',
       .mask = kNameMask,
       .text = w.fullName},
      {.kind = Kind::kText,
       .row = 14,
       .col = 37,
       .mode = 'd',
       .mask = kDateMask,
       .text = w.birthDate},
      {.kind = Kind::kText,
       .row = 16,
       .col = 37,
       .mode = 'd',
       .mask = kDateMask,
       .text = w.fillDate},
      {.kind = Kind::kOption, .choices = kSexChoices, .chosen = &w.sex},
  };
  constexpr int kBirthField = 1;
  const FormLayout layout{10, 6, kPersonalLines};
  auto check = [&](int& focus) {
    // Trimming comes before the test, so that a name made of blanks alone counts as missing.
    TrimLeft(w.fullName);
    if (w.fullName[0] == '\0') {
      ShowMessage(layout.messageRow, kNeedName);
      return false;
    }
    if (RefusedDate refused = CheckDates(w.birthDate, w.fillDate, layout.messageRow);
        refused != RefusedDate::kNone) {
      focus = FocusOnDate(refused, kBirthField);
      return false;
    }
    // An answer other than + returns to editing with everything typed so far kept.
    return AskKey(layout.messageRow, kAskComplete, "+-", '+') == '+';
  };
  auto writeBack = [&w](Blank& to) {
    CopyText(to.fullName, w.fullName, sizeof to.fullName);
    CopyText(to.birthDate, w.birthDate, sizeof to.birthDate);
    CopyText(to.fillDate, w.fillDate, sizeof to.fillDate);
    to.sex = w.sex == 0 ? 'm' : 'w';
  };
  if (RunForm(layout, fields, start == FormStart::kStored, check,
              ChangeRecorder(journal, blank, writeBack))) {
    return true;
  }
  // The one place where the caller's blank is changed.
  writeBack(blank);
  return false;
}

}  // namespace

// The text is brought to full width first, so a short or empty one can be compared too. A partly
// typed date such as "1 .02.03" fails at position 1; "31.02.99" passes the digit test and is
// refused by the calendar test. Positions 2 and 5, the separators, are not tested for digits.
bool IsBlankOrRealDate(std::string_view text) {
  char padded[kDateWidth];
  PadField(padded, text, kDateWidth);
  const std::string_view date(padded, kDateWidth);
  if (date == kBlankDate) {
    return true;
  }
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (date[i] < '0' || date[i] > '9') {
      return false;
    }
  }
  char stored[kDateWidth];
  TextDateToDbf(date, stored);
  return IsRealDbfDate(stored);
}

// Both overloads go through one template, which needs the blanks to have the same names for the
// name, date and sex members.
bool FillPersonalData(FormStart start, YampolskyBlank& blank, Journal* journal) {
  return FillPersonal(start, blank, journal);
}

bool FillPersonalData(FormStart start, LuscherBlank& blank, Journal* journal) {
  return FillPersonal(start, blank, journal);
}

bool FillLearyPersonalData(FormStart start, LearyBlank& blank, Journal* journal) {
  char rater[kNameWidth + 1] = {};
  char rated[kNameWidth + 1] = {};
  char birth[kDateWidth + 1] = {};
  char fill[kDateWidth + 1] = {};
  int kind = 0;  // 0 real rating, 1 rating of the ideal
  int sex = 0;
  if (start != FormStart::kNew) {
    CopyText(rater, blank.raterName, sizeof rater);
    CopyText(rated, blank.ratedName, sizeof rated);
    CopyText(birth, blank.birthDate, sizeof birth);
    CopyText(fill, blank.fillDate, sizeof fill);
    // As with the sex, everything except the first code falls to the second choice.
    kind = blank.ratingKind == '0' ? 0 : 1;
    sex = blank.sex == 'm' ? 0 : 1;
  } else {
    CopyText(birth, kBlankDate.data(), sizeof birth);
    TodayText(fill);
  }
  // Positions in the array below; they have to be changed together with it.
  constexpr int kRatedField = 2;
  constexpr int kBirthField = 3;
  const FormField fields[] = {
      {.kind = Kind::kOption, .choices = kKindChoices, .chosen = &kind},
      {.kind = Kind::kText, .row = 10, .col = 25, .mode = 'K', .mask = kNameMask, .text = rater},
      {.kind = Kind::kText, .row = 12, .col = 25, .mode = 'K', .mask = kNameMask, .text = rated},
      {.kind = Kind::kText, .row = 14, .col = 37, .mode = 'd', .mask = kDateMask, .text = birth},
      {.kind = Kind::kText, .row = 16, .col = 37, .mode = 'd', .mask = kDateMask, .text = fill},
      {.kind = Kind::kOption, .choices = kSexChoices, .chosen = &sex},
  };
  const FormLayout layout{6, 2, kLearyLines};
  auto check = [&](int& focus) {
    TrimLeft(rater);
    TrimLeft(rated);
    if (rater[0] == '\0') {
      ShowMessage(layout.messageRow, kNeedRater);
      return false;
    }
    // An empty rated name takes the rater's. The copy stays in the field if the form goes on after
    // a refusal, so a later change of the rater's name does not carry over.
    if (rated[0] == '\0') {  // a self-rating
      CopyText(rated, rater, sizeof rated);
      // The field was drawn while still empty, so the copied name has to be put on the screen
      // here, in the active colour if the focus is on it.
      PutText(12, 25, static_cast<int>(kNameWidth),
              focus == kRatedField ? scheme.optionActive : scheme.optionChosen, rated);
    }
    if (RefusedDate refused = CheckDates(birth, fill, layout.messageRow);
        refused != RefusedDate::kNone) {
      focus = FocusOnDate(refused, kBirthField);
      return false;
    }
    return AskKey(layout.messageRow, kAskComplete, "+-", '+') == '+';
  };
  auto writeBack = [&](LearyBlank& to) {
    to.ratingKind = kind == 0 ? '0' : '1';
    CopyText(to.raterName, rater, sizeof to.raterName);
    CopyText(to.ratedName, rated, sizeof to.ratedName);
    CopyText(to.birthDate, birth, sizeof to.birthDate);
    CopyText(to.fillDate, fill, sizeof to.fillDate);
    to.sex = sex == 0 ? 'm' : 'w';
  };
  if (RunForm(layout, fields, start == FormStart::kStored, check,
              ChangeRecorder(journal, blank, writeBack))) {
    return true;
  }
  writeBack(blank);
  return false;
}

}  // namespace zor
