#include "psyexport/export_run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "psyexport/csv_writer.h"
#include "psyexport/export_tables.h"
#include "psyexport/messages.h"
#include "psyexport/output_file.h"
#include "psyexport/report_files.h"
#include "psyexport/sav_writer.h"
#include "zor/settings/settings.h"
#include "zor/storage/blank_database.h"
#include "zor/storage/dbf_table.h"
#include "zor/ui/strings.h"

namespace psyexport {

namespace {

// Records are read in blocks of about a megabyte.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// A path of the settings is taken from the working folder unless it is absolute.
std::string InFolder(const std::string& folder, const std::string& path) {
  return !path.empty() && path[0] == '/' ? path : folder + "/" + path;
}

// A text folder of the settings, its blanks removed as zor removes them.
std::string TextFolder(const std::string& folder, char* setting) {
  zor::RemoveBlanks(setting);
  return InFolder(folder, setting);
}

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
  OutputFile csvFile, codebookFile, savFile;
  CsvWriter csv;
  SavWriter sav;
  std::string savError;
};

struct Export {
  const ExportOptions& options;
  bool skipped = false;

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

  // Opens the database; a missing or foreign one is told and left out.
  bool Open(const TestExport& test, zor::DbfTable& table) {
    const std::string& path = test.database;
    const std::string left = "; таблица " + test.table.name + " не записана";
    switch (zor::DbfOpenForReading(path, test.recordSize, table)) {
      case zor::DbfOpenResult::kOk:
        break;
      case zor::DbfOpenResult::kOpenFailed:
        Skip((errno == ENOENT ? "нет базы " + path
                              : "не открыть базу " + path + ": " + std::strerror(errno)) +
             left);
        return false;
      case zor::DbfOpenResult::kReadFailed:
        Skip("база " + path + " не прочитана: её заголовок не говорит о записях по " +
             std::to_string(test.recordSize) + " байт" + left);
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

  // The rows the table will have: what the SPSS file must declare before its first row.
  long CountRows(const TestExport& test, zor::DbfTable& table, std::uint32_t& readable) {
    long rows = 0;
    std::string why;
    readable = ForEachRecord(table, table.header.recordCount, [&](std::uint32_t, const char* r) {
      rows += StateOf(test, r, why) == RecordState::kLive ? 1 : 0;
    });
    return rows;
  }

  bool BeginOutputs(const TestExport& test, TableOutputs& out, long rows) {
    const std::string& name = test.table.name;
    if (options.csv) {
      if (!Create(out.csvFile, name + ".csv") ||
          !Create(out.codebookFile, name + ".codebook.csv")) {
        return false;
      }
      out.csv.file = out.csvFile.file;
      WriteHeader(out.csv, test.table);
    }
    if (options.sav) {
      if (!Create(out.savFile, name + ".sav")) {
        return false;
      }
      out.sav = BeginSav(out.savFile.file, test.table, rows, out.savError);
      if (!out.sav) {
        Skip("не записать " + out.savFile.path + ": " + out.savError);
        return false;
      }
    }
    return true;
  }

  void EndOutputs(const TestExport& test, TableOutputs& out) {
    if (options.csv) {
      if (!FlushCsv(out.csv)) {
        Skip("не записать " + out.csvFile.path + ": " + std::strerror(errno));
      } else if (Commit(out.csvFile)) {
        CsvWriter codebook{out.codebookFile.file, {}, false};
        WriteCodebook(codebook, test.table);
        if (FlushCsv(codebook)) {
          Commit(out.codebookFile);
        } else {
          Skip("не записать " + out.codebookFile.path + ": " + std::strerror(errno));
        }
      }
    }
    if (options.sav && out.sav) {
      if (out.savError.empty() && !EndSav(*out.sav, out.savError)) {
        out.savFile.file = nullptr;
      }
      if (out.savError.empty()) {
        Commit(out.savFile);
      } else {
        Skip("не записать " + out.savFile.path + ": " + out.savError);
      }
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

  void Table(const TestExport& test) {
    zor::DbfTable table;
    if (!Open(test, table)) {
      return;
    }
    const std::uint32_t count = table.header.recordCount;
    std::uint32_t readable = count;
    const long rows = options.sav ? CountRows(test, table, readable) : 0;
    TableOutputs out;
    const bool reports = options.reports && test.writeReport != nullptr;
    ReportBanks banks;
    if (reports) {
      OpenBanks(test, banks);
      std::error_code error;
      std::filesystem::create_directories(options.out + "/reports", error);
    }
    Row row;
    RowTexts texts;
    std::string why;
    if (BeginOutputs(test, out, rows)) {
      readable = ForEachRecord(table, readable, [&](std::uint32_t n, const char* record) {
        const std::uint32_t rec = n + 1;
        switch (StateOf(test, record, why)) {
          case RecordState::kDeleted:
            return;
          case RecordState::kDamaged:
            Skip(test.database + ", запись " + std::to_string(rec) + ": " + why +
                 "; запись пропущена");
            return;
          case RecordState::kLive:
            break;
        }
        row.cells.clear();
        test.fillRow(record, rec, texts, row);
        if (options.csv) {
          WriteRow(out.csv, test.table, row);
        }
        if (out.sav && out.savError.empty()) {
          WriteSavRow(*out.sav, row, out.savError);
        }
        if (reports) {
          std::string error;
          std::string path = ReportPath(options.out, test.table.name, rec, test.reportName(record));
          if (!WriteReportFile(test, record, banks, path, error)) {
            Skip("не записать " + path + ": " + error);
          }
        }
      });
      if (readable < count) {
        Skip(test.database + ", записи с " + std::to_string(readable + 1) + " по " +
             std::to_string(count) +
             ": файл кончается раньше, чем говорит его заголовок; записи "
             "пропущены");
      }
      EndOutputs(test, out);
    }
    zor::DbfClose(table);
  }
};

}  // namespace

int RunExport(const ExportOptions& options) {
  Export run{options};
  if (!zor::ReadSettingsFile((options.folder + "/zor.ini").c_str())) {
    zor::SetDefaultSettings();
  }
  std::error_code error;
  std::filesystem::create_directories(options.out, error);
  const std::string& folder = options.folder;
  const std::string vt3Dir = options.vt3Dir.empty() ? folder : options.vt3Dir;
  const TestExport tests[] = {
      YampolskyExport(InFolder(folder, zor::BlankDatabasePath(zor::TestKind::kYampolsky)),
                      TextFolder(folder, zor::settings.tyaTextPath)),
      LearyExport(InFolder(folder, zor::BlankDatabasePath(zor::TestKind::kLeary)),
                  TextFolder(folder, zor::settings.lyrTextPath)),
      LuscherExport(InFolder(folder, zor::BlankDatabasePath(zor::TestKind::kLuscher)),
                    TextFolder(folder, zor::settings.lusTextPath)),
      Vt3Export(vt3Dir + "/Vt3.dbf"),
  };
  for (const TestExport& test : tests) {
    run.Table(test);
  }
  return run.skipped ? 1 : 0;
}

}  // namespace psyexport
