// The export tests' working folder in the current one, with comment banks whose texts say
// what they are (the Leary one in texts/, named by zor.ini).
#pragma once

#include "export_fixture.h"
#include "leary_fixture.h"
#include "luscher_fixture.h"
#include "platform/headless/headless.h"
#include "yampolsky_fixture.h"
#include "zor/settings/settings.h"

namespace export_fixture {

inline void WriteFolderWithBanks() {
  headless::Install(headless::Script());
  zor::SetDefaultSettings();
  WriteWorkingFolder(".");
  yampolsky_fixture::WriteCommentBanks();
  lustest::WriteBank();
  learytest::WriteCommentBank();
  zor::SaveSettings();
}

}  // namespace export_fixture
