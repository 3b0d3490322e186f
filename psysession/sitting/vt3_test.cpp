#include "psysession/sitting/vt3_test.h"

#include "core/scoring/vt3_scoring.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "psysession/sitting/stored_blank.h"
#include "vt3/flow/modes_menu.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/windows/pointer.h"

namespace sitting {

namespace {

// The results go where vt3 started without a data directory puts them: the working folder.
const std::string kDataDir;
constexpr std::size_t kVt3TextWidth = 15;

// vt3's respondent: its texts hold 15 characters, the group stands for the workplace.
vt3::RespondentData RespondentOf(const core::Respondent& who) {
  vt3::RespondentData data;
  data.surname = who.surname.substr(0, kVt3TextWidth);
  data.firstName = who.name.substr(0, kVt3TextWidth);
  data.patronymic = who.patronymic.substr(0, kVt3TextWidth);
  data.workplace = who.group.substr(0, kVt3TextWidth);
  data.respondentSex = who.sex == core::Sex::kFemale ? vt3::kFemale : vt3::kMale;
  if (who.birth.size() >= 4) {
    data.birthYear = static_cast<std::int16_t>(std::stoi(who.birth.substr(0, 4)) - 1900);
  }
  return data;
}

}  // namespace

RunEnd RunVt3Test(const core::Respondent& who, const TestRun& run, vt3::FoundJournal* found) {
  // The screen as vt3 hands it to a test run from its menu.
  vt3::PointerReset();
  pc::SetColourTextMode();
  pc::con::SetWindow(1, 1, pc::kCols, pc::kRows);
  pc::con::SetAttr(vt3::kModeAttr);
  pc::con::ClrScr();
  vt3::TestRun result;
  bool waits = false;
  if (found != nullptr && found->run.storing) {
    result.respondent = found->run.respondent;
    result.answers = found->run.answers;
    result.scores = vt3::ScoreAnswers(result.answers);
    waits = vt3::FinishStore(kDataDir, result, *found);
  } else if (found != nullptr) {
    waits = vt3::ResumeTest(kDataDir, result, *found, run.blankId);
  } else {
    result.respondent = RespondentOf(who);
    waits = vt3::RunTestFor(kDataDir, run.journalStem, result, run.blankId);
  }
  pc::con::ClrScr();
  if (StoredRecord(core::SittingTest::kVt3, run.blankId)) {
    return RunEnd::kStored;
  }
  return waits ? RunEnd::kInterrupted : RunEnd::kNotStored;
}

}  // namespace sitting
