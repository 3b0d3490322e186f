#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <variant>

#include "platform/base/locale_charset.h"
#include "platform/base/program_info.h"
#include "psyexport/audit_check.h"
#include "psyexport/command_line.h"
#include "psyexport/erase_run.h"
#include "psyexport/export_run.h"
#include "psyexport/pg_load.h"
#include "psyexport/pseudonyms.h"
#include "psyexport/summary_run.h"

namespace {

void Put(std::FILE* stream, const std::string& utf8) {
  std::string text = pc::ForLocale(utf8);
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string UsageLine() {
  return "Использование: psyexport " + std::string(psyexport::kUsage) + "\n";
}

int Run(int argc, char** argv) {
  // Without TZ the C library reads the zone file anew for every local time it converts, a
  // million times for a sittings table of a million rows: the same zone, named, is read once.
  setenv("TZ", ":/etc/localtime", 0);
  if (psyexport::AsksAuditCheck(argc, argv)) return psyexport::RunAuditCheck(argc, argv);
  if (psyexport::AsksErase(argc, argv)) return psyexport::RunErase(argc, argv);
  auto parsed = psyexport::ParseCommandLine(argc, argv);
  if (const auto* error = std::get_if<psyexport::UsageError>(&parsed)) {
    Put(stderr, "psyexport: " + error->text + "\n" + UsageLine());
    return 2;
  }
  if (const auto* request = std::get_if<psyexport::Request>(&parsed)) {
    Put(stdout, *request == psyexport::Request::kHelp ? UsageLine() + psyexport::HelpText()
                                                      : pc::VersionText("psyexport"));
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  auto& options = std::get<psyexport::ExportOptions>(parsed);
  if (std::string why;
      !options.keyFile.empty() && !psyexport::ReadKeyFile(options.keyFile, options.key, why)) {
    Put(stderr, "psyexport: " + why + "\n");
    return 2;
  }
  if (!options.to.empty()) return psyexport::LoadToServer(options);
  if (options.summary) return psyexport::RunSummary(options);
  return psyexport::RunExport(options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // Out of memory, most likely: said, and the files left as a failed write leaves them.
    std::fprintf(stderr, "psyexport: %s\n", e.what());
    return 1;
  }
}
