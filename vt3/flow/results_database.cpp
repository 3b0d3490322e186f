/*
 * Stores a test run in Vt3.dbf and turns the outcome into the program's own behaviour. Both entry
 * points build the path, pass AskWaitOnScreen as the question for a busy table, and give the
 * outcome to Stored. That yields true or false for the caller, or ends the program with the I/O
 * error.
 */
#include "vt3/flow/results_database.h"

#include "core/records/vt3_results.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "vt3/windows/io_error.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

bool AskWaitOnScreen(const zor::DbfTable& /*table*/) {
  PointerHide();
  OpenWindow(12, 19, 67, 21, " Ожидание "_cp, 0x4F, 0x47, true);
  pc::con::SetAttr(0x4E);
  pc::con::ClrScr();
  PutCellText(1, 1, "Файл Vt3.dbf занят на другой станции! Ещё раз (+/-) ?"_cp, 0x4E);
  int code = 0;
  // Other keys are read and dropped, so the window closes on one of four answers: + or Enter to
  // wait on, - or Esc to give up.
  do {
    code = ReadUpperCode();
  } while (code != '+' && code != '-' && code != '\r' && code != 0x1B);
  CloseWindow();
  PointerShow();
  return code == '+' || code == '\r';
}

IoOperation OperationOf(zor::DbfStep step) {
  switch (step) {
    case zor::DbfStep::kCreate:
      return IoOperation::kCreate;
    case zor::DbfStep::kOpen:
      return IoOperation::kOpen;
    case zor::DbfStep::kRead:
      return IoOperation::kRead;
    // A write shares the return after the switch, which also serves a value outside the
    // enumeration.
    case zor::DbfStep::kWrite:
      break;
  }
  return IoOperation::kWrite;
}

// True when stored, false when the user chose not to wait; ends the program on a failure.
bool Stored(const std::string& path, const ResultAppendOutcome& outcome) {
  switch (outcome.result) {
    case ResultAppend::kStored:
      return true;
    case ResultAppend::kBusy:
      return false;
    case ResultAppend::kFailed:
      break;
  }
  FailIo(outcome.fault.err, OperationOf(outcome.fault.step), path);
}

}  // namespace

bool AppendResult(const std::string& dataDir, const TestRun& run,
                  const core::BlankCompanion& blank) {
  const std::string path = dataDir + kResultsFileName;
  return Stored(path, AppendRunRecord(path, run, AskWaitOnScreen, blank));
}

bool FinishResult(const std::string& dataDir, std::uint32_t first, const TestRun& run,
                  const core::BlankCompanion& blank) {
  const std::string path = dataDir + kResultsFileName;
  return Stored(path, FinishRunRecord(path, first, run, AskWaitOnScreen, blank));
}

}  // namespace vt3
