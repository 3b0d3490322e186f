/*
 * Builds the list of blanks while a wait window is shown, and writes failures to the console.
 */
#include "zor/storage/blank_list.h"

#include <cstdio>
#include <utility>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "zor/ui/message_box.h"

namespace zor {

std::uint32_t LoadBlankList(DbfTable& table, BlankList& list) {
  SavedRect box = OpenWaitBox(5, "Идет просмотр базы."_cp);
  ListFailure failure;
  // Read only after a failure.
  std::uint32_t failedAt;
  std::uint32_t rows =
      OpenListRows(table, list, kBlankLineWidth, BuildBlankLine, failure, failedAt);
  char message[48];
  if (failure == ListFailure::kMemory) {
    // This path returns at once, so the box is moved from only once.
    CloseWaitBox(5, std::move(box));
    std::snprintf(message, sizeof message, "\nError allocation! i=%u", failedAt);
    pc::con::Write(message);
    return 0;
  }
  if (failure == ListFailure::kRead) {
    std::snprintf(message, sizeof message, "\nError DBread ! i=%u.", failedAt);
    pc::con::Write(message);
  }
  CloseWaitBox(5, std::move(box));
  // After a read failure the rows OpenListRows gave are still returned.
  return rows;
}

}  // namespace zor
