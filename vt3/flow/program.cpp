#include "vt3/flow/program.h"

#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/flow/command_line.h"
#include "vt3/flow/interpretation_viewer.h"
#include "vt3/flow/interrupted_run.h"
#include "vt3/flow/modes_menu.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/flow/report.h"
#include "vt3/flow/results_map.h"
#include "vt3/windows/operator_errors.h"
#include "vt3/windows/pointer.h"

namespace vt3 {

namespace {

// Results may not be lost: a new test run and the end of work wait until the last results
// were shown or printed, and nothing can be shown before a test run.
bool ResultsPending(const RunState& s) {
  return s.tested && !s.resultsOutput;
}

// White on light grey, the colours of the start.
constexpr std::uint8_t kStartAttr = 0x7F;

void StartUp() {
  PointerReset();
  pc::SetColourTextMode();
  pc::con::SetWindow(1, 1, 80, 25);
}

}  // namespace

int Vt3KeysHelp() {
  StartUp();
  ShowKeysHelp();
}

int Vt3Main(int argc, char** argv) {
  StartUp();

  RunState state;
  ParseCommandLine(argc, argv, state);
  state.menuSelection = 1;
  pc::con::SetAttr(kStartAttr);
  TestRun run;
  // A run left unfinished and finished now is this session's test run, under /AUTO too; it
  // goes on in the colours the menu would have handed it.
  if (!state.autoMode) pc::con::SetAttr(kModeAttr);
  if (TakeUpInterruptedRun(state.dataDir, run, state.resultsInJournal)) {
    state.tested = true;
    state.testedMark = true;
    if (state.autoMode) state.autoStep = 1;
  }
  pc::con::SetAttr(kStartAttr);
  for (bool working = true; working;) {
    pc::con::ClrScr();
    switch (RunModesMenu(state)) {
      case Mode::kEndOfWork:
        if (ResultsPending(state)) {
          ShowResultsNotSaved(state.resultsInJournal);
        } else {
          working = false;
        }
        break;
      case Mode::kTestRun:
        if (ResultsPending(state)) {
          ShowResultsNotSaved(state.resultsInJournal);
          break;
        }
        state.resultsOutput = false;
        state.tested = true;
        pc::con::ClrScr();
        state.resultsInJournal = RunTest(state.dataDir, run);
        state.testedMark = true;
        break;
      case Mode::kShowResults:
        if (!state.tested) {
          ShowStepMissing();
          break;
        }
        state.resultsOutput = true;
        ShowResults(run);
        state.shownMark = true;
        break;
      case Mode::kPrintResults:
        if (!state.tested) {
          ShowStepMissing();
          break;
        }
        if (PrintResults(state.dataDir, run)) {
          state.resultsOutput = true;
          state.printedMark = true;
        }
        break;
      case Mode::kInterpretation:
        ShowInterpretation();
        break;
    }
  }
  pc::con::ClrScr();
  return 0;
}

}  // namespace vt3
