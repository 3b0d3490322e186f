/*
 * Removes what the working folder holds of one respondent, under a hold that keeps other stations
 * from testing the person meanwhile. EraseRespondent loads the register, takes the hold, completes
 * an erasure left by an earlier run, and then Erase searches, asks and deletes. The core reports
 * through two callbacks, which Heard collects as separate lists: what was said, and what was told
 * as staying behind. The result comes from reading the register again at the end.
 */
#include "psysession/erase_screen.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/erasure/erasure.h"
#include "platform/base/cp866.h"
#include "psysession/lines_window.h"
#include "psysession/register_access.h"
#include "psysession/register_texts.h"
#include "psysession/sitting/respondent_lock.h"
#include "zor/ui/message_box.h"

namespace psysession {

namespace {

using sitting::ReleaseRespondent;
using sitting::RespondentLock;

// Everything lies in the folder the program was started in, vt3's results too.
const std::string kFolder = ".";
constexpr int kMessageRow = 9;

// The lines an erasure says and tells, kept for the screen in CP866.
struct Heard {
  std::vector<std::string> said;
  std::vector<std::string> told;
  // The callbacks keep a pointer to this object, so it must outlive the voice and must not be
  // moved while the core uses it.
  core::ErasureVoice Voice() {
    return {[this](const std::string& utf8) { said.push_back(pc::ToCp866(utf8)); },
            [this](const std::string& utf8) { told.push_back(pc::ToCp866(utf8)); }};
  }
};

constexpr sitting::HoldTexts kErasureHold{
    "Испытуемого тестируют на другой станции: удалять нельзя."_cp,
    "Не удаётся занять испытуемого для удаления:"_cp};

// An erasure stopped earlier is finished first, as it was confirmed then.
void FinishLeftErasure() {
  std::optional<core::ErasureJournal> left = core::ReadErasureJournal(kFolder);
  if (!left) return;
  Heard heard;
  const bool whole = core::FinishErasure(kFolder, *left, heard.Voice());
  // Both lists go into one window here, the told lines after the said ones.
  heard.said.insert(heard.said.end(), heard.told.begin(), heard.told.end());
  ShowLines(heard.said, whole ? " Доделано прерванное удаление "_cp
                              : " Прерванное удаление доделано не полностью "_cp);
}

// Lists what is found and asks; true when "+" is answered.
bool Confirmed(const core::ErasureFind& found, const std::vector<std::string>& told) {
  std::vector<std::string> lines;
  for (const std::string& line : core::FoundLines(found)) lines.push_back(pc::ToCp866(line));
  if (!told.empty()) {
    lines.emplace_back();
    lines.emplace_back("Останется:"_cp);
    lines.insert(lines.end(), told.begin(), told.end());
  }
  ShowLines(lines, " Будет удалено "_cp);
  // "-" is the default answer, as nothing brings the data back after this.
  return zor::AskKey(kMessageRow, "Удалить всё перечисленное безвозвратно? (+/-)"_cp, "+-", '-') ==
         '+';
}

void Erase(const core::Respondent& r) {
  core::ErasedPerson person = core::PersonOfEntry(r.surname, r.name, r.patronymic, r.birth);
  // PersonOfEntry is given the names and birth date alone, so the identifier is set separately
  // before the search.
  person.respondentId = r.id;
  Heard found;
  const core::ErasureFind find = core::FindPerson(person, kFolder, kFolder, found.Voice());
  if (find.Empty()) {
    zor::ShowMessage(kMessageRow, "Об испытуемом в рабочей папке ничего не найдено."_cp);
    return;
  }
  if (!Confirmed(find, found.told)) {
    zor::ShowMessage(kMessageRow, "Ничего не удалено."_cp);
    return;
  }
  Heard erased;
  const bool whole = core::EraseFound(person, find, kFolder, kFolder, erased.Voice());
  // Only the said lines are moved out; erased.told is still needed below.
  std::vector<std::string> lines = std::move(erased.said);
  // What stays can be known from the search or come up during the deletion, so both lists are
  // shown together.
  if (!erased.told.empty() || !found.told.empty()) {
    lines.emplace_back();
    lines.emplace_back("Осталось:"_cp);
    lines.insert(lines.end(), found.told.begin(), found.told.end());
    lines.insert(lines.end(), erased.told.begin(), erased.told.end());
  }
  // Full success needs both: the deletion went through, and the search had left nothing aside.
  // Otherwise the title says that not everything was removed.
  ShowLines(lines, whole && !find.Left() ? " Удалено "_cp : " Удалено не всё "_cp);
}

}  // namespace

bool EraseRespondent(const core::Respondent& r) {
  core::Register reg;
  if (!LoadRegister(reg)) return false;
  // A damaged register is never written over, nor packed by an erasure.
  if (reg.damage != core::RegisterDamage::kNone) {
    zor::ShowMessage(kMessageRow, "Регистр повреждён, удалять из него нельзя:"_cp,
                     DamageText(reg.damage, reg.badRecords));
    return false;
  }
  RespondentLock lock;
  if (!sitting::HoldRespondent(r, lock, kErasureHold)) return false;
  // Done under the hold and before the new search, so that Erase finds the folder as the finished
  // erasure leaves it.
  FinishLeftErasure();
  Erase(r);
  ReleaseRespondent(lock);
  // Erase returns nothing, so the register decides. After a "-" the entry is still there and the
  // result is false; a register that cannot be read also gives false.
  return LoadRegister(reg) && core::FindRespondent(reg, r.id) == nullptr;
}

}  // namespace psysession
