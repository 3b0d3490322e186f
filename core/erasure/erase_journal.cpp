/*
 * Turns an erasure under way into lines of text and back. Five lines in fixed order come first,
 * then tagged lines that the reader takes in any order, skipping those it does not know. Writer
 * and reader share the tags below, so a change of form must be made on both sides. Reading yields
 * nothing when the first five lines are incomplete or do not give a person.
 */
#include "core/erasure/erase_journal.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/files/file_replace.h"
#include "platform/base/cp866.h"

namespace core {

namespace {

constexpr char kMagic[] = "PSYEXPORT-ERASE 1";
// The tags start with different letters, so a line matches at most one. Their sizeof counts the
// closing NUL, hence the reader's - 1: "table leary" loses 6 characters and leaves "leary".
constexpr char kTable[] = "table ";
constexpr char kPdf[] = "pdf ";
constexpr char kUndated[] = "undated-pdf ";
constexpr char kRespondent[] = "respondent ";
constexpr char kLinked[] = "linked ";
constexpr char kAudited[] = "audited";

}  // namespace

std::string ErasureJournalPath(const std::string& folder) {
  return folder + "/" + kErasureJournalName;
}

std::optional<ErasureJournal> ReadErasureJournal(const std::string& folder) {
  std::ifstream in(ErasureJournalPath(folder), std::ios::binary);
  std::string magic, name, birth, id, vt3Dir;
  if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, name) ||
      !std::getline(in, birth) || !std::getline(in, id) || !std::getline(in, vt3Dir)) {
    return std::nullopt;
  }
  std::string error;
  // The journal keeps the day as eight digits, but PersonOf is given dashes: 19870305 becomes
  // 1987-03-05. Any other length yields no journal.
  std::optional<ErasedPerson> person =
      birth.size() == 8
          ? PersonOf(name, birth.substr(0, 4) + "-" + birth.substr(4, 2) + "-" + birth.substr(6),
                     error)
          : std::nullopt;
  if (!person) return std::nullopt;
  person->respondentId = id;
  ErasureJournal journal{*person, vt3Dir, {}, {}, {}, false};
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kTable)) journal.tables.push_back(line.substr(sizeof kTable - 1));
    if (line.starts_with(kPdf)) journal.pdfs.push_back(line.substr(sizeof kPdf - 1));
    if (line.starts_with(kUndated)) journal.undated.push_back(line.substr(sizeof kUndated - 1));
    if (line.starts_with(kRespondent)) {
      journal.person.links.respondents.push_back(line.substr(sizeof kRespondent - 1));
    }
    if (line.starts_with(kLinked)) {
      journal.person.links.records.push_back(line.substr(sizeof kLinked - 1));
    }
    if (line == kAudited) journal.audited = true;
  }
  // Restores the order AddLinkedRecords leaves the digests in, whatever the order of the lines.
  std::sort(journal.person.links.records.begin(), journal.person.links.records.end());
  return journal;
}

bool WriteErasureJournal(const std::string& folder, const ErasureJournal& journal) {
  std::ostringstream text;
  // No value may hold a line break, which would shift those after it; an empty respondentId still
  // gets its line.
  text << kMagic << '\n'
       << journal.person.nameUtf8 << '\n'
       << journal.person.birth << '\n'
       << journal.person.respondentId << '\n'
       << journal.vt3Dir << '\n';
  for (const std::string& table : journal.tables) text << kTable << table << '\n';
  for (const std::string& pdf : journal.pdfs) text << kPdf << pdf << '\n';
  for (const std::string& pdf : journal.undated) text << kUndated << pdf << '\n';
  for (const std::string& id : journal.person.links.respondents) {
    text << kRespondent << id << '\n';
  }
  for (const std::string& digest : journal.person.links.records) {
    text << kLinked << digest << '\n';
  }
  if (journal.audited) text << kAudited << '\n';
  const std::string bytes = text.str();
  core::FileReplacement file;
  if (!core::BeginReplacement(ErasureJournalPath(folder), core::FileContent::kPersonal, file)) {
    return false;
  }
  // A short write is abandoned, so a partial text never takes the journal's name.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.file) != bytes.size()) {
    core::AbandonReplacement(file);
    return false;
  }
  return core::FinishReplacement(file);
}

}  // namespace core
