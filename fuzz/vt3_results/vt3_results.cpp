// Vt3.dbf as a user may hand it over, damaged in any way: a test run is appended to it. Either
// the run is stored as the table's last record, after which the table reads back whole, or the
// append fails (the program ends with the I/O error) and the file is as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/harness_support.h"
#include "platform/base/cp866.h"
#include "core/records/vt3_results.h"
#include "core/records/vt3_run.h"
#include "platform/headless/headless.h"

namespace {

using fuzz::Check;

constexpr std::size_t kHeadLength = 32 * (vt3::kResultFieldCount + 1);
constexpr std::size_t kFirstRecord = kHeadLength + 1;

vt3::TestRun Run() {
  vt3::TestRun run;
  run.respondent.surname = "ИВАНОВА"_cp;
  run.respondent.firstName = "ANNA";
  run.respondent.workplace = "SCHOOL 5";
  run.respondent.respondentSex = vt3::kFemale;
  run.respondent.birthYear = 101;
  run.scores = {12, 7, 3};
  return run;
}

std::uint32_t CountOf(std::string_view file) {
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i) {
    n = n << 8 | static_cast<std::uint8_t>(file[4 + static_cast<std::size_t>(i)]);
  }
  return n;
}

void CheckStored(const std::string& file, const vt3::TestRun& run) {
  Check(file.size() >= kFirstRecord && vt3::IsResultTableHead(file.substr(0, kHeadLength)),
        "a run was appended to a table of another layout");
  const std::uint32_t count = CountOf(file);
  Check(count >= 1, "the count does not hold the appended run");
  const std::size_t last = kFirstRecord + (count - 1) * std::size_t{vt3::kResultRecordLength};
  Check(file.size() >= last + vt3::kResultRecordLength + 1 &&
            file[last + vt3::kResultRecordLength] == '\x1A',
        "the appended run is not the last record before the end marker");
  vt3::TestRun back;
  Check(vt3::DecodeResultRecord(file.substr(last, vt3::kResultRecordLength), back) == 0,
        "the appended run does not read back");
  Check(back.respondent.surname == run.respondent.surname &&
            back.respondent.firstName == run.respondent.firstName &&
            back.respondent.workplace == run.respondent.workplace &&
            back.respondent.birthYear == run.respondent.birthYear &&
            back.scores.extraversion == run.scores.extraversion &&
            back.scores.neuroticism == run.scores.neuroticism && back.scores.lie == run.scores.lie,
        "the appended run reads back changed");
  // Every record before it reads without running past the file.
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    const std::size_t at = kFirstRecord + i * std::size_t{vt3::kResultRecordLength};
    vt3::TestRun other;
    vt3::DecodeResultRecord(std::string_view(file).substr(at, vt3::kResultRecordLength), other);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  const std::string_view before = fuzz::Bytes(data, size);
  fuzz::WriteFile("Vt3.dbf", before);
  headless::Install(headless::Script());
  const vt3::TestRun run = Run();
  const vt3::ResultAppend result = vt3::AppendRunRecord("Vt3.dbf", run, nullptr).result;
  const std::string after = fuzz::ReadFile("Vt3.dbf");
  Check(result != vt3::ResultAppend::kBusy,
        "a run not stored, with no other station holding the table");
  if (result == vt3::ResultAppend::kStored) {
    CheckStored(after, run);
  } else {
    Check(after == before, "a run that failed changed the file");
  }
  return 0;
}
