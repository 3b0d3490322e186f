// Another station for the screen tests: it holds kmttest.dbf from the moment the screen shows
// a text, and lets go once this station asks whether to wait on.
#pragma once

#include <string>

#include "core/sittings/kmt_results.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"

namespace sessiontest {

struct BusyStation {
  const char* from = "";  // the text it takes the table at, UTF-8 as the screen shows it
  zor::DbfTable table;
  bool held = false;
};

inline BusyStation& Busy() {
  static BusyStation station;
  return station;
}

// The tick handler of a run with the other station; the screens are kept as ever.
inline void BusyStationTick() {
  zortest::KeepScreen();
  BusyStation& s = Busy();
  const std::string screen = headless::ScreenText();
  if (!s.held && screen.find(s.from) != std::string::npos) {
    s.held = zor::DbfOpen(kmt::kResultsFileName, kmt::kResultLayout, zor::DbfAccess::kReadWrite,
                          s.table) == zor::DbfOpenResult::kOk &&
             zor::DbfHoldForChange(s.table) == zor::DbfHold::kHeld;
  } else if (s.table.fd >= 0 && screen.find("занят") != std::string::npos) {
    zor::DbfEndHold(s.table);
    zor::DbfClose(s.table);
  }
}

}  // namespace sessiontest
