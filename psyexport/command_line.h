// The command line of psyexport:
//   psyexport [--format csv|sav|dta|both|all] [--reports] [--pdf] [--no-items] [--summary]
//             [--test NAME[,NAME]] [--from DAY] [--until DAY] [--name PREFIX] [--group NAME]
//             [--respondent ID[,ID]] [--numeric-answers]
//             [--long-scores]
//             [--pseudonymise KEYFILE] [--out DIR] [--vt3-dir DIR] [FOLDER]
//   psyexport --to CONNINFO [--schema NAME] [--folder-name NAME] [--vt3-dir DIR] [FOLDER]
#pragma once

#include <string>
#include <variant>

#include "psyexport/export_run.h"

namespace psyexport {

inline constexpr char kUsage[] =
    "[--format csv|sav|dta|both|all] [--reports] [--pdf] [--no-items] [--summary] "
    "[--test ТЕСТ[,ТЕСТ]] [--from ДАТА] [--until ДАТА] [--name НАЧАЛО] [--group НАЗВАНИЕ] "
    "[--respondent ID[,ID]] [--numeric-answers] "
    "[--long-scores] "
    "[--pseudonymise ФАЙЛ] [--out КАТАЛОГ] [--vt3-dir КАТАЛОГ] [ПАПКА]\n"
    "       psyexport --to СТРОКА [--schema ИМЯ] [--folder-name ИМЯ] [--vt3-dir КАТАЛОГ] [ПАПКА]";

enum class Request { kHelp, kVersion };

// A usage error, told in a line of its own.
struct UsageError {
  std::string text;
};

std::variant<ExportOptions, Request, UsageError> ParseCommandLine(int argc, char** argv);

// The text of --help after the usage line (UTF-8).
const char* HelpText();

}  // namespace psyexport
