// The start of a sitting's screen test: a reset zor on the headless screen with the shipped
// text banks, the screens kept at every tick, and the empty databases of zor's tests.
#pragma once

#include <cstdio>
#include <span>

#include "core/records/blank_database.h"
#include "core/records/blank_fields.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "zor/settings/settings.h"

namespace sittingtest {

inline void Start(const headless::Script& script) {
  zortest::StartScreen(script);
  zortest::Screens().clear();
  pc::SetTickHandler(zortest::KeepScreen);
  std::snprintf(zor::settings.lusTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
  std::snprintf(zor::settings.lyrTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
  std::snprintf(zor::settings.tyaTextPath, 60, "%s/", ZOR_TEST_WORKDIR);
}

// An empty database of the test, as the working folder ships it.
inline void EmptyDatabase(zor::TestKind test) {
  std::span<const zor::DbfField> fields = zor::kYampolskyFields;
  if (test == zor::TestKind::kLeary) {
    fields = zor::kLearyFields;
  } else if (test == zor::TestKind::kLuscher) {
    fields = zor::kLuscherFields;
  }
  testsupport::WriteFile(zor::BlankDatabaseOf(test).fileName,
                         zor::MakeEmptyDbf(fields, 2026, 12, 13));
}

}  // namespace sittingtest
