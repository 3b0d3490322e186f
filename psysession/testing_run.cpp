/*
 * Leads from the main menu to a sitting: a respondent is chosen and held, the batteries are read
 * from their file, one is picked and the sitting runs. The hold comes before the choice of a
 * battery and is given back at one place, whether or not a sitting took place. What was told about
 * faulty batteries lives in the caller's TestingRun, so it outlasts a single call.
 */
#include "psysession/testing_run.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/sittings/batteries.h"
#include "platform/base/cp866.h"
#include "psysession/register_list.h"
#include "psysession/sitting/respondent_lock.h"
#include "psysession/sitting/sitting.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"
#include "zor/ui/text_viewer.h"

namespace psysession {

namespace {

constexpr int kMessageRow = 10;
constexpr int kFaultsTop = 5;
constexpr int kFaultsBottom = 18;
constexpr int kFaultsLeft = 3;
constexpr int kFaultsRight = 76;

// An error that belongs to no battery goes without the bracketed name; one of battery "A" begins
// with "[A] ".
std::vector<std::string> FaultLines(const std::vector<core::BatteryError>& errors) {
  std::vector<std::string> lines;
  for (const core::BatteryError& e : errors) {
    const std::string where = e.battery.empty() ? std::string() : "[" + e.battery + "] ";
    lines.push_back(where + core::BatteryErrorLine(e));
  }
  return lines;
}

// The faulty batteries, each time the file's faults are other than those shown last.
void TellFaults(TestingRun& run, const std::vector<core::BatteryError>& errors) {
  std::vector<std::string> faults = FaultLines(errors);
  // The lists are compared whole, order included. A file without faults leaves the told ones as
  // they are, so the same faults coming back are not shown again.
  if (faults.empty() || faults == run.toldFaults) {
    return;
  }
  std::vector<std::string> lines{
      std::string("Эти батареи из batteries.txt не предлагаются, в них ошибки:"_cp), {}};
  int width = 0;
  for (const std::string& f : faults) {
    lines.push_back(f);
    // Only the fault lines are measured: the heading's 59 characters fit between columns 3 and 76
    // anyway.
    width = std::max(width, static_cast<int>(f.size()));
  }
  constexpr pc::KeyCode kExits[] = {pc::key::kEsc, pc::key::kEnter, 0};
  // One cell more on each side than the text area; the restore below has to name the same
  // rectangle.
  zor::SavedRect saved =
      zor::SaveRect(kFaultsTop - 1, kFaultsLeft - 1, kFaultsBottom + 1, kFaultsRight + 1);
  zor::ViewText(kFaultsTop, kFaultsLeft, kFaultsBottom, kFaultsRight, lines, width,
                " Ошибки в батареях тестов "_cp, kExits);
  zor::RestoreRect(std::move(saved), kFaultsTop - 1, kFaultsLeft - 1, kFaultsBottom + 1,
                   kFaultsRight + 1);
  run.toldFaults = std::move(faults);
}

std::optional<core::Battery> ChooseBattery(TestingRun& run) {
  core::BatteryList list;
  // Read anew at each choice, so a corrected file counts without a restart.
  switch (core::ReadBatteries(core::kBatteriesFileName, list)) {
    case core::BatteriesRead::kMissing:
      zor::ShowMessage(kMessageRow, "В рабочей папке нет файла батарей тестов batteries.txt."_cp);
      return std::nullopt;
    case core::BatteriesRead::kUnreadable:
      zor::ShowMessage(kMessageRow, "Файл батарей тестов batteries.txt не читается."_cp);
      return std::nullopt;
    case core::BatteriesRead::kRead:
      break;
  }
  TellFaults(run, list.errors);
  if (list.batteries.empty()) {
    zor::ShowMessage(kMessageRow, "В файле batteries.txt нет ни одной исправной батареи."_cp);
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const core::Battery& b : list.batteries) {
    names.push_back(" " + b.name);
  }
  // These are views into names, which must not change or go away until the list has been shown.
  const std::vector<std::string_view> lines(names.begin(), names.end());
  const std::int64_t chosen = zor::PickFromList(4, "    Батарея тестов    "_cp, lines, 0);
  if (chosen < 0) {
    return std::nullopt;
  }
  return list.batteries[static_cast<std::size_t>(chosen)];
}

}  // namespace

void RunTesting(TestingRun& run) {
  const std::optional<core::Respondent> who = ChooseRespondent();
  if (!who) {
    return;
  }
  sitting::RespondentLock lock;
  if (!sitting::HoldRespondent(*who, lock)) {
    return;
  }
  // Leaving the choice of a battery skips only the sitting; the release below still runs.
  if (const std::optional<core::Battery> battery = ChooseBattery(run)) {
    sitting::RunSitting(*who, *battery);
  }
  sitting::ReleaseRespondent(lock);
}

}  // namespace psysession
