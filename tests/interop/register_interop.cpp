// The register of respondents driven from a script, so that other dBase readers and writers
// can be tried on it. Texts are UTF-8 on both sides, fields separated by tabs.
//   register_interop add FOLDER       stdin: surname, name, patronymic, YYYYMMDD, m|w, group,
//                                     note per line; prints each identifier given
//   register_interop correct FOLDER   stdin: the identifier and the fields as for add
//   register_interop delete FOLDER ID
//   register_interop read FOLDER      prints the damage (0 whole), then each entry: the
//                                     identifier, the fields as for add and the date added
// Exits 0 when the change was made, 1 when it was refused, 2 on a bad call.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/records/respondents.h"
#include "platform/base/cp866.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, '\t')) parts.push_back(part);
  if (!line.empty() && line.back() == '\t') parts.emplace_back();
  return parts;
}

bool FromLine(const std::vector<std::string>& p, std::size_t at, core::Respondent& r) {
  if (p.size() != at + 7) return false;
  r.surname = pc::ToCp866(p[at]);
  r.name = pc::ToCp866(p[at + 1]);
  r.patronymic = pc::ToCp866(p[at + 2]);
  r.birth = p[at + 3];
  r.sex = p[at + 4] == "m" ? core::Sex::kMale : core::Sex::kFemale;
  r.group = pc::ToCp866(p[at + 5]);
  r.note = pc::ToCp866(p[at + 6]);
  return true;
}

int Done(const core::RegisterOutcome& outcome) {
  return outcome.result == core::RegisterChange::kDone ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  const std::string path = std::string(argv[2]) + "/" + core::kRegisterFileName;
  std::string line;
  if (command == "add") {
    std::vector<core::Respondent> people;
    while (std::getline(std::cin, line)) {
      people.emplace_back();
      if (!FromLine(Split(line), 0, people.back())) return 2;
    }
    const core::RegisterOutcome outcome = core::AddRespondents(path, people, nullptr);
    for (const core::Respondent& r : people) std::printf("%s\n", r.id.c_str());
    return Done(outcome);
  }
  if (command == "correct") {
    core::Respondent r;
    if (!std::getline(std::cin, line)) return 2;
    const std::vector<std::string> parts = Split(line);
    if (parts.empty() || !FromLine(parts, 1, r)) return 2;
    r.id = parts[0];
    return Done(core::CorrectRespondent(path, r, nullptr));
  }
  if (command == "delete" && argc == 4) return Done(core::DeleteRespondent(path, argv[3], nullptr));
  if (command != "read") return 2;
  const core::Register reg = core::ReadRegister(path, nullptr);
  std::printf("%d\n", static_cast<int>(reg.damage));
  for (const core::Respondent& r : reg.respondents) {
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", r.id.c_str(), pc::ToUtf8(r.surname).c_str(),
                pc::ToUtf8(r.name).c_str(), pc::ToUtf8(r.patronymic).c_str(), r.birth.c_str(),
                r.sex == core::Sex::kMale ? "m" : "w", pc::ToUtf8(r.group).c_str(),
                pc::ToUtf8(r.note).c_str(), r.added.c_str());
  }
  return reg.result == core::RegisterRead::kRead ? 0 : 1;
}
