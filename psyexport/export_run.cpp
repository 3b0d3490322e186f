#include "psyexport/export_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/audit_log.h"
#include "core/records/blank_database.h"
#include "core/records/companion_read.h"
#include "core/records/companions.h"
#include "core/records/item_read.h"
#include "core/settings/settings.h"
#include "core/sittings/kmt_results.h"
#include "core/text/fields.h"
#include "psyexport/answer_codes.h"
#include "psyexport/codebook_codes.h"
#include "psyexport/csv_writer.h"
#include "psyexport/export_json.h"
#include "psyexport/export_tables.h"
#include "psyexport/filters.h"
#include "psyexport/folder_tests.h"
#include "psyexport/item_labels.h"
#include "psyexport/items_table.h"
#include "psyexport/load_scripts.h"
#include "psyexport/long_scores.h"
#include "psyexport/messages.h"
#include "psyexport/output_file.h"
#include "psyexport/pdf_files.h"
#include "psyexport/pdf_sittings.h"
#include "psyexport/pdf_writers.h"
#include "psyexport/pg_register.h"
#include "psyexport/pseudonyms.h"
#include "psyexport/report_files.h"
#include "psyexport/respondent_links.h"
#include "psyexport/respondent_tables.h"
#include "psyexport/row_key.h"
#include "psyexport/sav_writer.h"
#include "psyexport/stata_limits.h"
#include "psyexport/summary_kmt.h"

namespace psyexport {

namespace {

// Records are counted in blocks of about a megabyte; for the CSV alone they are turned into
// rows in blocks of 1024 records (of the Yampolsky test some 700 KB of CSV each), for the SPSS
// file and the reports in smaller ones, whose rows are kept until they are written.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::uint32_t kCsvRecordsPerBlock = 1024;
constexpr std::uint32_t kRowsPerBlock = 256;

// Calls `each` with the number (from 0) and the bytes of every record the header counts, up
// to `limit`; returns how many could be read whole.
std::uint32_t ForEachRecord(zor::DbfTable& table, std::uint32_t limit,
                            const std::function<void(std::uint32_t, const char*)>& each) {
  const std::size_t length = table.header.recordLength;
  const auto perBlock = static_cast<std::uint32_t>(std::max<std::size_t>(kBlockBytes / length, 1));
  std::vector<char> block(perBlock * length);
  std::uint32_t done = 0;
  while (done < limit) {
    std::uint32_t want = std::min(perBlock, limit - done);
    std::uint32_t got = zor::DbfReadRecords(table, block.data(), done, want);
    for (std::uint32_t i = 0; i < got; ++i) {
      each(done + i, block.data() + i * length);
    }
    done += got;
    if (got < want) {
      break;
    }
  }
  return done;
}

enum class RecordState { kLive, kDeleted, kDamaged };

RecordState StateOf(const TestExport& test, const char* record, std::string& why) {
  if (record[0] == static_cast<char>(zor::kDbfDeletedFlag)) {
    return RecordState::kDeleted;
  }
  if (record[0] != static_cast<char>(zor::kDbfLiveFlag)) {
    why = "метка удаления не пробел и не «*»";
    return RecordState::kDamaged;
  }
  why = test.checkRecord(record);
  return why.empty() ? RecordState::kLive : RecordState::kDamaged;
}

// Everything that one table writes, each under its temporary name until all is done.
struct TableOutputs {
  OutputFile csvFile, codebookFile;
  std::deque<StatOutput> stats;           // a deque, as an output file never moves
  OutputFile longFile, longCodebookFile;  // of the scores' long table, where it is written
  bool longFailed = false;
  std::uint64_t longRows = 0;
};

// A run of records read together and turned into rows on a thread of its own; their lines of
// the CSV, and for the SPSS file and the reports the rows and the records themselves.
struct Block {
  std::uint32_t first = 0;  // the number of its first record, from 0
  std::uint32_t count = 0;
  std::vector<char> records;
  std::string companions;  // each record's companion row; one beginning with '\0' for none
  std::string csv;
  std::vector<std::pair<std::uint32_t, std::string>> damaged;  // record numbers from 1, why
  std::vector<std::uint32_t> live;                             // its records kept, from 0
  std::uint32_t all = 0;                                       // its live records
  std::vector<std::uint32_t> copies;  // for a stream, each record's copy (row_key.h)
  std::vector<RowTexts> texts;
  std::vector<Row> rows;
  std::vector<std::string> codes;  // the answers of the rows as codes, where they are asked for
  std::string longCsv;             // the lines of the scores' long table
};

// Which of the live records are kept, and how their answers are written.
struct RowChoice {
  const RowFilter* filter = nullptr;  // nullptr: every one
  FilterCells cells;
  bool codes = false;                      // the answers as 1 and 0
  std::optional<LongScores> longScores;    // the scores' long table, written beside the CSV
  const Pseudonyms* pseudonyms = nullptr;  // the masks of a pseudonymised export
  const RespondentLinks* links = nullptr;  // for tables with the respondent's columns
};

// How many blocks are turned into rows at once: one a core, as a machine shared with other
// work gives each of the threads its turn. At most 16, whose room is some 20 MB.
unsigned BlocksAtOnce() {
  return std::clamp(std::thread::hardware_concurrency(), 1U, 16U);
}

const std::size_t kCompanionRow = zor::DbfRecordLength(core::kCompanionFields);

void CheckFits(const TestExport& test, const RowShape& shape, const Row& row) {
  if (!Fits(shape, row)) {
    throw std::logic_error(
        "psyexport: a row of " + test.table.name + " with " + std::to_string(row.size) +
        " cells and " + std::to_string(row.answers.size()) + " answers for " +
        std::to_string(shape.cells) + " and " + std::to_string(shape.answers) + " columns");
  }
}

// The last live record of the block left out, with the room of its row.
void DropLast(Block& block, bool keepRows, bool codes) {
  block.live.pop_back();
  if (keepRows) {
    block.texts.pop_back();
    block.rows.pop_back();
    if (codes) {
      block.codes.pop_back();
    }
  }
}

// Checks the block's records and makes their rows: all of them kept when `keepRows`, each
// written to the CSV lines and dropped otherwise; for a stream each line led by its lead and
// the row's key.
void MakeRows(const TestExport& test, const CsvLayout& layout, bool csv, bool keepRows,
              const RowStream* stream, const RowChoice& choice, Block& block) {
  const std::size_t length = test.layout.recordLength;
  const RowShape shape = ShapeOf(test.table);
  const std::size_t cells = shape.cells;
  const std::size_t idCell = stream != nullptr ? BlankIdCell(test.table) : kNoCell;
  block.csv.clear();
  block.damaged.clear();
  block.live.clear();
  block.all = 0;
  block.longCsv.clear();
  Row longRow(choice.longScores ? choice.longScores->layout.kinds.size() : 0);
  if (keepRows) {
    // Rows point into their texts, which therefore never move.
    block.texts.clear();
    block.rows.clear();
    block.codes.clear();
    block.texts.reserve(block.count);
    block.rows.reserve(block.count);
    block.codes.reserve(choice.codes ? block.count : 0);
  } else {
    block.texts.resize(1);
    block.rows.resize(1, Row(cells));
    block.codes.resize(1);
  }
  std::string why;
  for (std::uint32_t i = 0; i < block.count; ++i) {
    const char* record = block.records.data() + i * length;
    switch (StateOf(test, record, why)) {
      case RecordState::kDeleted:
        continue;
      case RecordState::kDamaged:
        block.damaged.emplace_back(block.first + i + 1, why);
        continue;
      case RecordState::kLive:
        break;
    }
    ++block.all;
    block.live.push_back(i);
    if (keepRows) {
      block.texts.emplace_back();
      block.rows.emplace_back(cells);
      if (choice.codes) {
        block.codes.emplace_back();
      }
    }
    Row& row = block.rows.back();
    row.Clear();
    RowTexts& texts = block.texts.back();
    test.fillRow(record, block.first + i + 1, texts, row);
    if (test.fillBlank != nullptr) {
      const std::string_view companion =
          std::string_view(block.companions).substr(i * kCompanionRow, kCompanionRow);
      const std::string_view blank = companion[0] == '\0' ? std::string_view() : companion;
      test.fillBlank(record, blank, texts, row);
      if (choice.links != nullptr) {
        AddRespondentCells(row, *choice.links, blank);
      }
    }
    CheckFits(test, shape, row);
    if (choice.filter != nullptr && !KeepsRow(*choice.filter, choice.cells, row)) {
      DropLast(block, keepRows, choice.codes);
      continue;
    }
    if (choice.codes) {
      PutAnswerCodes(block.codes.back(), row.answers);
      row.Answers(block.codes.back());
    }
    if (choice.pseudonyms != nullptr) {
      MaskRow(*choice.pseudonyms, row, texts);
    }
    if (stream != nullptr) {
      AppendRowKey(block.csv, stream->lead, {record, length}, row, idCell, block.copies[i]);
    }
    if (csv) {
      AppendRow(block.csv, layout, row);
    }
    if (choice.longScores) {
      AppendLongRows(block.longCsv, *choice.longScores, row, longRow);
    }
  }
}

struct Export {
  const ExportOptions& options;
  bool skipped = false;
  PdfRun pdfRun;
  std::string itemIds;  // of the table's blanks with an identity, in record order
  const RespondentLinks* links = nullptr;  // for tables with the respondent's columns
  SittingReports* sittings = nullptr;      // whose blanks' reports are kept for their PDFs
  PdfWriters* writers = nullptr;           // where the PDFs are made and written
  std::uint64_t kept = 0;                  // of the table's live records so far
  std::uint64_t all = 0;
  std::vector<psyexport::Table> written;  // whose CSV and codebook were written whole

  RowChoice ChoiceOf(const TestExport& test, const Pseudonyms* pseudonyms) const {
    const bool files = options.longScores && options.csv && options.stream == nullptr;
    return {Filters(options.filter) ? &options.filter : nullptr,
            FilterCellsOf(test.table),
            options.numericAnswers,
            files ? LongScoresOf(test.table) : std::nullopt,
            pseudonyms,
            links};
  }

  void Skip(const std::string& text) {
    Tell(text);
    skipped = true;
  }

  std::string OutPath(const std::string& name) const { return options.out + "/" + name; }

  bool Create(OutputFile& file, const std::string& name) {
    if (CreateOutput(file, OutPath(name))) {
      return true;
    }
    Skip("не создать " + OutPath(name) + ": " + std::strerror(errno));
    return false;
  }

  bool Commit(OutputFile& file) {
    if (CommitOutput(file)) {
      return true;
    }
    Skip("не записать " + file.path + ": " + std::strerror(errno));
    return false;
  }

  // Commits the file and adds its name to those written.
  bool Committed(OutputFile& file, std::vector<std::string>& files) {
    std::string name = std::filesystem::path(file.path).filename().string();
    if (!Commit(file)) {
      return false;
    }
    files.push_back(std::move(name));
    return true;
  }

  // Opens the database; a missing or foreign one is told and left out.
  bool Open(const TestExport& test, zor::DbfTable& table) {
    const std::string& path = test.database;
    const std::string left = "; таблица " + test.table.name + " не записана";
    switch (zor::DbfOpen(path, test.layout, zor::DbfAccess::kRead, table)) {
      case zor::DbfOpenResult::kOk:
        break;
      case zor::DbfOpenResult::kOpenFailed:
        if (errno == ENOENT && test.absence == Absence::kNote) {
          Tell("нет " + path + ": " + test.table.name + " здесь не запускался; таблицы " +
               test.table.name + " нет");
          return false;
        }
        Skip((errno == ENOENT ? "нет базы " + path
                              : "не открыть базу " + path + ": " + std::strerror(errno)) +
             left);
        return false;
      case zor::DbfOpenResult::kReadFailed:
        Skip("база " + path + " не прочитана: её заголовок не описывает записи по " +
             std::to_string(test.layout.recordLength) + " байт" + left);
        return false;
    }
    std::string why = test.checkFile == nullptr ? "" : test.checkFile(table);
    if (!why.empty()) {
      zor::DbfClose(table);
      Skip("база " + path + " не прочитана: " + why + left);
      return false;
    }
    return true;
  }

  // The companion table of the held table's records, open when there is one to read; a note
  // for one that is not a table.
  bool OpenBlanks(const TestExport& test, zor::DbfTable& table, core::CompanionReader& reader) {
    // A table without the columns still has its blanks' identities read for the sittings.
    if (test.fillBlank == nullptr && !options.pdf) {
      return false;
    }
    if (core::OpenCompanionReader(table, reader)) {
      return true;
    }
    const std::string path = core::CompanionBlanksPath(test.database);
    if (std::filesystem::exists(path)) {
      Tell("таблица бланков " + path + " не прочитана; у бланков " + test.table.name +
           " нет идентификатора и времени");
    }
    return false;
  }

  // The companion rows of the block's records, one after another.
  // For a stream, each record's copy too (row_key.h), counted in `copies`.
  void ReadBlanks(core::CompanionReader* reader, const TestExport& test, CopyCount& copies,
                  Block& block) const {
    block.companions.resize(std::size_t{block.count} * kCompanionRow);
    for (std::uint32_t i = 0; i < block.count; ++i) {
      const std::string_view row =
          reader != nullptr ? core::CompanionRowOf(*reader, block.first + i) : std::string_view();
      if (row.empty()) {
        block.companions[i * kCompanionRow] = '\0';
      } else {
        block.companions.replace(i * kCompanionRow, row.size(), row);
      }
    }
    if (options.stream != nullptr) {
      NumberCopies(copies, block.records.data(), block.count, test.layout.recordLength,
                   block.companions, kCompanionRow, block.copies);
    }
  }

  // The rows the table will have of its first `records`: what the SPSS file must declare
  // before its first row. A filtered table's rows are made to be judged.
  long CountRows(const TestExport& test, zor::DbfTable& table, std::uint32_t records,
                 core::CompanionReader* reader, const RowChoice& choice,
                 std::uint32_t& readable) const {
    long rows = 0;
    std::string why;
    RowTexts texts;
    Row row(ShapeOf(test.table).cells);
    readable = ForEachRecord(table, records, [&](std::uint32_t i, const char* r) {
      if (StateOf(test, r, why) != RecordState::kLive) {
        return;
      }
      if (choice.filter != nullptr) {
        row.Clear();
        test.fillRow(r, i + 1, texts, row);
        if (test.fillBlank != nullptr) {
          const std::string_view companion =
              reader != nullptr ? core::CompanionRowOf(*reader, i) : std::string_view();
          test.fillBlank(r, companion, texts, row);
          if (choice.links != nullptr) {
            AddRespondentCells(row, *choice.links, companion);
          }
        }
        if (!KeepsRow(*choice.filter, choice.cells, row)) {
          return;
        }
      }
      ++rows;
    });
    return rows;
  }

  // Writes bytes to an output; a failure is told once, and the file is not kept.
  bool Put(OutputFile& file, std::string_view bytes, bool& failed) {
    if (!failed && !WriteOutput(file, bytes)) {
      failed = true;
      Skip("не записать " + file.path + ": " + std::strerror(errno));
    }
    return !failed;
  }

  bool BeginOutputs(const TestExport& test, const RowChoice& choice, TableOutputs& out, long rows,
                    bool& csvFailed) {
    if (options.stream != nullptr) {
      return options.stream->begin(test.table);
    }
    const std::string& name = test.table.name;
    if (options.csv) {
      if (!Create(out.csvFile, name + ".csv") ||
          !Create(out.codebookFile, name + ".codebook.csv")) {
        return false;
      }
      std::string header;
      AppendHeader(header, test.table);
      Put(out.csvFile, header, csvFailed);
      if (choice.longScores && !BeginLong(choice.longScores->table, out)) {
        return false;
      }
    }
    for (const StatFormat format : StatFormatsOf(options)) {
      StatOutput& stat = out.stats.emplace_back();
      stat.format = format;
      if (!Create(stat.file, name + std::string(ExtensionOf(format)))) {
        return false;
      }
      stat.writer = BeginSav(stat.file.file, test.table, rows, stat.error, format);
      if (!stat.writer) {
        Skip("не записать " + stat.file.path + ": " + stat.error);
        return false;
      }
    }
    return true;
  }

  bool BeginLong(const psyexport::Table& table, TableOutputs& out) {
    if (!Create(out.longFile, table.name + ".csv") ||
        !Create(out.longCodebookFile, table.name + ".codebook.csv")) {
      return false;
    }
    std::string header;
    AppendHeader(header, table);
    return Put(out.longFile, header, out.longFailed) &&
           Put(out.longCodebookFile, Codebook(table), out.longFailed);
  }

  // The files beside a codebook written, each whole or not at all.
  void WriteBeside(const psyexport::Table& table, std::vector<std::string>& files) {
    written.push_back(table);
    for (const BesideFile& beside : BesideCodebook(table)) {
      OutputFile file;
      bool failed = false;
      if (Create(file, table.name + beside.suffix) && Put(file, beside.text, failed)) {
        Committed(file, files);
      }
    }
  }

  // The scripts that read the tables written, when any were.
  void WriteLoadScripts() {
    if (written.empty()) {
      return;
    }
    for (const auto& [name, text] :
         {std::pair{"load.R", LoadR(written)}, std::pair{"load.sps", LoadSps(written)}}) {
      OutputFile file;
      bool failed = false;
      if (Create(file, name) && Put(file, text, failed)) {
        Commit(file);
      }
    }
  }

  void EndOutputs(const TestExport& test, TableOutputs& out, bool csvFailed) {
    if (options.stream != nullptr) {
      options.stream->end(test.table, !csvFailed);
      return;
    }
    std::vector<std::string> files;
    if (options.csv && !csvFailed && Committed(out.csvFile, files) &&
        Put(out.codebookFile, Codebook(test.table), csvFailed) &&
        Committed(out.codebookFile, files)) {
      WriteBeside(test.table, files);
    }
    for (StatOutput& stat : out.stats) {
      if (stat.error.empty()) {
        EndSav(*stat.writer, stat.error);
      }
      if (stat.error.empty()) {
        Committed(stat.file, files);
      } else {
        Skip("не записать " + stat.file.path + ": " + stat.error);
      }
    }
    NoteTable(options, test.table, kept, std::move(files));
    std::vector<std::string> longFiles;
    if (out.longFile.file != nullptr && !out.longFailed && Committed(out.longFile, longFiles)) {
      if (Committed(out.longCodebookFile, longFiles)) {
        WriteBeside(LongScoresOf(test.table)->table, longFiles);
      }
      NoteTable(options, LongScoresOf(test.table)->table, out.longRows, std::move(longFiles));
    }
  }

  // The comment banks of the reports; one that cannot be opened is told, and its comments
  // are left out of the reports.
  void OpenBanks(const TestExport& test, ReportBanks& banks) {
    for (std::size_t i = 0; i < banks.size(); ++i) {
      const std::string& path = test.banks[i];
      if (!path.empty() && !zor::OpenTextBank(banks[i], path)) {
        Skip("нет банка текстов " + path + "; отчёты " + test.table.name + " без его текстов");
      }
    }
  }

  // What a block gives, in the order of the records: the damaged ones told, the CSV lines,
  // the rows of the SPSS file and the reports.
  void Take(const TestExport& test, TableOutputs& out, bool& csvFailed, ReportBanks* banks,
            ReportBanks* pdfBanks, Block& block) {
    kept += block.live.size();
    all += block.all;
    for (const auto& [rec, why] : block.damaged) {
      Skip(test.database + ", запись " + std::to_string(rec) + ": " + why + "; запись пропущена");
    }
    if (options.stream != nullptr) {
      csvFailed = csvFailed || !options.stream->lines(block.csv);
    } else if (options.csv) {
      Put(out.csvFile, block.csv, csvFailed);
    }
    if (out.longFile.file != nullptr) {
      Put(out.longFile, block.longCsv, out.longFailed);
      out.longRows +=
          static_cast<std::uint64_t>(std::count(block.longCsv.begin(), block.longCsv.end(), '\n'));
    }
    for (std::size_t k = 0; k < block.live.size(); ++k) {
      const std::size_t companion = block.live[k] * kCompanionRow;
      if (options.items && options.stream == nullptr && block.companions[companion] != '\0') {
        itemIds.append(block.companions, companion + 1, core::kItemIdLength);
      }
      for (StatOutput& stat : out.stats) {
        if (stat.error.empty()) {
          WriteSavRow(*stat.writer, block.rows[k], stat.error);
        }
      }
      if (banks != nullptr) {
        const char* record =
            block.records.data() + block.live[k] * std::size_t{test.layout.recordLength};
        const std::uint32_t rec = block.first + block.live[k] + 1;
        std::string path = ReportPath(options.out, test.table.name, rec, test.reportName(record));
        std::string error = "не записать " + path + ": ";
        if (!WriteReportFile(test, record, *banks, pdfRun.expert, path, error)) {
          Skip(error);
        }
      }
      if (pdfBanks != nullptr) {
        const std::string_view row =
            std::string_view(block.companions).substr(companion, kCompanionRow);
        TakePdf(test, block.records.data() + block.live[k] * std::size_t{test.layout.recordLength},
                row[0] == '\0' ? std::string_view() : row, *pdfBanks);
      }
    }
  }

  // The banks and the folders of the table's reports, where any are written.
  void PrepareReports(const TestExport& test, bool reports, bool pdfs, ReportBanks& banks) {
    if (!reports && !pdfs) {
      return;
    }
    OpenBanks(test, banks);
    std::error_code error;
    for (const char* folder : {reports ? "/reports" : nullptr, pdfs ? "/pdf" : nullptr}) {
      if (folder != nullptr) std::filesystem::create_directories(options.out + folder, error);
    }
  }

  void TakePdf(const TestExport& test, const char* record, std::string_view companion,
               ReportBanks& banks) {
    const std::string path = PdfPath(options.out, test, record, companion, pdfRun);
    std::string error = "не записать " + path + ": ";
    std::optional<pdf::PdfReport> report = PdfReportOf(test, record, companion, banks, pdfRun);
    if (!report) {
      Skip(error + std::strerror(errno));
      return;
    }
    const std::optional<std::size_t> row =
        sittings != nullptr ? SittingRowOf(*sittings, companion) : std::nullopt;
    if (row) {
      report->heading.group = SittingGroup(*sittings, *row);
      sittings->reports[*row] = *report;
    }
    std::string title = pdf::PdfTitle(report->heading);
    QueuePdf(*writers, {{std::move(*report)}, std::move(title), path, 0});
  }

  // Where the records read, `done`, and the header's count differ: records missing from the
  // file are a fault, records beyond the count only a note.
  void TellCounted(const TestExport& test, std::uint32_t count, std::uint32_t done) {
    const std::string records = test.database + ", записи с " +
                                std::to_string(std::min(count, done) + 1) + " по " +
                                std::to_string(std::max(count, done));
    if (done < count) {
      Skip(records + ": файл кончается раньше, чем говорит его заголовок; записи пропущены");
    } else if (done > count) {
      Tell(records + ": файл держит больше записей, чем говорит его заголовок; записи прочитаны");
    }
  }

  // Every blank of the table, named "*", exported: an event the log cannot take is told and
  // leaves the tables as they are.
  void AuditExported(const TestExport& test) const {
    const std::string name = std::filesystem::path(test.database).filename().string();
    const core::AuditEntry entry{core::AuditEvent::kBlankExported, "psyexport", name, "*"};
    if (const int err = core::WriteAudit(options.folder, {&entry, 1}); err != 0) {
      Tell("выгрузка " + name + " не записана в журнал аудита: " + std::strerror(err));
    }
  }

  void Table(const TestExport& test, const Pseudonyms* pseudonyms) {
    zor::DbfTable table;
    if (!Open(test, table)) {
      return;
    }
    // Every record the file holds whole is read, counted by its header or not, as zor appends
    // after them and counts them; a header counting more is read as far as the file goes.
    const std::uint32_t count = table.header.recordCount;
    const std::uint32_t records = std::max(count, zor::DbfRecordsHeld(table));
    std::uint32_t readable = records;
    core::CompanionReader reader;
    const bool blanks = OpenBlanks(test, table, reader);
    const RowChoice choice = ChoiceOf(test, pseudonyms);
    kept = all = 0;
    const bool stats = options.sav || options.dta;
    const long rows =
        stats ? CountRows(test, table, records, blanks ? &reader : nullptr, choice, readable) : 0;
    TableOutputs out;
    bool csvFailed = false;
    const bool reports = options.reports && test.writeReport != nullptr;
    const bool pdfs = options.pdf && test.pdfFacts != nullptr;
    ReportBanks banks;
    PrepareReports(test, reports, pdfs, banks);
    itemIds.clear();
    const bool begun = BeginOutputs(test, choice, out, rows, csvFailed);
    if (begun) {
      const CsvLayout layout = LayoutOf(test.table);
      const bool keepRows = stats || reports || pdfs;
      const std::uint32_t perBlock = keepRows ? kRowsPerBlock : kCsvRecordsPerBlock;
      std::deque<std::future<Block>> pending;
      std::vector<Block> spare;  // written, their room kept for the blocks to come
      CopyCount copies;
      std::uint32_t done = 0;
      auto takeOldest = [&] {
        Block block = pending.front().get();
        pending.pop_front();
        Take(test, out, csvFailed, reports ? &banks : nullptr, pdfs ? &banks : nullptr, block);
        spare.push_back(std::move(block));
      };
      while (done < readable) {
        Block block;
        if (!spare.empty()) {
          block = std::move(spare.back());
          spare.pop_back();
        }
        block.first = done;
        block.records.resize(std::size_t{perBlock} * test.layout.recordLength);
        block.count = zor::DbfReadRecords(table, block.records.data(), done,
                                          std::min(perBlock, readable - done));
        if (block.count == 0) {
          break;
        }
        done += block.count;
        ReadBlanks(blanks ? &reader : nullptr, test, copies, block);
        pending.push_back(std::async(std::launch::async, [&test, &layout, keepRows, &choice, this,
                                                          b = std::move(block)]() mutable {
          MakeRows(test, layout, options.csv, keepRows, options.stream, choice, b);
          return std::move(b);
        }));
        if (pending.size() >= BlocksAtOnce()) {
          takeOldest();
        }
      }
      while (!pending.empty()) {
        takeOldest();
      }
      TellCounted(test, count, done);
      if (choice.filter != nullptr) {
        Tell(KeptLine(test.table.name, kept, all));
      }
      EndOutputs(test, out, csvFailed);
      AuditExported(test);
    }
    // After the table's blocks are gone, whose room the items table's pieces take.
    core::CloseCompanionReader(reader);
    if (begun) {
      skipped = !ExportItems(test, options, itemIds, &written) || skipped;
    }
    zor::DbfClose(table);
  }
};

// zor's settings choose the level where the option does not.
bool ExpertReports(ReportLevel level, const std::string& folder) {
  if (level != ReportLevel::kOfFolder) return level == ReportLevel::kExpert;
  zor::Settings settings = zor::DefaultSettings();
  zor::ReadSettingsFile((folder + "/" + zor::kSettingsFileName).c_str(), settings);
  return settings.userLevel == 1;
}

// The PDFs are made on at most this many threads: beyond it the disk keeps them waiting.
constexpr unsigned kMostPdfThreads = 16;

// The question texts as the labels of the answer columns; a bank that is not there leaves
// the labels numbered, and is told.
void LabelItems(TestExport& test) {
  const QuestionBank bank = QuestionBankOf(test.table.name, test.banks[0]);
  if (bank.path.empty()) {
    return;
  }
  if (const auto texts = ReadQuestionTexts(bank)) {
    LabelAnswers(test.table, *texts);
  } else {
    Tell("нет банка вопросов " + bank.path + "; у ответов " + test.table.name +
         " метки с номерами вопросов");
  }
}

// A folder that is not there is told once, not by every table it would have held; the output
// folder is made.
bool FoldersReady(const ExportOptions& options) {
  if (!std::filesystem::is_directory(options.folder)) {
    Tell("нет папки " + options.folder + "; ничего не выгружено");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(options.out, error);
  if (!std::filesystem::is_directory(options.out)) {
    Tell("не создать папку " + options.out + ": " + std::strerror(error ? error.value() : ENOTDIR) +
         "; ничего не выгружено");
    return false;
  }
  return true;
}

// The columns of a test's table as the options shape them.
void ShapeTable(const ExportOptions& options, bool respondents, TestExport& test) {
  if (respondents) {
    AddRespondentColumns(test.table);
  }
  if (options.numericAnswers) {
    UseAnswerCodes(test.table);
  }
  LabelItems(test);
  if (options.dta) {
    NoteStataLimits(test.table);
  }
}

// The self-test's results get their reports but no table of the export's.
void ExportKmtReports(Export& run, PdfWriters& writers) {
  const ExportOptions& options = run.options;
  const std::string kmtResults = options.folder + "/" + kmt::kResultsFileName;
  if (!(options.pdf || options.reports) || options.stream != nullptr ||
      !KeepsTable(options.filter, "kmt") || !std::filesystem::exists(kmtResults)) {
    return;
  }
  ExportOptions reportsOnly = options;
  reportsOnly.csv = reportsOnly.sav = reportsOnly.dta = false;
  reportsOnly.items = reportsOnly.longScores = false;
  Export kmtRun{reportsOnly, false, std::move(run.pdfRun), {}, nullptr, run.sittings, &writers, 0,
                0,           {}};
  kmtRun.Table(KmtSummaryExport(kmtResults), nullptr);
  run.skipped = kmtRun.skipped || run.skipped;
  run.pdfRun = std::move(kmtRun.pdfRun);
}

}  // namespace

int RunExport(const ExportOptions& given) {
  // The tables written are noted for export.json, where files are written.
  ExportLog log;
  ExportOptions options = given;
  if (options.stream == nullptr && options.log == nullptr) {
    options.log = &log;
  }
  const std::string& folder = options.folder;
  if (!FoldersReady(options)) {
    return 1;
  }
  const RespondentLinks links = ReadRespondentLinks(folder);
  PdfWriters writers;
  if (options.pdf) StartPdfWriters(writers, kMostPdfThreads);
  Export run{options,
             links.skipped,
             options.pdf ? ReadPdfSettings(folder) : PdfRun{},
             {},
             nullptr,
             nullptr,
             &writers,
             0,
             0,
             {}};
  run.pdfRun.expert = ExpertReports(options.level, folder);
  SittingReports sittings = SittingReportsOf(links);
  if (options.pdf && options.stream == nullptr) run.sittings = &sittings;
  const std::vector<TestExport> tests = FolderTests(folder, options.vt3Dir);
  for (TestExport test : tests) {
    if (!KeepsTable(options.filter, test.table.name)) {
      continue;
    }
    run.links = test.fillBlank != nullptr ? &links : nullptr;
    ShapeTable(options, run.links != nullptr, test);
    if (options.key.empty()) {
      run.Table(test, nullptr);
      continue;
    }
    const Pseudonyms masks = PseudonymsOf(options.key, test.table);
    run.Table(test, &masks);
  }
  ExportKmtReports(run, writers);
  if (run.sittings != nullptr) WriteSittingPdfs(sittings, options.out, run.pdfRun, writers);
  if (options.pdf) {
    for (const std::string& failure : FinishPdfWriters(writers)) run.Skip(failure);
  }
  // The register's own tables are the people's names and birth dates: never pseudonymised.
  // A server gets the register and the sittings; its views answer what the wide table does.
  if (options.stream != nullptr) {
    run.skipped = !StreamRegisterTables(*options.stream, links) || run.skipped;
  } else if (options.key.empty() && !ExportRespondentTables(options, links, tests, &run.written)) {
    run.skipped = true;
  }
  run.WriteLoadScripts();
  if (options.log == &log && !WriteExportJson(options, log)) {
    run.skipped = true;
  }
  return run.skipped ? 1 : 0;
}

}  // namespace psyexport
