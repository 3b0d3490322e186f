#include "psysession/respondent_card.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"
#include "psysession/card_tests.h"
#include "psysession/erase_screen.h"
#include "psysession/respondent_form.h"

namespace psysession {

namespace {

using zor::scheme;

constexpr int kTop = 1;
constexpr int kBottom = 22;
constexpr int kLeft = 6;
constexpr int kRight = 74;
constexpr int kLabelCol = 8;
constexpr int kValueCol = 24;
constexpr int kTestsTop = 12;
constexpr int kTestRows = 7;

struct CardLine {
  std::string_view label;
  std::string value;
};

// The tests taken from the `first`-th on, with marks where the list goes on beyond the rows.
void DrawTests(const std::vector<std::string>& tests, std::size_t first) {
  zor::PutText(kTestsTop, kLabelCol, kRight - kLabelCol, scheme.viewerTitle,
               first > 0 ? "Пройденные тесты (выше ещё):"_cp : "Пройденные тесты:"_cp);
  for (int k = 0; k < kTestRows; ++k) {
    const std::size_t i = first + static_cast<std::size_t>(k);
    zor::PutText(kTestsTop + 1 + k, kLabelCol, kRight - kLabelCol, scheme.viewerText,
                 i < tests.size() ? tests[i] : std::string());
  }
  const bool more = first + kTestRows < tests.size();
  zor::PutText(kTestsTop + 1 + kTestRows, kLabelCol, kRight - kLabelCol, scheme.viewerText,
               more ? "ниже ещё, <Вниз>"_cp : ""_cp);
}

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
               "<F4>-исправить <F8>-удалить всё <Вверх>/<Вниз>-тесты <Esc>-выход"_cp);
  pc::SetFocus(kTop + 1, kValueCol);
}

}  // namespace

zor::KeyCode ShowCard(const core::Respondent& r) {
  zor::SavedRect saved = zor::SaveRect(kTop, kLeft, kBottom + 1, kRight + 1);
  zor::SavedRect hint = zor::SaveHintLine();
  zor::ShowHint(zor::Hint::kNone);
  DrawCard(r);
  const std::vector<std::string> tests = TakenTestLines(r.id);
  std::size_t first = 0;
  DrawTests(tests, first);
  zor::KeyCode key = pc::WaitKey();
  while (key != pc::key::kEsc && key != pc::key::kEnter && key != pc::key::F(4)) {
    if (key == pc::key::kDown && first + kTestRows < tests.size()) {
      ++first;
    } else if (key == pc::key::kUp && first > 0) {
      --first;
    } else if (key == pc::key::F(8) && EraseRespondent(r)) {
      break;
    } else {
      zor::PlaySignal(zor::Signal::kChirp);
    }
    DrawTests(tests, first);
    key = pc::WaitKey();
  }
  zor::RestoreHintLine(std::move(hint));
  zor::RestoreRect(std::move(saved), kTop, kLeft, kBottom + 1, kRight + 1);
  return key;
}

}  // namespace psysession
