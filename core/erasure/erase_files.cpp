#include "core/erasure/erase_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <type_traits>

#include "core/erasure/erase_links.h"
#include "core/files/file_lock.h"
#include "core/files/file_replace.h"
#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "core/journal/vt3_journal.h"
#include "core/sittings/result_correction.h"
#include "core/sittings/sitting_journal.h"
#include "core/text/letter_case.h"
#include "platform/base/cp866.h"

namespace core {

namespace {

namespace fs = std::filesystem;

// The bytes of a regular file, read without following a link: all of them, or the first
// `limit`.
std::optional<std::string> ReadFile(const std::string& path, std::size_t limit = SIZE_MAX) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.emplace();
    char buffer[65536];
    for (ssize_t got; bytes->size() < limit && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
      bytes->append(buffer, static_cast<std::size_t>(got));
    }
    if (bytes->size() > limit) bytes->resize(limit);
  }
  ::close(fd);
  return bytes;
}

// The regular files of a folder, not its links.
std::vector<fs::path> RegularFiles(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.symlink_status(error).type() == fs::file_type::regular) files.push_back(entry.path());
  }
  return files;
}

// The regular files of a subfolder, none when it is a link: nothing is removed outside.
std::vector<fs::path> SubfolderFiles(const std::string& folder, const char* name) {
  const std::string sub = folder + "/" + name;
  std::error_code error;
  return fs::symlink_status(sub, error).type() == fs::file_type::directory
             ? RegularFiles(sub)
             : std::vector<fs::path>{};
}

bool IsJournalOf(const std::string& name, const std::string& stem) {
  return name.size() >= stem.size() + 4 && name.starts_with(stem) &&
         (name[stem.size()] == '.' || name[stem.size()] == '-') && name.ends_with(".jnl");
}

std::string_view Text(const char* field, std::size_t width) {
  return {field, ::strnlen(field, width)};
}

bool ZorRunOf(std::span<const std::uint8_t> bytes, const ErasedPerson& person) {
  zor::ReplayedRun run;
  std::size_t whole = 0;
  zor::ReplayJournal(bytes, run, whole);
  return zor::WithBlankOf(run.start.test, [&](auto& blank) {
    zor::RestoreBlank(run, blank);
    std::string_view name;
    if constexpr (std::is_same_v<std::decay_t<decltype(blank)>, zor::LearyBlank>) {
      name = Text(blank.raterName, sizeof blank.raterName);
    } else {
      name = Text(blank.fullName, sizeof blank.fullName);
    }
    return SameZorName(name, person) &&
           Text(blank.birthDate, sizeof blank.birthDate) == ZorBirth(person);
  });
}

bool Vt3RunOf(std::span<const std::uint8_t> bytes, const ErasedPerson& person) {
  vt3::ReplayedTest test;
  std::size_t whole = 0;
  vt3::ReplayJournal(bytes, test, whole);
  const vt3::RespondentData& r = test.respondent;
  return FoldName(r.surname + " " + r.firstName + " " + r.patronymic) == Vt3Name(person) &&
         r.birthYear + 1900 == BirthYear(person);
}

// Whether another program holds the journal: a run going on.
bool Busy(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool busy = core::TryLockFile(fd, core::LockKind::kExclusive) == core::LockResult::kBusy;
  ::close(fd);
  return busy;
}

FoundFile FoundJournal(const fs::path& path) {
  const std::string name = path.filename().string();
  const FoundKind kind = Busy(path.string())                         ? FoundKind::kBusyJournal
                         : name.find("-aside-") != std::string::npos ? FoundKind::kAside
                                                                     : FoundKind::kJournal;
  return {path.string(), kind, 0};
}

std::span<const std::uint8_t> BytesOf(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

void FindJournals(const std::string& folder, const std::string& stem, bool zor,
                  const ErasedPerson& person, std::vector<FoundFile>& found) {
  for (const fs::path& path : RegularFiles(folder)) {
    if (!IsJournalOf(path.filename().string(), stem)) continue;
    const std::optional<std::string> bytes = ReadFile(path.string());
    if (!bytes) continue;
    if (!(zor ? ZorRunOf(BytesOf(*bytes), person) : Vt3RunOf(BytesOf(*bytes), person))) continue;
    found.push_back(FoundJournal(path));
  }
}

// Whether the sitting is the person's: one of her register entries, or else, unless an entry
// was named, the names and the birth date.
bool SittingOf(const core::Respondent& who, const ErasedPerson& person) {
  const std::vector<std::string>& ids = person.links.respondents;
  if (std::find(ids.begin(), ids.end(), who.id) != ids.end()) return true;
  if (!person.respondentId.empty()) return false;
  return FoldName(who.surname + " " + who.name + " " + who.patronymic) == person.folded &&
         who.birth == person.birth;
}

// The journals of the person's sittings, each with the journals of its tests, which hold the
// respondent's name as the tests' own journals do.
void FindSittingJournals(const std::string& folder, const ErasedPerson& person,
                         std::vector<FoundFile>& found) {
  const std::vector<fs::path> files = RegularFiles(folder);
  for (const fs::path& path : files) {
    if (!IsJournalOf(path.filename().string(), kSittingJournalStem)) continue;
    const std::optional<std::string> bytes = ReadFile(path.string());
    ReplayedSitting sitting;
    std::size_t whole = 0;
    if (!bytes || ReplaySittingJournal(BytesOf(*bytes), sitting, whole) == JournalCheck::kUnknown ||
        !SittingOf(sitting.start.who, person)) {
      continue;
    }
    found.push_back(FoundJournal(path));
    for (std::size_t place = 0; place < sitting.tests.size(); ++place) {
      const std::string stem = TestJournalStem(sitting.start.id, place);
      for (const fs::path& test : files) {
        if (IsJournalOf(test.filename().string(), stem)) found.push_back(FoundJournal(test));
      }
    }
  }
}

// A correction of her blanks cut short: its journal names her and holds her records as they
// were.
void FindCorrectionJournals(const std::string& folder, const ErasedPerson& person,
                            std::vector<FoundFile>& found) {
  for (const fs::path& path : RegularFiles(folder)) {
    if (!IsJournalOf(path.filename().string(), kCorrectionJournalStem)) continue;
    const std::optional<std::string> bytes = ReadFile(path.string());
    PendingCorrection correction;
    std::size_t whole = 0;
    if (bytes &&
        ReplayCorrectionJournal(BytesOf(*bytes), correction, whole) != JournalCheck::kUnknown &&
        SittingOf(correction.who, person)) {
      found.push_back(FoundJournal(path));
    }
  }
}

// A lock of hers is removed even when a sitting holds it: her entry is leaving the register,
// so no station takes her again, and the holder keeps its lock on the file it opened.
void FindLocks(const std::string& folder, const ErasedPerson& person,
               std::vector<FoundFile>& found) {
  for (const std::string& id : person.links.respondents) {
    const std::string name = SittingLockName(id);
    if (name.empty()) continue;
    std::string path = folder;
    path += "/";
    path += name;
    std::error_code error;
    if (fs::symlink_status(path, error).type() == fs::file_type::regular) {
      found.push_back({std::move(path), FoundKind::kLock, 0});
    }
  }
}

// The head line of every report vt3 writes, and as far as it may reach.
constexpr std::size_t kVt3HeadLine = 160;
// The head line itself.
const std::string& Vt3Head() {
  static const std::string head(" методика ТЕСТ АЙЗЕНКА "_cp);
  return head;
}

// The reports of a vt3 report file or archive, each from the start of its head line.
std::vector<std::string_view> Vt3Reports(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = text.find(Vt3Head()); at != std::string_view::npos;
       at = text.find(Vt3Head(), at + 1)) {
    const std::size_t line = text.rfind('\n', at);
    starts.push_back(line == std::string_view::npos ? 0 : line + 1);
  }
  std::vector<std::string_view> reports;
  if (starts.empty() || starts[0] != 0) return reports;  // not a file of vt3's reports
  starts.push_back(text.size());
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    reports.push_back(text.substr(starts[i], starts[i + 1] - starts[i]));
  }
  return reports;
}

bool Vt3ReportOf(std::string_view report, const ErasedPerson& person) {
  const std::string folded = FoldName(report);
  const std::string year = FoldName("Год рождения : "_cp) + " " + std::to_string(BirthYear(person));
  return folded.find(Vt3Name(person)) != std::string::npos &&
         folded.find(year) != std::string::npos;
}

// A zor report (CP866) of the person: the name and the birth date in it.
bool ZorReportOf(std::string_view cp866, const ErasedPerson& person) {
  const std::string folded = zor::FoldText(cp866);
  return folded.find(FoldName(std::string_view(person.folded).substr(0, 40))) !=
             std::string::npos &&
         folded.find(ZorBirth(person)) != std::string::npos;
}

void FindReports(const std::string& folder, const ErasedPerson& person,
                 std::vector<FoundFile>& found) {
  for (const char* name : {"tyaprn.txt", "lyrprn.txt", "lusprn.txt"}) {
    const std::string path = folder + "/" + name;
    const std::optional<std::string> bytes = ReadFile(path);
    if (bytes && ZorReportOf(*bytes, person)) found.push_back({path, FoundKind::kReport, 0});
  }
  for (const fs::path& path : SubfolderFiles(folder, "reports")) {
    const std::optional<std::string> bytes = ReadFile(path.string());
    if (path.extension() == ".txt" && bytes &&
        (ZorReportOf(pc::ToCp866(*bytes), person) || Vt3ReportOf(pc::ToCp866(*bytes), person))) {
      found.push_back({path.string(), FoundKind::kReport, 0});
    }
  }
}

// "-YYYY-MM-DD" at the start of the text.
bool DayAhead(std::string_view text) {
  constexpr std::string_view kForm = "-0000-00-00";
  if (text.size() < kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    if ((kForm[i] == '-') != (text[i] == '-') ||
        (kForm[i] == '0' && (text[i] < '0' || text[i] > '9')))
      return false;
  }
  return true;
}

// "name.pdf" or "name-N.pdf" of one of the names; for an undated name a day may come between.
bool PdfOf(const std::string& file, const std::vector<std::string>& pdfs, bool undated) {
  for (const std::string& name : pdfs) {
    if (!file.starts_with(name) || !file.ends_with(".pdf")) continue;
    std::string_view rest = std::string_view(file).substr(name.size());
    if (undated && DayAhead(rest)) rest.remove_prefix(std::string_view("-YYYY-MM-DD").size());
    const std::string_view number = rest.substr(0, rest.size() - 4);
    if (number.empty() || (number.size() > 1 && number[0] == '-' &&
                           number.find_first_not_of("0123456789", 1) == std::string_view::npos)) {
      return true;
    }
  }
  return false;
}

void FindPdfs(const std::string& folder, const FileClues& clues, std::vector<FoundFile>& found) {
  for (const fs::path& path : SubfolderFiles(folder, "pdf")) {
    const std::string name = path.filename().string();
    if (PdfOf(name, clues.pdfs, false) || PdfOf(name, clues.undated, true)) {
      found.push_back({path.string(), FoundKind::kPdf, 0});
    }
  }
}

// The class summaries psyexport wrote, whose workbooks and PDFs are compressed and may name
// her; made anew by the next summary.
void FindSummaries(const std::string& folder, std::vector<FoundFile>& found) {
  for (const fs::path& path : SubfolderFiles(folder, "summary")) {
    const std::string extension = path.extension().string();
    if (extension == ".xlsx" || extension == ".pdf") {
      found.push_back({path.string(), FoundKind::kExport, 0});
    }
  }
}

void FindVt3Reports(const std::string& folder, const ErasedPerson& person,
                    std::vector<FoundFile>& found) {
  for (const fs::path& path : RegularFiles(folder)) {
    // Only a file that begins as vt3's reports do is read whole.
    const std::optional<std::string> head = ReadFile(path.string(), kVt3HeadLine);
    if (!head || Vt3Reports(*head).empty()) continue;
    const std::optional<std::string> bytes = ReadFile(path.string());
    if (!bytes) continue;
    const std::vector<std::string_view> reports = Vt3Reports(*bytes);
    std::size_t of = 0;
    for (const std::string_view report : reports) of += Vt3ReportOf(report, person) ? 1 : 0;
    if (of == 0) continue;
    const bool all = of == reports.size() && path.filename() != "vt3.dat";
    found.push_back({path.string(), all ? FoundKind::kReport : FoundKind::kReports, of});
  }
}

// The reports of others written to a new file that takes the name; none left: removed.
int CutReports(const std::string& path, const ErasedPerson& person) {
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) return errno;
  std::string kept;
  for (const std::string_view report : Vt3Reports(*bytes)) {
    if (!Vt3ReportOf(report, person)) kept += report;
  }
  if (kept.empty()) return ::unlink(path.c_str()) == 0 ? 0 : errno;
  core::FileReplacement file;
  if (!core::BeginReplacement(path, core::FileContent::kPersonal, file)) return errno;
  if (std::fwrite(kept.data(), 1, kept.size(), file.file) != kept.size()) {
    const int err = errno;
    core::AbandonReplacement(file);
    return err;
  }
  return core::FinishReplacement(file) ? 0 : errno;
}

bool HoldsName(std::string_view bytes, const std::string& folded) {
  return zor::FoldText(bytes).find(folded) != std::string::npos ||
         zor::FoldText(pc::ToCp866(bytes)).find(folded) != std::string::npos;
}

// The register's tables of the export, which name its respondents: the first is the
// register's export name.
constexpr std::array<std::string_view, 2> kRegisterExports = {"respondents", "respondents_wide"};

// The CSV and SPSS files of an exported table that holds the person's surname.
void FindNamed(const std::string& folder, std::string_view table, const ErasedPerson& person,
               std::vector<FoundFile>& found) {
  for (const char* extension : {".csv", ".sav"}) {
    std::string path = folder + "/";
    path += table;
    path += extension;
    const std::optional<std::string> bytes = ReadFile(path);
    // vt3's table has the parts of the name in columns of their own, and an SPSS file may
    // split a name's text.
    if (bytes && HoldsName(*bytes, person.surname)) {
      found.push_back({path, FoundKind::kExport, 0});
    }
  }
}

// The tables psyexport writes, which name the respondents, and the items and long scores
// tables of the same tests, which carry their blanks' identities; made anew by the next export.
// Only a table of a test, or of the register, that held her is looked at.
void FindExports(const std::string& folder, const ErasedPerson& person,
                 const std::vector<std::string>& exports, std::vector<FoundFile>& found) {
  for (const std::string& test : exports) {
    if (test == kRegisterExports[0]) {
      for (std::string_view table : kRegisterExports) {
        FindNamed(folder, table, person, found);
      }
      continue;
    }
    FindNamed(folder, test, person, found);
    for (const char* table : {"_items.csv", "_items.sav", "_scores_long.csv"}) {
      std::string path = folder + "/";
      path += test;
      path += table;
      if (ReadFile(path)) {
        found.push_back({path, FoundKind::kExport, 0});
      }
    }
  }
}

// The files the erasure reads by what they are, where a name alone may be a namesake's.
bool ReadByErasure(const fs::path& path) {
  const std::string extension = path.extension().string();
  const std::string folder = path.parent_path().filename().string();
  const std::string name = path.filename().string();
  const std::string stem = path.stem().string();
  const bool exported =
      (extension == ".csv" || extension == ".sav") &&
      (stem == "yampolsky" || stem == "leary" || stem == "luscher" || stem == "vt3" ||
       std::find(kRegisterExports.begin(), kRegisterExports.end(), stem) != kRegisterExports.end());
  return extension == ".dbf" || extension == ".bak" || extension == ".jnl" || exported ||
         folder == "reports" || folder == "pdf" || name == "vt3.dat" || name == "tyaprn.txt" ||
         name == "lyrprn.txt" || name == "lusprn.txt";
}

}  // namespace

std::vector<FoundFile> FindPersonFiles(const std::string& folder, const std::string& vt3Dir,
                                       const ErasedPerson& person, const FileClues& clues) {
  std::vector<FoundFile> found;
  FindJournals(folder, "zor", true, person, found);
  FindJournals(vt3Dir, "vt3", false, person, found);
  FindSittingJournals(folder, person, found);
  FindCorrectionJournals(folder, person, found);
  FindLocks(folder, person, found);
  FindReports(folder, person, found);
  FindPdfs(folder, clues, found);
  FindVt3Reports(folder, person, found);
  FindExports(folder, person, clues.exports, found);
  if (!clues.exports.empty()) FindSummaries(folder, found);
  if (fs::path(vt3Dir).lexically_normal() != fs::path(folder).lexically_normal()) {
    FindVt3Reports(vt3Dir, person, found);
  }
  return found;
}

int EraseFile(const FoundFile& file, const ErasedPerson& person) {
  if (file.kind == FoundKind::kBusyJournal) return EBUSY;
  if (file.kind == FoundKind::kReports) return CutReports(file.path, person);
  return ::unlink(file.path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

std::vector<std::string> FilesWithName(const std::string& folder, const ErasedPerson& person,
                                       const std::string& skip) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->symlink_status(error).type() != fs::file_type::regular || it->path() == skip ||
        ReadByErasure(it->path())) {
      continue;
    }
    const std::optional<std::string> bytes = ReadFile(it->path().string());
    if (bytes && HoldsName(*bytes, person.folded)) files.push_back(it->path().string());
  }
  return files;
}

}  // namespace core
