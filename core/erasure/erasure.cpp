#include "core/erasure/erasure.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

#include "core/journal/audit_log.h"
#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/records/respondents.h"
#include "core/reports/pdf_names.h"
#include "core/settings/settings.h"
#include "platform/base/cp866.h"

namespace core {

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

void Say(const ErasureVoice& voice, const std::string& utf8) {
  if (voice.say) voice.say(utf8);
}

void Tell(const ErasureVoice& voice, const std::string& utf8) {
  if (voice.tell) voice.tell(utf8);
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

// Where a zor record holds the name its report is about (the one rated for Leary's) and the
// day it was filled in.
struct ReportFields {
  std::size_t name;
  std::size_t day;
};

ReportFields ReportFieldsOf(PersonTable table) {
  switch (table) {
    case PersonTable::kLeary:
      return {zor::leary_record::kRatedName, zor::leary_record::kFillDate};
    case PersonTable::kLuscher:
      return {zor::luscher_record::kFullName, zor::luscher_record::kFillDate};
    default:
      return {zor::yampolsky_record::kFullName, zor::yampolsky_record::kFillDate};
  }
}

// The name, without ".pdf", that psyexport gives the PDF report of a zor record.
void AddPdfName(const TableOf& table, std::string_view record, std::vector<std::string>& pdfs) {
  const ReportFields at = ReportFieldsOf(table.table);
  const std::string name = pc::ToUtf8(record.substr(at.name, zor::kNameWidth));
  const std::string_view date = record.substr(at.day, 8);
  std::string day;
  if (date[0] != ' ') {
    day = std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" +
          std::string(date.substr(6, 2));
  }
  std::set<std::string> taken;
  std::string stem = PdfFileName(name, table.exported, day, taken);
  stem.resize(stem.size() - std::string_view(".pdf").size());
  if (std::find(pdfs.begin(), pdfs.end(), stem) == pdfs.end()) pdfs.push_back(std::move(stem));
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
              const std::string& vt3Dir, const ErasureVoice& voice) {
  if (Inside(path, table.place == Place::kVt3 ? vt3Dir : folder)) return true;
  Tell(voice, path + " лежит вне папки и не трогается");
  return false;
}

// Others' blanks that name the person, told: they stay.
std::uint32_t CountRated(const ErasedPerson& person, const std::string& folder,
                         const ErasureVoice& voice) {
  const TableOf& leary = kTables[1];
  const std::string path = PathOf(leary, folder, folder);
  ErasureCount count;
  CountErased(path, LayoutOf(leary.table), RatedIn(person), count);
  const std::uint32_t rated = count.live + count.earlier;
  if (rated > 0) {
    Tell(voice, path + ": в чужих бланках (" + std::to_string(rated) +
                    ") это имя стоит как имя оцениваемого; они принадлежат оценивающим и остаются");
  }
  return rated;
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

void Audit(const std::string& folder, ErasureJournal& journal, const ErasureVoice& voice) {
  std::vector<AuditEntry> entries;
  for (const std::string& table : journal.tables) {
    entries.push_back({AuditEvent::kPersonErased, "psyexport", table, "*"});
  }
  if (entries.empty()) return;
  Stage(ErasureStage::kAudit);
  if (const int err = WriteAudit(folder, entries); err != 0) {
    Tell(voice, "событие не записано в журнал аудита " + folder + "/" + kAuditLogName + ": " +
                    std::strerror(err));
  }
  journal.audited = true;
  WriteErasureJournal(folder, journal);
}

// Removes the person's records from every table; true when nothing was left.
bool CarryTables(const std::string& folder, const ErasureJournal& journal,
                 const ErasureVoice& voice) {
  bool whole = true;
  for (const TableOf& table : kTables) {
    Stage(ErasureStage::kTable);
    const std::string path = PathOf(table, folder, journal.vt3Dir);
    if (!Inside(path, table.place == Place::kVt3 ? journal.vt3Dir : folder)) continue;
    ErasureCount count;
    const ErasedRecord erased = RecordsOf(table.table, journal.person);
    if (!CountErased(path, LayoutOf(table.table), erased, count) ||
        count.live + count.earlier == 0) {
      continue;
    }
    if (const int err = EraseRecords(path, LayoutOf(table.table), erased); err != 0) {
      Tell(voice, "не удалено из " + path + ": " + std::strerror(err));
      whole = false;
    } else {
      Say(voice, "удалено из " + path + ": бланков " + std::to_string(count.live) +
                     (count.earlier > 0 ? ", с копией .bak и удалёнными прежде" : ""));
    }
  }
  return whole;
}

// Removes what it finds of the journal's person; true when nothing was left.
bool Carry(const std::string& folder, ErasureJournal& journal, const ErasureVoice& voice) {
  bool whole = CarryTables(folder, journal, voice);
  FileClues clues{journal.pdfs, {}};
  for (const TableOf& table : kTables) {
    if (table.exported != nullptr && std::find(journal.tables.begin(), journal.tables.end(),
                                               table.file) != journal.tables.end()) {
      clues.exports.emplace_back(table.exported);
    }
  }
  for (const FoundFile& file : FindPersonFiles(folder, journal.vt3Dir, journal.person, clues)) {
    Stage(ErasureStage::kFile);
    if (const int err = EraseFile(file, journal.person); err != 0) {
      Tell(voice, "не удалено: " + FileLine(file) +
                      (err == EBUSY ? "" : ": " + std::string(std::strerror(err))));
      whole = false;
    } else {
      Say(voice, "удалено: " + FileLine(file));
    }
  }
  if (!journal.audited) Audit(folder, journal, voice);
  return whole;
}

}  // namespace

void SetErasureStageHook(void (*hook)(ErasureStage stage)) {
  g_stageHook = hook;
}

std::optional<ErasedPerson> RegisterPerson(const std::string& folder, const std::string& id,
                                           const ErasureVoice& voice) {
  const Register reg = ReadRegister(folder + "/" + kRegisterFileName, nullptr);
  const Respondent* entry = FindRespondent(reg, id);
  if (entry == nullptr) {
    Tell(voice, "в реестре " + folder + "/" + kRegisterFileName + " нет записи " + id);
    return std::nullopt;
  }
  ErasedPerson person = PersonOfEntry(entry->surname, entry->name, entry->patronymic, entry->birth);
  person.respondentId = id;
  return person;
}

ErasureFind FindPerson(const ErasedPerson& person, const std::string& folder,
                       const std::string& vt3Dir, const ErasureVoice& voice) {
  ErasureFind found;
  found.rated = CountRated(person, folder, voice);
  for (const TableOf& table : kTables) {
    ErasureCount count;
    const std::string path = PathOf(table, folder, vt3Dir);
    if (!MayErase(table, path, folder, vt3Dir, voice)) {
      found.unreadable = true;
      continue;
    }
    const auto each = [&table, &found](std::string_view record) {
      if (table.place == Place::kZor) AddPdfName(table, record, found.clues.pdfs);
    };
    if (!CountErased(path, LayoutOf(table.table), RecordsOf(table.table, person), count, each)) {
      Tell(voice, "не прочесть " + path + ": " + std::strerror(errno != 0 ? errno : EIO));
      found.unreadable = true;
    } else if (count.live + count.earlier > 0) {
      found.tables.push_back({path, table.file, table.exported, count});
    }
  }
  for (const FoundTable& table : found.tables) {
    if (table.exported != nullptr) found.clues.exports.emplace_back(table.exported);
  }
  found.files = FindPersonFiles(folder, vt3Dir, person, found.clues);
  return found;
}

std::vector<std::string> FoundLines(const ErasureFind& found) {
  std::vector<std::string> lines;
  for (const FoundTable& table : found.tables) {
    std::string line = table.path + ": бланков " + std::to_string(table.count.live);
    if (table.count.earlier > 0) {
      line += ", и в копии .bak или среди удалённых прежде: " + std::to_string(table.count.earlier);
    }
    lines.push_back(std::move(line));
  }
  for (const FoundFile& file : found.files) lines.push_back(FileLine(file));
  return lines;
}

bool EraseFound(const ErasedPerson& person, const ErasureFind& found, const std::string& folder,
                const std::string& vt3Dir, const ErasureVoice& voice) {
  ErasureJournal journal{person, vt3Dir, {}, found.clues.pdfs, false};
  for (const FoundTable& table : found.tables) journal.tables.emplace_back(table.file);
  Stage(ErasureStage::kJournal);
  if (!WriteErasureJournal(folder, journal)) {
    Tell(voice, "не записать " + ErasureJournalPath(folder) + ": " + std::strerror(errno) +
                    "; ничего не удалено");
    return false;
  }
  return FinishErasure(folder, journal, voice);
}

bool FinishErasure(const std::string& folder, ErasureJournal& journal, const ErasureVoice& voice) {
  const bool whole = Carry(folder, journal, voice);
  const std::string journalPath = ErasureJournalPath(folder);
  std::vector<std::string> left = FilesWithName(folder, journal.person, journalPath);
  if (journal.vt3Dir != folder) {
    for (std::string& file : FilesWithName(journal.vt3Dir, journal.person, journalPath)) {
      left.push_back(std::move(file));
    }
  }
  for (const std::string& file : left) {
    Tell(voice, "имя ещё встречается в " + file + " (удалите или исправьте его сами)");
  }
  Stage(ErasureStage::kRetire);
  ::unlink(journalPath.c_str());
  return whole && left.empty();
}

}  // namespace core
