/*
 * Handles the audit check asked for on the command line: AsksAuditCheck looks at the first
 * argument, and RunAuditCheck, which relies on that, reads the folder from the second, runs the
 * check and turns its result into an exit status.
 */
#include "psyexport/audit_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/journal/audit_log.h"
#include "platform/base/locale_charset.h"
#include "psyexport/messages.h"

namespace psyexport {

namespace {

constexpr char kOption[] = "--check-audit";

}  // namespace

bool AsksAuditCheck(int argc, char** argv) {
  return argc >= 2 && std::strcmp(argv[1], kOption) == 0;
}

int RunAuditCheck(int argc, char** argv) {
  // A second argument that begins with "-" is taken for an option; a folder of such a name can be
  // given as "./-x".
  if (argc > 3 || (argc == 3 && argv[2][0] == '-')) {
    Tell("с --check-audit указывается только папка");
    return 2;
  }
  const std::string folder = argc == 3 ? argv[2] : ".";
  const core::AuditCheck check = core::CheckAudit(folder);
  if (check.error != 0) {
    Tell("журнал аудита " + folder + "/" + core::kAuditLogName +
         " не читается: " + std::strerror(check.error));
    return 1;
  }
  if (check.breaks.empty()) {
    const std::string text =
        pc::ForLocale("журнал аудита цел: строк " + std::to_string(check.lines) + "\n");
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Output is buffered, so a full disk may show up no sooner than here; the result then counts
    // as failed.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::string lines;
  for (std::size_t n : check.breaks) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
  Tell("журнал аудита нарушен (строк удалено, изменено или переставлено) в строках: " + lines);
  return 1;
}

}  // namespace psyexport
