#include "psysession/respondent_card.h"

#include <string>
#include <string_view>

#include "platform/base/cp866.h"
#include "psysession/respondent_form.h"

namespace psysession {

namespace {

using zor::scheme;

constexpr int kTop = 5;
constexpr int kBottom = 17;
constexpr int kLeft = 6;
constexpr int kRight = 74;
constexpr int kLabelCol = 8;
constexpr int kValueCol = 24;

struct CardLine {
  std::string_view label;
  std::string value;
};

void DrawCard(const core::Respondent& r) {
  zor::ShadeRect(kTop + 1, kLeft + 1, kBottom + 1, kRight + 1, scheme.viewerFrame);
  zor::DrawDoubleFrame(kTop, kLeft, kBottom, kRight, scheme.viewerFrame);
  zor::PutTitle(kTop, kLeft, kRight, " Карточка испытуемого "_cp, scheme.viewerTitle);
  const CardLine lines[] = {
      {"Фамилия"_cp, r.surname},
      {"Имя"_cp, r.name},
      {"Отчество"_cp, r.patronymic},
      {"Дата рождения"_cp, FormDate(r.birth)},
      {"Пол"_cp, std::string(r.sex == core::Sex::kMale ? "мужской"_cp : "женский"_cp)},
      {"Группа"_cp, r.group},
      {"Примечание"_cp, r.note},
      {"Занесён"_cp, FormDate(r.added)},
      {"Код"_cp, r.id},
  };
  int row = kTop + 1;
  for (const CardLine& line : lines) {
    zor::PutText(row, kLabelCol, kValueCol - kLabelCol, scheme.viewerText, line.label);
    zor::PutText(row, kValueCol, kRight - kValueCol, scheme.viewerText, line.value);
    ++row;
  }
  zor::PutText(kBottom - 1, kLabelCol, 0, scheme.viewerTitle,
               "<F4>-исправить      <Enter> или <Esc>-вернуться"_cp);
  pc::SetFocus(kTop + 1, kValueCol);
}

}  // namespace

zor::KeyCode ShowCard(const core::Respondent& r) {
  zor::SavedRect saved = zor::SaveRect(kTop, kLeft, kBottom + 1, kRight + 1);
  zor::SavedRect hint = zor::SaveHintLine();
  zor::ShowHint(zor::Hint::kNone);
  DrawCard(r);
  zor::KeyCode key = pc::WaitKey();
  while (key != pc::key::kEsc && key != pc::key::kEnter && key != pc::key::F(4)) {
    zor::PlaySignal(zor::Signal::kChirp);
    key = pc::WaitKey();
  }
  zor::RestoreHintLine(std::move(hint));
  zor::RestoreRect(std::move(saved), kTop, kLeft, kBottom + 1, kRight + 1);
  return key;
}

}  // namespace psysession
