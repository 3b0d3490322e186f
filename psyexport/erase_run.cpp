#include "psyexport/erase_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/audit_log.h"
#include "core/records/blank_database.h"
#include "core/records/respondents.h"
#include "core/settings/settings.h"
#include "platform/base/locale_charset.h"
#include "psyexport/erase_files.h"
#include "psyexport/erase_journal.h"
#include "psyexport/erase_person.h"
#include "psyexport/export_tables.h"
#include "psyexport/messages.h"
#include "psyexport/pdf_names.h"
#include "psyexport/summary_kmt.h"

namespace psyexport {

namespace {

namespace fs = std::filesystem;

void (*g_stageHook)(ErasureStage) = nullptr;

void Stage(ErasureStage stage) {
  if (g_stageHook != nullptr) g_stageHook(stage);
}

// Where a table lies: in the working folder, in zor's folder for the test, in vt3's.
enum class Place { kFolder, kZor, kVt3 };

struct TableOf {
  PersonTable table;
  const char* file;
  Place place;
  zor::TestKind test;    // kZor: which
  const char* exported;  // the name of its export, if any
};

constexpr TableOf kTables[] = {
    {PersonTable::kYampolsky, "tyatest.dbf", Place::kZor, zor::TestKind::kYampolsky, "yampolsky"},
    {PersonTable::kLeary, "lyrtest.dbf", Place::kZor, zor::TestKind::kLeary, "leary"},
    {PersonTable::kLuscher, "lustest.dbf", Place::kZor, zor::TestKind::kLuscher, "luscher"},
    {PersonTable::kKmt, "kmttest.dbf", Place::kFolder, {}, nullptr},
    {PersonTable::kVt3, "Vt3.dbf", Place::kVt3, {}, "vt3"},
    {PersonTable::kRegister, "respondents.dbf", Place::kFolder, {}, "respondents"},
};

struct EraseArgs {
  std::string name, birth, respondent, vt3Dir;
  std::string folder = ".";
  bool yes = false;
};

// What the erasure found of the person.
struct Found {
  std::vector<std::pair<const TableOf*, core::ErasureCount>> tables;
  FileClues clues;
  std::vector<FoundFile> files;
  bool unreadable = false;  // or outside the folder
  std::uint32_t rated = 0;  // others' Leary blanks that name the person as the one rated
  bool Empty() const { return tables.empty() && files.empty(); }
};

void Say(const std::string& utf8) {
  const std::string text = pc::ForLocale(utf8 + "\n");
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string PathOf(const TableOf& table, const std::string& folder, const std::string& vt3Dir) {
  if (table.place == Place::kZor) {
    // zor's databases lie where its settings put them, as for the export.
    zor::Settings settings = zor::DefaultSettings();
    zor::ReadSettingsFile((folder + "/zor.ini").c_str(), settings);
    const std::string path = zor::BlankDatabasePath(table.test, settings);
    return !path.empty() && path[0] == '/' ? path : folder + "/" + path;
  }
  return (table.place == Place::kVt3 ? vt3Dir : folder) + "/" + table.file;
}

// The name, without ".pdf", that psyexport gives the PDF report of a record; vt3's results
// keep no day, their names go to the undated ones.
void AddPdfName(PersonTable table, std::string_view record, FileClues& clues) {
  const TestExport test = table == PersonTable::kYampolsky ? YampolskyExport("", "")
                          : table == PersonTable::kLeary   ? LearyExport("", "")
                          : table == PersonTable::kLuscher ? LuscherExport("", "")
                          : table == PersonTable::kKmt     ? KmtSummaryExport("")
                                                           : Vt3Export("", Absence::kNote);
  std::set<std::string> taken;
  const std::string day = test.pdfFacts(record.data()).day;
  std::string name = PdfFileName(test.reportName(record.data()), test.table.name, day, taken);
  name.resize(name.size() - std::string_view(".pdf").size());
  std::vector<std::string>& names = day.empty() ? clues.undated : clues.pdfs;
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

std::optional<EraseArgs> ParseErase(int argc, char** argv) {
  EraseArgs args;
  bool folderGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string* value = arg == "--name"         ? &args.name
                         : arg == "--birth"      ? &args.birth
                         : arg == "--respondent" ? &args.respondent
                         : arg == "--vt3-dir"    ? &args.vt3Dir
                                                 : nullptr;
    if (value != nullptr) {
      if (i + 1 >= argc) return std::nullopt;
      *value = argv[++i];
    } else if (arg == "--yes") {
      args.yes = true;
    } else if (arg != "--erase") {
      if (arg.starts_with("-") || folderGiven) return std::nullopt;
      args.folder = arg;
      folderGiven = true;
    }
  }
  const bool byName = !args.name.empty() && !args.birth.empty();
  if (byName == !args.respondent.empty() || (!byName && !(args.name + args.birth).empty())) {
    return std::nullopt;
  }
  if (args.vt3Dir.empty()) args.vt3Dir = args.folder;
  return args;
}

// The person of the register entry; nothing, told, when there is none.
std::optional<ErasedPerson> EntryPerson(const std::string& folder, const std::string& id) {
  const core::Register reg = core::ReadRegister(folder + "/" + core::kRegisterFileName, nullptr);
  const core::Respondent* entry = core::FindRespondent(reg, id);
  if (entry == nullptr) {
    Tell("в реестре " + folder + "/" + core::kRegisterFileName + " нет записи " + id);
    return std::nullopt;
  }
  ErasedPerson person = PersonOfEntry(entry->surname, entry->name, entry->patronymic, entry->birth);
  person.respondentId = id;
  return person;
}

// Whether the file lies in the folder, links resolved: nothing is removed outside it.
bool Inside(const std::string& path, const std::string& folder) {
  std::error_code error;
  const fs::path base = fs::weakly_canonical(folder, error);
  const fs::path at = fs::weakly_canonical(fs::path(path).parent_path(), error);
  const auto [end, rest] = std::mismatch(base.begin(), base.end(), at.begin(), at.end());
  return !error && end == base.end();
}

// Whether the table may be erased; one outside its folder is told and left.
bool MayErase(const TableOf& table, const std::string& path, const std::string& folder,
              const std::string& vt3Dir) {
  if (Inside(path, table.place == Place::kVt3 ? vt3Dir : folder)) return true;
  Tell(path + " лежит вне папки и не трогается");
  return false;
}

// Others' blanks that name the person, told: they stay.
std::uint32_t CountRated(const ErasedPerson& person, const std::string& folder) {
  const TableOf& leary = kTables[1];
  const std::string path = PathOf(leary, folder, folder);
  core::ErasureCount count;
  core::CountErased(path, LayoutOf(leary.table), RatedIn(person), count);
  const std::uint32_t rated = count.live + count.earlier;
  if (rated > 0) {
    Tell(path + ": в чужих бланках (" + std::to_string(rated) +
         ") это имя стоит как имя оцениваемого; они принадлежат оценивающим и остаются");
  }
  return rated;
}

Found FindPerson(const ErasedPerson& person, const std::string& folder, const std::string& vt3Dir) {
  Found found;
  found.rated = CountRated(person, folder);
  for (const TableOf& table : kTables) {
    core::ErasureCount count;
    const std::string path = PathOf(table, folder, vt3Dir);
    if (!MayErase(table, path, folder, vt3Dir)) {
      found.unreadable = true;
      continue;
    }
    const auto each = [&table, &found](std::string_view record) {
      if (table.table != PersonTable::kRegister) AddPdfName(table.table, record, found.clues);
    };
    if (!core::CountErased(path, LayoutOf(table.table), RecordsOf(table.table, person), count,
                           each)) {
      Tell("не прочесть " + path + ": " + std::strerror(errno != 0 ? errno : EIO));
      found.unreadable = true;
    } else if (count.live + count.earlier > 0) {
      found.tables.emplace_back(&table, count);
    }
  }
  for (const auto& [table, count] : found.tables) {
    if (table->exported != nullptr) found.clues.exports.emplace_back(table->exported);
  }
  // A sitting's PDF is named by the register's name, of any day.
  found.clues.undated.push_back(PersonPart(person.nameUtf8) + "-" + std::string(kSittingPdfTest));
  found.files = FindPersonFiles(folder, vt3Dir, person, found.clues);
  return found;
}

std::string FileLine(const FoundFile& file) {
  switch (file.kind) {
    case FoundKind::kJournal:
      return "журнал теста " + file.path;
    case FoundKind::kAside:
      return "отложенный журнал " + file.path;
    case FoundKind::kBusyJournal:
      return "журнал идущего теста " + file.path + " (не удаляется, пока тест не закончен)";
    case FoundKind::kReport:
      return "отчёт " + file.path;
    case FoundKind::kPdf:
      return "PDF " + file.path;
    case FoundKind::kReports:
      return "отчётов в " + file.path + ": " + std::to_string(file.reports);
    case FoundKind::kExport:
      return "выгрузка " + file.path + " (выгрузите заново)";
  }
  return file.path;
}

void ShowFound(const Found& found, const std::string& folder, const std::string& vt3Dir) {
  for (const auto& [table, count] : found.tables) {
    std::string line = PathOf(*table, folder, vt3Dir) + ": бланков " + std::to_string(count.live);
    if (count.earlier > 0) {
      line += ", и в копии .bak или среди удалённых прежде: " + std::to_string(count.earlier);
    }
    Say("  " + line);
  }
  for (const FoundFile& file : found.files) Say("  " + FileLine(file));
}

// "+" confirms; anything else, or no answer, does not.
bool Confirmed() {
  const std::string question = pc::ForLocale("Удалить всё перечисленное безвозвратно? (+/-) ");
  std::fwrite(question.data(), 1, question.size(), stdout);
  std::fflush(stdout);
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return answer == "+";
}

void Audit(const std::string& folder, ErasureJournal& journal) {
  std::vector<core::AuditEntry> entries;
  for (const std::string& table : journal.tables) {
    entries.push_back({core::AuditEvent::kPersonErased, "psyexport", table, "*"});
  }
  if (entries.empty()) return;
  Stage(ErasureStage::kAudit);
  if (const int err = core::WriteAudit(folder, entries); err != 0) {
    Tell("событие не записано в журнал аудита " + folder + "/" + core::kAuditLogName + ": " +
         std::strerror(err));
  }
  journal.audited = true;
  WriteErasureJournal(folder, journal);
}

// Removes what it finds of the journal's person; true when nothing was left.
bool Carry(const std::string& folder, ErasureJournal& journal) {
  const ErasedPerson& person = journal.person;
  bool whole = true;
  for (const TableOf& table : kTables) {
    Stage(ErasureStage::kTable);
    const std::string path = PathOf(table, folder, journal.vt3Dir);
    if (!Inside(path, table.place == Place::kVt3 ? journal.vt3Dir : folder)) continue;
    core::ErasureCount count;
    const core::ErasedRecord erased = RecordsOf(table.table, person);
    if (!core::CountErased(path, LayoutOf(table.table), erased, count) ||
        count.live + count.earlier == 0) {
      continue;
    }
    if (const int err = core::EraseRecords(path, LayoutOf(table.table), erased); err != 0) {
      Tell("не удалено из " + path + ": " + std::strerror(err));
      whole = false;
    } else {
      Say("удалено из " + path + ": бланков " + std::to_string(count.live) +
          (count.earlier > 0 ? ", с копией .bak и удалёнными прежде" : ""));
    }
  }
  FileClues clues{journal.pdfs, journal.undated, {}};
  for (const TableOf& table : kTables) {
    if (table.exported != nullptr && std::find(journal.tables.begin(), journal.tables.end(),
                                               table.file) != journal.tables.end()) {
      clues.exports.emplace_back(table.exported);
    }
  }
  for (const FoundFile& file : FindPersonFiles(folder, journal.vt3Dir, person, clues)) {
    Stage(ErasureStage::kFile);
    if (const int err = EraseFile(file, person); err != 0) {
      Tell("не удалено: " + FileLine(file) +
           (err == EBUSY ? "" : ": " + std::string(std::strerror(err))));
      whole = false;
    } else {
      Say("удалено: " + FileLine(file));
    }
  }
  if (!journal.audited) Audit(folder, journal);
  return whole;
}

// Carries the erasure out and retires its journal; true when nothing was left.
bool Finish(const std::string& folder, ErasureJournal& journal) {
  bool whole = Carry(folder, journal);
  const std::string journalPath = ErasureJournalPath(folder);
  std::vector<std::string> left = FilesWithName(folder, journal.person, journalPath);
  if (journal.vt3Dir != folder) {
    for (std::string& file : FilesWithName(journal.vt3Dir, journal.person, journalPath)) {
      left.push_back(std::move(file));
    }
  }
  for (const std::string& file : left) {
    Tell("имя ещё встречается в " + file + " (удалите или исправьте его сами)");
  }
  Stage(ErasureStage::kRetire);
  ::unlink(journalPath.c_str());
  return whole && left.empty();
}

int EraseRequested(const EraseArgs& args) {
  std::string error;
  std::optional<ErasedPerson> person = args.respondent.empty()
                                           ? PersonOf(args.name, args.birth, error)
                                           : EntryPerson(args.folder, args.respondent);
  if (!person) {
    if (!error.empty()) Tell(error);
    return error.empty() ? 1 : 2;
  }
  const Found found = FindPerson(*person, args.folder, args.vt3Dir);
  const bool left = found.unreadable || found.rated > 0;
  if (found.Empty()) {
    Say("ничего о " + person->nameUtf8 + " в " + args.folder + " не найдено");
    return left ? 1 : 0;
  }
  Say("будет удалено о " + person->nameUtf8 + ":");
  ShowFound(found, args.folder, args.vt3Dir);
  if (!args.yes && !Confirmed()) {
    Say("ничего не удалено");
    return 1;
  }
  ErasureJournal journal{*person, args.vt3Dir, {}, found.clues.pdfs, found.clues.undated, false};
  for (const auto& [table, count] : found.tables) journal.tables.emplace_back(table->file);
  Stage(ErasureStage::kJournal);
  if (!WriteErasureJournal(args.folder, journal)) {
    Tell("не записать " + ErasureJournalPath(args.folder) + ": " + std::strerror(errno) +
         "; ничего не удалено");
    return 1;
  }
  return Finish(args.folder, journal) && !left ? 0 : 1;
}

}  // namespace

bool AsksErase(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--erase") == 0) return true;
  }
  return false;
}

void SetErasureStageHook(void (*hook)(ErasureStage stage)) {
  g_stageHook = hook;
}

int RunErase(int argc, char** argv) {
  const std::optional<EraseArgs> args = ParseErase(argc, argv);
  if (!args) {
    Tell(
        "с --erase указываются --name ИМЯ --birth ГГГГ-ММ-ДД или --respondent ID, а также "
        "--yes, --vt3-dir КАТАЛОГ и папка");
    return 2;
  }
  if (!std::filesystem::is_directory(args->folder)) {
    Tell("нет папки " + args->folder);
    return 1;
  }
  // An erasure cut short is finished first, as it was confirmed.
  if (std::optional<ErasureJournal> left = ReadErasureJournal(args->folder)) {
    Say("доделывается прерванное удаление о " + left->person.nameUtf8);
    if (!Finish(args->folder, *left)) return 1;
  }
  return EraseRequested(*args);
}

}  // namespace psyexport
