// Writes a Vt3.dbf of two test runs into the directory named by the argument, the way the
// program appends them, on the headless machine's clock (13 December 2026).
#include <string>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "core/records/vt3_results.h"

namespace {

bool Append(const std::string& path, const vt3::TestRun& run) {
  return vt3::AppendRunRecord(path, run, nullptr).result == vt3::ResultAppend::kStored;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  headless::Install(headless::Script());
  const std::string path = std::string(argv[1]) + "/" + vt3::kResultsFileName;

  vt3::TestRun first;
  first.respondent = {pc::ToCp866("ИВАНОВ"),   pc::ToCp866("ПЕТР"), pc::ToCp866("СЕРГЕЕВИЧ"),
                      pc::ToCp866("ЗАВОД N5"), vt3::kMale,          75};
  first.scores = {13, 8, 4};
  if (!Append(path, first)) return 1;

  vt3::TestRun second;
  second.respondent = {pc::ToCp866("СИДОРОВА"), pc::ToCp866("АННА"), "",
                       pc::ToCp866("ШКОЛА"),    vt3::kFemale,        101};
  second.scores = {24, 0, 9};
  return Append(path, second) ? 0 : 1;
}
