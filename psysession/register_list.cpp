/*
 * Runs the register's list screen, both for upkeep and for choosing whom to test. RunList loads
 * the register, then draws and handles one key at a time until Step returns false. All state is in
 * RegisterScreen: the register as read, its index, the search, the group, and the positions that
 * pass both. Those positions belong to one reading of the register, so after each change Load
 * reads it anew and rebuilds them.
 */
#include "psysession/register_list.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/records/respondent_search.h"
#include "platform/base/cp866.h"
#include "psysession/class_import.h"
#include "psysession/register_access.h"
#include "psysession/register_texts.h"
#include "psysession/respondent_card.h"
#include "psysession/respondent_form.h"
#include "psysession/sitting/result_correct.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"
#include "zor/ui/text_viewer.h"

namespace psysession {

namespace {

using zor::KeyCode;
using zor::scheme;

constexpr int kListTop = 2;
constexpr int kListBottom = 19;
constexpr int kListLeft = 1;
constexpr int kListWidth = 78;
// Both ends count: rows 2 to 19 make 18.
constexpr std::uint32_t kRows = kListBottom - kListTop + 1;
constexpr int kMessageRow = 10;
constexpr std::size_t kMostTyped = 30;
constexpr std::size_t kNamesWidth = 40;

constexpr std::string_view kHelpLines[] = {
    "Буквы       - поиск по началу фамилии (регистр букв и ё/е не важны)"_cp,
    "<Backspace> - стереть последнюю букву поиска"_cp,
    "<Esc>       - стереть поиск; без поиска - выход в основное меню"_cp,
    "<Enter>     - карточка испытуемого"_cp,
    "<Enter>     - выбрать испытуемого для тестирования"_cp,
    "<Ins>       - занести нового испытуемого"_cp,
    "<F4>        - исправить данные испытуемого"_cp,
    "<Del>       - удалить испытуемого из регистра"_cp,
    "<F3>        - показывать только одну группу или все"_cp,
    "<F5>        - импорт списка класса из файла CSV"_cp,
};

// These two are indexes into kHelpLines, for the two meanings of Enter. A line put in or taken out
// above them means changing both.
constexpr std::size_t kCardHelpLine = 3;
constexpr std::size_t kChooseHelpLine = 4;

struct RegisterScreen {
  core::Register reg;
  core::RespondentIndex index;
  std::vector<std::string> groups;
  std::string typed;  // CP866
  std::optional<std::string> group;
  std::vector<std::uint32_t> shown;  // positions in reg.respondents
  // The cursor and the first visible row count within `shown`, not within the register.
  zor::ListPosition at;
  bool choosing = false;  // Enter chooses the respondent for a sitting instead of the card
  std::optional<core::Respondent> chosen;
  bool ReadOnly() const { return reg.damage != core::RegisterDamage::kNone; }
  // Needs a non-empty list; callers check `shown` first. The reference points into `reg` and does
  // not survive the next Load.
  const core::Respondent& Current() const { return reg.respondents[shown[at.cursor]]; }
  std::uint32_t Count() const { return static_cast<std::uint32_t>(shown.size()); }
};

std::string Padded(std::string text, std::size_t width) {
  // Also cuts a text longer than the width, which keeps the columns in place.
  text.resize(width, ' ');
  return text;
}

std::string FullName(const core::Respondent& r) {
  std::string name = r.surname + " " + r.name;
  return r.patronymic.empty() ? name : name + " " + r.patronymic;
}

std::vector<std::uint32_t> Search(const RegisterScreen& s, std::string_view typed) {
  // Without a group it stays unset, and the search covers everybody.
  std::optional<std::string_view> group;
  if (s.group) {
    group = *s.group;
  }
  return core::SearchRespondents(s.index, typed, group);
}

// The list for the search and the group; a search that finds nobody any more (its last match
// deleted or renamed) is dropped.
void Refresh(RegisterScreen& s) {
  s.shown = Search(s, s.typed);
  if (s.shown.empty() && !s.typed.empty()) {
    s.typed.clear();
    // The group stays in force, so the list can still be empty after this.
    s.shown = Search(s, s.typed);
  }
  // The old position may lie past the end of a shorter list, so it is fitted to the new count.
  s.at = s.shown.empty() ? zor::ListPosition{} : zor::FitListPosition(s.at, s.Count(), kRows);
}

// Puts the bar on the respondent of `id` when the list shows him or her.
void KeepOn(RegisterScreen& s, std::string_view id) {
  for (std::uint32_t i = 0; i < s.Count(); ++i) {
    if (s.reg.respondents[s.shown[i]].id == id) {
      // The first visible row is kept if it can be, so the list does not jump. When nobody
      // matches, the bar stays where Refresh left it.
      s.at = zor::FitListPosition({s.at.first, i}, s.Count(), kRows);
      return;
    }
  }
}

// Reads the register anew; false when it cannot be read.
bool Load(RegisterScreen& s, std::string_view keepId = {}) {
  if (!LoadRegister(s.reg)) {
    return false;
  }
  // The order matters: the groups and the search need the index, and KeepOn needs the list that
  // Refresh makes.
  s.index = core::IndexRespondents(s.reg.respondents);
  s.groups = core::GroupsOf(s.reg.respondents, s.index);
  Refresh(s);
  KeepOn(s, keepId);
  return true;
}

std::string StatusLine(const RegisterScreen& s) {
  // The search takes 39 columns and the group 26, so the total begins at the 66th however long
  // they are.
  std::string line = Padded(std::string(" Поиск: "_cp) + s.typed + "_", 39);
  line += Padded(std::string("Группа: "_cp) + (s.group ? *s.group : std::string("все"_cp)), 26);
  return line + std::string("Всего: "_cp) + std::to_string(s.shown.size());
}

void DrawList(const RegisterScreen& s) {
  for (std::uint32_t k = 0; k < kRows; ++k) {
    // Added in 64 bits, so the sum cannot wrap. Rows past the end of the list are drawn blank,
    // which wipes what stood there.
    const std::uint64_t i = std::uint64_t{s.at.first} + k;
    const bool bar = i == s.at.cursor && !s.shown.empty();
    const std::string line =
        i < s.shown.size() ? ListLine(s.reg.respondents[s.shown[i]]) : std::string();
    zor::PutText(kListTop + static_cast<int>(k), kListLeft, kListWidth,
                 bar ? scheme.listCursor : scheme.listText, line);
  }
}

void Draw(const RegisterScreen& s) {
  zor::DrawDoubleFrame(0, 0, 23, 79, scheme.listFrame);
  zor::PutTitle(0, 0, 79,
                s.choosing ? " Выбор испытуемого для тестирования "_cp : " Испытуемые "_cp,
                scheme.listTitle);
  zor::PutText(1, kListLeft, kListWidth, scheme.listMarked,
               " Фамилия Имя Отчество                     Дата рожд.  Пол Группа"_cp);
  DrawList(s);
  // The two corners and 78 bars between them fill all 80 columns and join the side frames.
  std::string rule("╠"_cp);
  for (int i = 0; i < 78; ++i) {
    rule.append("═"_cp);
  }
  zor::PutText(20, 0, 0, scheme.listFrame, rule.append("╣"_cp));
  zor::PutText(21, kListLeft, kListWidth, scheme.listFrame, StatusLine(s));
  if (s.ReadOnly()) {
    zor::PutText(22, kListLeft, kListWidth, scheme.messageText,
                 std::string(" Только просмотр: "_cp) + DamageText(s.reg.damage, s.reg.badRecords));
  } else if (s.choosing) {
    zor::PutText(22, kListLeft, kListWidth, scheme.listFrame,
                 " <Enter>-выбрать  <Ins>-новый  <F4>-исправить  <F3>-группа  <F1>-помощь"_cp);
  } else {
    zor::PutText(
        22, kListLeft, kListWidth, scheme.listFrame,
        " <Ins>-новый <F4>-исправить <Del>-удалить <F3>-группа <F5>-импорт <F1>-помощь"_cp);
  }
  zor::ShowHint(zor::Hint::kList);
  // Puts the focus on the bar's row: with the cursor at 25 and the first visible entry at 20, that
  // is row 7.
  pc::SetFocus(kListTop + static_cast<int>(s.at.cursor - s.at.first), kListLeft);
}

bool RefuseIfReadOnly(const RegisterScreen& s) {
  if (s.ReadOnly()) {
    zor::ShowMessage(kMessageRow, "Регистр повреждён, его можно только смотреть:"_cp,
                     DamageText(s.reg.damage, s.reg.badRecords));
  }
  return s.ReadOnly();
}

// Whether to go on although the register holds the same person under another identifier.
bool AgreeDespiteDuplicates(const RegisterScreen& s, const core::Respondent& r) {
  for (std::size_t i : core::FindDuplicates(s.reg.respondents, r)) {
    const core::Respondent& other = s.reg.respondents[i];
    // An entry being corrected matches itself, which is no duplicate. The first real one is put to
    // the user, and that answer settles the matter.
    if (other.id != r.id) {
      return zor::AskKey(kMessageRow, "Такой испытуемый уже есть. Всё равно записать (+/-) ?"_cp,
                         "+-", '-', FullName(other) + ", " + FormDate(other.birth)) == '+';
    }
  }
  return true;
}

void Add(RegisterScreen& s) {
  core::Respondent r;
  if (s.group) {
    // A new respondent starts in the group on show, and the form can change it.
    r.group = *s.group;
  }
  if (!EditRespondent(r, " Новый испытуемый "_cp) || !AgreeDespiteDuplicates(s, r)) {
    return;
  }
  // The vector has a name because the identifier is read from it after the call, to find the new
  // entry in the list.
  std::vector<core::Respondent> added{r};
  TellOutcome(core::AddRespondents(RegisterPath(), added, AskWaitOnRegister));
  // With the old search in force the new entry might not be listed.
  s.typed.clear();
  Load(s, added.front().id);
}

void Correct(RegisterScreen& s) {
  // A copy is needed: the old data is compared with the new once the register has been changed.
  const core::Respondent was = s.Current();
  core::Respondent r = was;
  if (!EditRespondent(r, " Исправление данных испытуемого "_cp) || !AgreeDespiteDuplicates(s, r)) {
    return;
  }
  // Stored results are offered for correction only when the register has taken the change.
  if (TellOutcome(core::CorrectRespondent(RegisterPath(), r, AskWaitOnRegister))) {
    sitting::OfferResultCorrection(was, r);
  }
  // Read again after a refusal too, since the entry may have been changed or deleted on another
  // station.
  Load(s, r.id);
}

void Delete(RegisterScreen& s) {
  const core::Respondent& r = s.Current();
  if (zor::AskKey(kMessageRow, "Удалить испытуемого из регистра (+/-) ?"_cp, "+-", '-',
                  FullName(r) + ", " + FormDate(r.birth)) != '+') {
    return;
  }
  TellOutcome(core::DeleteRespondent(RegisterPath(), r.id, AskWaitOnRegister));
  Load(s);
}

void ChooseGroup(RegisterScreen& s) {
  if (s.groups.empty()) {
    zor::ShowMessage(kMessageRow, "В регистре нет групп."_cp);
    return;
  }
  // "All groups" comes first, so each group stands one place further here than in s.groups.
  std::vector<std::string> names{std::string(" Все группы"_cp)};
  std::uint32_t current = 0;
  for (const std::string& g : s.groups) {
    if (s.group == g) {
      // The size before the push is the index this group is about to get.
      current = static_cast<std::uint32_t>(names.size());
    }
    names.push_back(" " + g);
  }
  // These views point into `names`, which must not change while the list is open.
  const std::vector<std::string_view> lines(names.begin(), names.end());
  const std::int64_t chosen = zor::PickFromList(4, "        Группа        "_cp, lines, current);
  // A negative result means that the user left without choosing, and the filter stays as it was.
  if (chosen < 0) {
    return;
  }
  s.group = chosen == 0 ? std::nullopt : std::optional<std::string>(s.groups[chosen - 1]);
  s.at = {};
  Refresh(s);
}

// The keys of the list; Enter's line is that of the mode.
void ShowHelp(bool choosing) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < std::size(kHelpLines); ++i) {
    // Leaves out the Enter line of the other mode: when choosing, index 3 is skipped and index 4
    // shown.
    if (i != (choosing ? kCardHelpLine : kChooseHelpLine)) {
      lines.emplace_back(kHelpLines[i]);
    }
  }
  constexpr pc::KeyCode kExits[] = {pc::key::kEsc, pc::key::kEnter, 0};
  zor::SavedRect saved = zor::SaveRect(5, 3, 17, 77);
  zor::ViewText(6, 5, 15, 74, lines, 70, " Клавиши регистра "_cp, kExits);
  zor::RestoreRect(std::move(saved), 5, 3, 17, 77);
}

// A character typed on to the search: refused with the chirp when no surname begins so.
void Type(RegisterScreen& s, char c) {
  std::string typed = s.typed + c;
  // The longer search is tried before anything is stored, so a refused letter leaves the list and
  // the bar untouched. The group counts as well: a surname outside it is not found.
  std::vector<std::uint32_t> found = Search(s, typed);
  if (typed.size() > kMostTyped || found.empty()) {
    zor::PlaySignal(zor::Signal::kChirp);
    return;
  }
  s.typed = std::move(typed);
  // The result of the trial is used as it is, with no second search.
  s.shown = std::move(found);
  s.at = {};
}

bool IsTyped(KeyCode key) {
  const std::uint8_t c = pc::CharOf(key);
  // The character must be unsigned: CP866 puts the Cyrillic letters above 0x7F, and as negative
  // values they would fail the first test.
  return c >= 0x20 && c != 0x7F;
}

// The keys that change the register; false for any other.
bool RunChange(RegisterScreen& s, KeyCode key) {
  const bool needsEntry = key == pc::key::F(4) || key == pc::key::kDel;
  if (key != pc::key::kIns && key != pc::key::F(5) && !needsEntry) {
    return false;
  }
  if (RefuseIfReadOnly(s)) {
    // The key counts as handled even when refused; otherwise Step would go on to try it as a list
    // key.
    return true;
  }
  // Correct and Delete work on the entry under the bar, so an empty list is refused here.
  if (needsEntry && s.shown.empty()) {
    zor::PlaySignal(zor::Signal::kChirp);
  } else if (key == pc::key::kIns) {
    Add(s);
  } else if (key == pc::key::F(4)) {
    Correct(s);
  } else if (key == pc::key::kDel) {
    Delete(s);
  } else if (RunImport(s.reg)) {
    s.typed.clear();
    Load(s);
  }
  return true;
}

// One key of the list; false when it leaves the register.
bool Step(RegisterScreen& s, KeyCode key) {
  if (RunChange(s, key)) {
    return true;
  }
  switch (key) {
    case pc::key::kEsc:
      // The first Esc drops the search, and the next one leaves the register.
      if (s.typed.empty()) {
        return false;
      }
      s.typed.clear();
      Refresh(s);
      return true;
    case pc::key::kBackspace:
      if (s.typed.empty()) {
        zor::PlaySignal(zor::Signal::kChirp);
        return true;
      }
      // One byte is one letter in CP866.
      s.typed.pop_back();
      s.at = {};
      Refresh(s);
      return true;
    case pc::key::kEnter:
      if (s.choosing && !s.shown.empty()) {
        // Copied out, as the caller uses it after this screen's register is gone.
        s.chosen = s.Current();
        return false;
      }
      if (s.choosing) {
        zor::PlaySignal(zor::Signal::kChirp);
      } else if (!s.shown.empty()) {
        // The card returns the key that closed it: F4 goes on to the correction, and F8 has the
        // register read again. After any other key the list stays as it is.
        const KeyCode left = ShowCard(s.Current());
        if (left == pc::key::F(4) && !RefuseIfReadOnly(s)) {
          Correct(s);
        } else if (left == pc::key::F(8)) {
          Load(s);
        }
      }
      return true;
    case pc::key::F(1):
      ShowHelp(s.choosing);
      return true;
    case pc::key::F(3):
      ChooseGroup(s);
      return true;
    default:
      break;
  }
  if (IsTyped(key)) {
    Type(s, static_cast<char>(pc::CharOf(key)));
    return true;
  }
  // Reached only by keys that neither change the register nor type a letter, such as the arrows.
  const zor::ListStep step = zor::StepList(s.at, s.Count(), kRows, s.Count(), key);
  if (step.change == zor::ListChange::kRefused || step.change == zor::ListChange::kLeave) {
    zor::PlaySignal(zor::Signal::kChirp);
  }
  s.at = step.to;
  return true;
}

void RunList(RegisterScreen& s) {
  // Returns before the hint line is saved, so there is nothing to restore.
  if (!Load(s)) {
    return;
  }
  zor::SavedRect hint = zor::SaveHintLine();
  do {
    Draw(s);
  } while (Step(s, pc::WaitKey()));
  zor::RestoreHintLine(std::move(hint));
}

}  // namespace

std::string ListLine(const core::Respondent& r) {
  // The name gets 40 columns between two blanks, so the birth date begins at column 42 of the line
  // for long and short names alike.
  std::string line = " " + Padded(FullName(r).substr(0, kNamesWidth), kNamesWidth) + " ";
  line += FormDate(r.birth) + "  ";
  line += std::string(r.sex == core::Sex::kMale ? "М"_cp : "Ж"_cp) + "   ";
  return Padded(line + r.group, kListWidth);
}

void RunRegister() {
  RegisterScreen s;
  RunList(s);
}

std::optional<core::Respondent> ChooseRespondent() {
  RegisterScreen s;
  s.choosing = true;
  RunList(s);
  // Empty when the list was left with Esc or the register could not be read.
  return s.chosen;
}

}  // namespace psysession
