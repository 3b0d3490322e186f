#include <cstdio>
#include <string>
#include <variant>

#include "platform/base/locale_charset.h"
#include "platform/base/program_info.h"
#include "psyexport/audit_check.h"
#include "psyexport/command_line.h"
#include "psyexport/export_run.h"
#include "psyexport/pg_load.h"

namespace {

void Put(std::FILE* stream, const std::string& utf8) {
  std::string text = pc::ForLocale(utf8);
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string UsageLine() {
  return "Использование: psyexport " + std::string(psyexport::kUsage) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (psyexport::AsksAuditCheck(argc, argv)) return psyexport::RunAuditCheck(argc, argv);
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
  const auto* load = std::get_if<psyexport::ExportOptions>(&parsed);
  if (load != nullptr && !load->to.empty()) {
    return psyexport::LoadToServer(*load);
  }
  return psyexport::RunExport(std::get<psyexport::ExportOptions>(parsed));
}
