/*
 * Finds a person's records and files, and removes them in steps that a stopped run can take up
 * again. FindPerson gathers the links first, since the record predicates depend on them, then
 * walks kTables to count rows and collect PDF names, and last looks for files by those clues.
 * EraseFound writes the find to the erasure journal before anything is deleted and hands over to
 * FinishErasure, which works from the journal, scans for files that still hold the name, and
 * unlinks the journal at the end. Both walks take their paths from kTables and PathOf and pass
 * over a table that Inside refuses.
 */
#include "core/erasure/erasure.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

#include "core/erasure/erase_links.h"
#include "core/journal/audit_log.h"
#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/records/respondents.h"
#include "core/records/vt3_results.h"
#include "core/reports/pdf_names.h"
#include "core/settings/settings.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/sitting_table.h"
#include "core/text/fields.h"
#include "platform/base/cp866.h"

namespace core {

namespace {

namespace fs = std::filesystem;

// Shared by the whole process and not synchronised: it has to be set before an erasure starts on
// another thread.
void (*g_stageHook)(ErasureStage) = nullptr;

void Stage(ErasureStage stage) {
  if (g_stageHook != nullptr) g_stageHook(stage);
}

// Where a table lies: in the working folder, in zor's folder for the test, in vt3's.
enum class Place { kFolder, kZor, kVt3 };

// One row of kTables. For a kZor table `file` is no part of the path, which comes from zor's
// settings; it still names the table in the erasure journal, where Carry looks it up.
struct TableOf {
  PersonTable table;
  const char* file;
  Place place;
  zor::TestKind test;    // kZor: which
  const char* exported;  // the name of its export, if any
  const char* rows;      // what its rows are
};

constexpr char kBlanks[] = "бланков";

// The blanks come before the sittings that link them, the sittings before the register.
constexpr TableOf kTables[] = {
    {PersonTable::kYampolsky, "tyatest.dbf", Place::kZor, zor::TestKind::kYampolsky, "yampolsky",
     kBlanks},
    {PersonTable::kLeary, "lyrtest.dbf", Place::kZor, zor::TestKind::kLeary, "leary", kBlanks},
    {PersonTable::kLuscher, "lustest.dbf", Place::kZor, zor::TestKind::kLuscher, "luscher",
     kBlanks},
    {PersonTable::kKmt, "kmttest.dbf", Place::kFolder, {}, nullptr, kBlanks},
    {PersonTable::kVt3, "Vt3.dbf", Place::kVt3, {}, "vt3", kBlanks},
    {PersonTable::kSittings, kSittingsFileName, Place::kFolder, {}, nullptr, "строк сеансов"},
    {PersonTable::kRegister, kRegisterFileName, Place::kFolder, {}, "respondents", kBlanks},
};

// Guards the two places that treat a record as a blank, the linked digests in FindLinks and the
// PDF names in FindPerson. Without it NamedDayOf would read a sittings or register row at
// Yampolsky's offsets.
bool HoldsBlanks(const TableOf& table) {
  return table.table != PersonTable::kSittings && table.table != PersonTable::kRegister;
}

// Either function of the voice may be left empty; calling an empty std::function would throw.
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
    // A relative path is taken from the working folder: "base/x.dbf" in "/w" gives
    // "/w/base/x.dbf". An absolute one stays as it is and may point elsewhere, which is why the
    // walks over kTables test the result with Inside.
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
    // Meant for Yampolsky: NamedDayOf deals with vt3 and kmt before it asks here.
    default:
      return {zor::yampolsky_record::kFullName, zor::yampolsky_record::kFillDate};
  }
}

// The test's part of its PDF names, as psyexport names its tables.
std::string_view PdfTestName(const TableOf& table) {
  // kmt has no export, and a string_view must not be made from its nullptr. The sittings table has
  // nullptr too, so it must not get here.
  return table.table == PersonTable::kKmt ? "kmt" : table.exported;
}

// A stored date YYYYMMDD as YYYY-MM-DD; empty for a blank one.
std::string DayOf(std::string_view date) {
  // Tests the length and the first character alone; 20240305 gives 2024-03-05.
  if (date.size() < 8 || date[0] == ' ') return {};
  return std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" +
         std::string(date.substr(6, 2));
}

// The name its report gives and the day a record was filled in, as psyexport names its PDF:
// vt3's results keep no day.
struct NamedDay {
  std::string nameUtf8;
  std::string day;
};

NamedDay NamedDayOf(const TableOf& table, std::string_view record) {
  if (table.table == PersonTable::kVt3) {
    vt3::TestRun run;
    vt3::DecodeResultRecord(record.substr(0, vt3::kResultRecordLength), run);
    const vt3::RespondentData& r = run.respondent;
    const std::string full = r.surname + " " + r.firstName + " " + r.patronymic;
    return {pc::ToUtf8(zor::TrimBlanks(full)), {}};
  }
  if (table.table == PersonTable::kKmt) {
    kmt::StoredResult result;
    kmt::DecodeResultRecord(record.substr(0, kmt::kResultLayout.recordLength), result);
    return {pc::ToUtf8(zor::TrimBlanks(result.fullName)), DayOf(result.fillDate)};
  }
  const ReportFields at = ReportFieldsOf(table.table);
  // The record must reach at least to the start of both fields, or substr throws.
  return {pc::ToUtf8(record.substr(at.name, zor::kNameWidth)), DayOf(record.substr(at.day, 8))};
}

// The name, without ".pdf", that psyexport gives the PDF report of a record; one without a day
// goes to the undated names, which any day may follow.
void AddPdfName(const TableOf& table, std::string_view record, FileClues& clues) {
  const NamedDay named = NamedDayOf(table, record);
  std::set<std::string> taken;
  std::string stem = PdfFileName(named.nameUtf8, PdfTestName(table), named.day, taken);
  // Drops the four characters of the extension, leaving the stem that serves as the clue.
  stem.resize(stem.size() - std::string_view(".pdf").size());
  std::vector<std::string>& names = named.day.empty() ? clues.undated : clues.pdfs;
  // Blanks that give the same stem leave a single clue.
  if (std::find(names.begin(), names.end(), stem) == names.end()) names.push_back(std::move(stem));
}

// Whether the file lies in the folder, links resolved: nothing is removed outside it.
bool Inside(const std::string& path, const std::string& folder) {
  std::error_code error;
  const fs::path base = fs::weakly_canonical(folder, error);
  const fs::path at = fs::weakly_canonical(fs::path(path).parent_path(), error);
  // Compares whole path components, so "/data/ab" does not count as inside "/data/a", as it would
  // by a plain text prefix. The folder itself counts as inside.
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
  // Index 1 has to stay Leary's row, because RatedIn reads records at Leary's offsets. The vt3
  // folder plays no part in a kZor path, so `folder` fills its place.
  const TableOf& leary = kTables[1];
  const std::string path = PathOf(leary, folder, folder);
  ErasureCount count;
  // The result is not used here: FindPerson's own pass over kTables tells of a table that cannot
  // be counted.
  CountErased(path, LayoutOf(leary.table), RatedIn(person), count);
  const std::uint32_t rated = count.live + count.earlier;
  if (rated > 0) {
    Tell(voice, path + ": в чужих бланках (" + std::to_string(rated) +
                    ") это имя стоит как имя оцениваемого; они принадлежат оценивающим и остаются");
  }
  return rated;
}

// Her register entries and the records their sittings stored; false when a table that may
// link them cannot be read (the count of the tables tells it).
bool FindLinks(const ErasedPerson& person, const std::string& folder, const std::string& vt3Dir,
               PersonLinks& links) {
  // Goes from the register to the sittings to the blanks, each step fed by the one before: the
  // identifiers pick the sittings, and what these name in `blanks` picks the records whose digests
  // are kept.
  std::set<std::string> blanks;
  bool read = RegisterIdsOf(folder + "/" + kRegisterFileName, person, links.respondents);
  // The call stands before `&& read` so that an earlier failure does not short-circuit it, and
  // whatever can be read is still gathered.
  read = SittingBlanks(folder + "/" + kSittingsFileName, links.respondents, blanks) && read;
  for (const TableOf& table : kTables) {
    const std::string path = PathOf(table, folder, vt3Dir);
    // A table outside its folder is passed over without touching `read`; FindPerson tells of it
    // through MayErase.
    if (HoldsBlanks(table) && Inside(path, table.place == Place::kVt3 ? vt3Dir : folder)) {
      read = AddLinkedRecords(path, LayoutOf(table.table), blanks, links.records) && read;
    }
  }
  return read;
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
    case FoundKind::kLock:
      return "блокировка тестирования " + file.path;
  }
  return file.path;
}

// Writes one event for each table named in the journal. An entry carries the table's file name and
// "*", not the person's name. With no tables there is no event and the flag stays unset.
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
  // The flag goes to disk with the journal, so an erasure taken up again after this point skips
  // the event in Carry instead of logging it twice.
  journal.audited = true;
  WriteErasureJournal(folder, journal);
}

// Removes the person's records from every table; true when nothing was left.
bool CarryTables(const std::string& folder, const ErasureJournal& journal,
                 const ErasureVoice& voice) {
  bool whole = true;
  // Follows the order of kTables, so a run stopped midway still has the sittings and the register
  // entry that lead to the blanks not yet removed.
  for (const TableOf& table : kTables) {
    Stage(table.table == PersonTable::kSittings ? ErasureStage::kSittings : ErasureStage::kTable);
    const std::string path = PathOf(table, folder, journal.vt3Dir);
    if (!Inside(path, table.place == Place::kVt3 ? journal.vt3Dir : folder)) continue;
    ErasureCount count;
    // The links in journal.person date from the search, so a blank stored under another name is
    // still recognised after the sittings rows are gone. The predicate refers to journal.person,
    // which outlives the loop.
    const ErasedRecord erased = RecordsOf(table.table, journal.person);
    if (!CountErased(path, LayoutOf(table.table), erased, count) ||
        count.live + count.earlier == 0) {
      continue;
    }
    if (const int err = EraseRecords(path, LayoutOf(table.table), erased); err != 0) {
      Tell(voice, "не удалено из " + path + ": " + std::strerror(err));
      // Remembered for the result, while the loop goes on: one table that fails does not keep the
      // others from being erased.
      whole = false;
    } else {
      Say(voice, "удалено из " + path + ": " + table.rows + " " + std::to_string(count.live) +
                     (count.earlier > 0 ? ", с копией .bak и удалёнными прежде" : ""));
    }
  }
  return whole;
}

// Removes what it finds of the journal's person; true when nothing was left.
bool Carry(const std::string& folder, ErasureJournal& journal, const ErasureVoice& voice) {
  bool whole = CarryTables(folder, journal, voice);
  // The PDF stems come from the journal because the records they were made from may be gone by
  // now. The exports are left empty here and worked out again from the tables the journal names.
  FileClues clues{journal.pdfs, journal.undated, {}};
  for (const TableOf& table : kTables) {
    if (table.exported != nullptr && std::find(journal.tables.begin(), journal.tables.end(),
                                               table.file) != journal.tables.end()) {
      clues.exports.emplace_back(table.exported);
    }
  }
  // Searched for anew, as the journal holds clues and not paths; a file that an earlier run
  // removed does not come up again.
  for (const FoundFile& file : FindPersonFiles(folder, journal.vt3Dir, journal.person, clues)) {
    Stage(ErasureStage::kFile);
    if (const int err = EraseFile(file, journal.person); err != 0) {
      // For a running test's journal FileLine has already given the reason, so EBUSY adds no error
      // text.
      Tell(voice, "не удалено: " + FileLine(file) +
                      (err == EBUSY ? "" : ": " + std::string(std::strerror(err))));
      whole = false;
    } else {
      Say(voice, "удалено: " + FileLine(file));
    }
  }
  // Comes after the tables and files, also when some of them failed.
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
  // `entry` points into `reg`, which ends with this function; PersonOfEntry builds its own
  // strings, so the person does not depend on it.
  ErasedPerson person = PersonOfEntry(entry->surname, entry->name, entry->patronymic, entry->birth);
  person.respondentId = id;
  return person;
}

ErasureFind FindPerson(const ErasedPerson& named, const std::string& folder,
                       const std::string& vt3Dir, const ErasureVoice& voice) {
  ErasureFind found;
  found.rated = CountRated(named, folder, voice);
  ErasedPerson person = named;
  // Has to precede RecordsOf below, which leaves the digests out when the list is empty at that
  // moment. The links go into a copy, so `named` stays unchanged, and into `found` for EraseFound.
  found.unreadable = !FindLinks(named, folder, vt3Dir, person.links);
  found.links = person.links;
  for (const TableOf& table : kTables) {
    ErasureCount count;
    const std::string path = PathOf(table, folder, vt3Dir);
    if (!MayErase(table, path, folder, vt3Dir, voice)) {
      found.unreadable = true;
      continue;
    }
    const auto each = [&table, &found](std::string_view record) {
      // The names are read from the records themselves because a report may bear another name than
      // the person's: a Leary report is about the one rated, and a linked blank may hold any name.
      if (HoldsBlanks(table)) AddPdfName(table, record, found.clues);
    };
    if (!CountErased(path, LayoutOf(table.table), RecordsOf(table.table, person), count, each)) {
      // EIO fills in for a zero errno, so the line does not report a failure as success.
      Tell(voice, "не прочесть " + path + ": " + std::strerror(errno != 0 ? errno : EIO));
      found.unreadable = true;
    } else if (count.live + count.earlier > 0) {
      // The three text pointers lead into kTables, which lives as long as the program, so a
      // FoundTable may be copied and kept.
      found.tables.push_back({path, table.file, table.exported, table.rows, count});
    }
  }
  for (const FoundTable& table : found.tables) {
    if (table.exported != nullptr) found.clues.exports.emplace_back(table.exported);
  }
  // A sitting's PDF is named by the register's name, of any day.
  found.clues.undated.push_back(PersonPart(person.nameUtf8) + "-" + std::string(kSittingPdfTest));
  // Comes last because the search uses the exports and the undated sitting name added just above.
  found.files = FindPersonFiles(folder, vt3Dir, person, found.clues);
  return found;
}

std::vector<std::string> FoundLines(const ErasureFind& found) {
  std::vector<std::string> lines;
  for (const FoundTable& table : found.tables) {
    std::string line = table.path + ": " + table.rows + " " + std::to_string(table.count.live);
    // A table with nothing but earlier traces is listed too, with 0 live rows and then this count.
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
  ErasureJournal journal{person, vt3Dir, {}, found.clues.pdfs, found.clues.undated, false};
  // The caller's person need not carry the links, as FindPerson fills them into its own copy.
  // Without this line blanks under another name would not be recognised during the removal.
  journal.person.links = found.links;
  for (const FoundTable& table : found.tables) journal.tables.emplace_back(table.file);
  Stage(ErasureStage::kJournal);
  // Has to succeed before the first removal, since the journal is what a stopped erasure is
  // finished from.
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
  // Scans after the removal, so it lists what Carry left behind. The journal is still on disk at
  // this point, and its path is handed to the scan.
  std::vector<std::string> left = FilesWithName(folder, journal.person, journalPath);
  // When both folders are the same, a second scan would list each file twice.
  if (journal.vt3Dir != folder) {
    for (std::string& file : FilesWithName(journal.vt3Dir, journal.person, journalPath)) {
      left.push_back(std::move(file));
    }
  }
  for (const std::string& file : left) {
    Tell(voice, "имя ещё встречается в " + file + " (удалите или исправьте его сами)");
  }
  // The journal goes last: a run stopped at an earlier stage leaves it in place to be finished
  // from.
  Stage(ErasureStage::kRetire);
  ::unlink(journalPath.c_str());
  return whole && left.empty();
}

}  // namespace core
