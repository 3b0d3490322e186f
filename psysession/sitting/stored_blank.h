// The blanks a sitting stored, found again by their identity: whether a test is stored (also
// after a stop between its store and the sitting's journal) and its main figures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/dbf/dbf_table.h"
#include "core/sittings/batteries.h"

namespace sitting {

// Where a test's results are stored: zor's databases by zor's settings, vt3's and the
// self-test's tables in the working folder.
struct ResultDatabase {
  std::string path;
  zor::DbfLayout layout;
};
ResultDatabase DatabaseOf(core::SittingTest test);

// The record of the test's blank stored under `id`; nothing when none is.
std::optional<std::string> StoredRecord(core::SittingTest test, std::string_view id);

// The main figures of a stored record, CP866, as the psychologist's summary shows them.
std::string FiguresOf(core::SittingTest test, std::string_view record);

}  // namespace sitting
