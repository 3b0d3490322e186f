/*
 * Shows one respondent's data in a frame with the list of tests taken below, and handles the keys
 * until the card is left. ShowCard draws the data once and after that only the tests, whose list,
 * first visible row and cursor are kept in CardTests. MoveCursor and DeleteAtCursor change that
 * state, and DrawTests shows it after each key handled. The screen and the hint line are saved
 * before the first drawing and put back at the end.
 */
#include "psysession/respondent_card.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"
#include "psysession/card_tests.h"
#include "psysession/erase_screen.h"
#include "psysession/respondent_form.h"
#include "psysession/sitting/result_delete.h"
#include "zor/ui/message_box.h"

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
// The rows are tightly packed: the heading stands on 12, the tests on 13 to 19, the "more below"
// line on 20 and the key line on 21. One more test row would push the "more below" line onto the
// key line.
constexpr int kTestRows = 7;
constexpr int kAskRow = 14;

// The label only views its text and so has to be a literal; the value owns its text, because some
// values are made on the spot, such as the dates from FormDate.
struct CardLine {
  std::string_view label;
  std::string value;
};

// The tests taken as the card shows them: the rows from `first` on, the one under the cursor
// marked.
struct CardTests {
  // lines[i] is the text of rows[i]. A line without a row can be shown, but it is neither marked
  // nor deleted.
  TakenTests taken;
  // Kept so that first <= cursor < first + kTestRows, which leaves the cursor on a visible row.
  std::size_t first = 0;
  std::size_t cursor = 0;
};

void DrawTests(const CardTests& t) {
  const std::vector<std::string>& lines = t.taken.lines;
  zor::PutText(kTestsTop, kLabelCol, kRight - kLabelCol, scheme.viewerTitle,
               t.first > 0 ? "Пройденные тесты (выше ещё):"_cp : "Пройденные тесты:"_cp);
  // All the rows are written, those past the end with an empty text, because the list may have
  // become shorter since the last drawing.
  for (int k = 0; k < kTestRows; ++k) {
    const std::size_t i = t.first + static_cast<std::size_t>(k);
    // The second condition keeps the bar away when there are no results, as the cursor is 0 then
    // too.
    const bool marked = i == t.cursor && i < t.taken.rows.size();
    zor::PutText(kTestsTop + 1 + k, kLabelCol, kRight - kLabelCol,
                 marked ? scheme.listCursor : scheme.viewerText,
                 i < lines.size() ? lines[i] : std::string());
  }
  const bool more = t.first + kTestRows < lines.size();
  zor::PutText(kTestsTop + 1 + kTestRows, kLabelCol, kRight - kLabelCol, scheme.viewerText,
               more ? "ниже ещё, <Вниз>"_cp : ""_cp);
}

// The cursor one line on (`down`) or back, the rows following it; false at either end.
bool MoveCursor(CardTests& t, bool down) {
  const std::size_t count = t.taken.rows.size();
  // Written as cursor + 1 >= count because count - 1 would wrap round on an empty list.
  if (down ? t.cursor + 1 >= count : t.cursor == 0) {
    return false;
  }
  t.cursor = down ? t.cursor + 1 : t.cursor - 1;
  if (t.cursor < t.first) {
    t.first = t.cursor;
  } else if (t.cursor >= t.first + kTestRows) {
    // Scrolls just far enough: with the first row 0 and the cursor moved to 7, first becomes 1 and
    // rows 1 to 7 are shown.
    t.first = t.cursor + 1 - kTestRows;
  }
  return true;
}

// The result under the cursor deleted once the user confirms it, and the list read again.
void DeleteAtCursor(CardTests& t, const std::string& respondentId) {
  if (t.cursor >= t.taken.rows.size()) {
    zor::PlaySignal(zor::Signal::kChirp);
    return;
  }
  // A copy, so that it does not depend on the list, which is replaced below.
  const core::SittingRow row = t.taken.rows[t.cursor];
  if (zor::AskKey(kAskRow, "Будет удален результат теста (+/-) ?"_cp, "+-", '-',
                  t.taken.lines[t.cursor]) != '+') {
    return;
  }
  if (sitting::DeleteStoredResult(row.test, row.blank) == sitting::DeleteEnd::kAbsent) {
    zor::ShowMessage(kAskRow, "Этот результат уже удален на другой станции."_cp);
  }
  // Read again also when the result was already gone, so that the other station's deletion shows
  // here too.
  t.taken = TakenTestsOf(respondentId);
  const std::size_t count = t.taken.rows.size();
  // After the last of five rows is deleted the cursor goes from 4 to 3. An empty list gets 0, as
  // count - 1 would wrap round.
  t.cursor = count == 0 ? 0 : std::min(t.cursor, count - 1);
  t.first = std::min(t.first, t.cursor);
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
               "<F4>-исправить <Del>-удалить тест <F8>-удалить всё <Esc>-выход"_cp);
  pc::SetFocus(kTop + 1, kValueCol);
}

}  // namespace

zor::KeyCode ShowCard(const core::Respondent& r) {
  // One row and one column more than the frame, to take in its shadow; RestoreRect below must be
  // given the same corners.
  zor::SavedRect saved = zor::SaveRect(kTop, kLeft, kBottom + 1, kRight + 1);
  zor::SavedRect hint = zor::SaveHintLine();
  zor::ShowHint(zor::Hint::kNone);
  DrawCard(r);
  CardTests tests{TakenTestsOf(r.id)};
  DrawTests(tests);
  zor::KeyCode key = pc::WaitKey();
  while (key != pc::key::kEsc && key != pc::key::kEnter && key != pc::key::F(4)) {
    if (key == pc::key::kDel) {
      DeleteAtCursor(tests, r.id);
    } else if (key == pc::key::F(8) && EraseRespondent(r)) {
      // Leaves with F8 still in `key`, which tells the caller that the respondent is gone. When
      // EraseRespondent returns false, control falls to the last branch instead: a chirp, and the
      // card stays.
      break;
    } else if ((key != pc::key::kDown && key != pc::key::kUp) ||
               !MoveCursor(tests, key == pc::key::kDown)) {
      // Sounds for a key without a use here, and for an arrow at either end of the list, where
      // MoveCursor returns false.
      zor::PlaySignal(zor::Signal::kChirp);
    }
    DrawTests(tests);
    key = pc::WaitKey();
  }
  zor::RestoreHintLine(std::move(hint));
  zor::RestoreRect(std::move(saved), kTop, kLeft, kBottom + 1, kRight + 1);
  return key;
}

}  // namespace psysession
