// What one run of the program keeps: the progress through the modes.
#pragma once

#include <string>

#include "core/records/vt3_run.h"

namespace vt3 {

struct RunState {
  bool tested = false;            // a test run has been started
  bool resultsOutput = false;     // the last results were shown or printed
  bool resultsInJournal = false;  // the last results wait in their journal, not stored
  bool testedMark = false, shownMark = false, printedMark = false;
  int menuSelection = 1;  // 1-5, 0 for the end of work
  bool autoMode = false;
  int autoStep = 0;     // 0-3 through the automatic run
  std::string dataDir;  // prefix of Vt3.dbf and vt3.dat
};

}  // namespace vt3
