#include "psyexport/pg_load.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/records/item_read.h"
#include "platform/base/program_info.h"
#include "psyexport/csv_writer.h"
#include "psyexport/items_table.h"
#include "psyexport/messages.h"
#include "psyexport/pg_rows.h"
#include "psyexport/pg_schema.h"
#include "psyexport/pg_sql.h"

namespace psyexport {

namespace {

constexpr char kNothing[] = "; на сервере ничего не изменено";

// The advisory locks, by name: the schema's, taken alone to make or migrate it and shared by
// the loads; and each folder's, taken alone, so that a folder is never loaded twice at once.
constexpr char kLockAlone[] = "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))";
constexpr char kLockShared[] = "SELECT pg_advisory_xact_lock_shared(hashtextextended($1, 0))";

enum class Version { kCurrent, kOlder, kRefused, kFailed };

// The program that made the schema: the first line of its --version.
std::string ProgramLine() {
  const std::string text = pc::VersionText("psyexport");
  return text.substr(0, text.find('\n'));
}

constexpr char kItemsSavepoint[] = "psyexport_items";

struct Load {
  const ExportOptions& options;
  Session session{};
  std::string schema{};  // quoted
  std::string folder{};  // its name on the server
  std::string lead{};    // the folder's field and its comma, before every line
  bool failed = false;
  TableLoad table{};
  bool staged = false;  // the table held rows of the folder: the new and changed are put beside
  HeldRows held{};
  std::string send{};  // the lines of a block that are sent
  std::string ids{};   // of the blanks sent, whose answers are sent too
  bool sent = false;

  void Fail() {
    if (!failed) {
      Tell("сервер: " + session.error + kNothing);
    }
    failed = true;
  }

  bool Step(const std::string& sql, const std::vector<std::string>& params = {},
            Result* result = nullptr) {
    if (!failed && !Run(session, sql, params, result)) {
      Fail();
    }
    return !failed;
  }

  // A COPY … FROM STDIN of `data` whole.
  bool CopyIn(const std::string& sql, std::string_view data) {
    if (!failed && (!BeginCopy(session, sql) || !PutCopy(session, data) || !EndCopy(session))) {
      Fail();
    }
    return !failed;
  }

  // The schema's version on the server: its table's greatest, or nothing when there is no table.
  bool ReadVersion(bool& exists, int& version) {
    Result result;
    if (!Step("SELECT to_regclass($1) IS NOT NULL", {schema + ".schema_version"}, &result)) {
      return false;
    }
    exists = PQgetvalue(result.get(), 0, 0)[0] == 't';
    if (!exists) {
      return true;
    }
    if (!Step("SELECT coalesce(max(version), 0) FROM " + schema + ".schema_version", {}, &result)) {
      return false;
    }
    version = std::stoi(PQgetvalue(result.get(), 0, 0));
    return true;
  }

  // A schema of an earlier version is migrated by the load; a later one or none is refused.
  Version CheckVersion(int version) {
    if (version == kSchemaVersion) {
      return Version::kCurrent;
    }
    if (version >= 1 && version < kSchemaVersion) {
      return Version::kOlder;
    }
    const std::string name = "схема " + options.schema + " на сервере версии " +
                             std::to_string(version) + ", а эта программа знает версию " +
                             std::to_string(kSchemaVersion);
    Tell(name +
         (version > kSchemaVersion ? ": она новее, нужна новая версия psyexport"
                                   : ": как её перевести, программе неизвестно") +
         kNothing);
    return Version::kRefused;
  }

  bool RecordVersion() {
    return Step("INSERT INTO " + schema + ".schema_version (version, program) VALUES ($1, $2)",
                {std::to_string(kSchemaVersion), ProgramLine()});
  }

  // Makes the schema when it is not there, alone in a transaction of its own; one of another
  // version is left as it is.
  Version Prepare() {
    bool exists = false;
    int version = 0;
    if (!Step("BEGIN") || !Step(kLockAlone, {"psyexport schema " + options.schema}) ||
        !ReadVersion(exists, version)) {
      return Version::kFailed;
    }
    if (exists) {
      const Version checked = CheckVersion(version);
      Step(checked == Version::kRefused ? "ROLLBACK" : "COMMIT");
      return failed ? Version::kFailed : checked;
    }
    for (const std::string& sql : SchemaStatements(session, schema)) {
      Step(sql);
    }
    RecordVersion();
    Step("COMMIT");
    return failed ? Version::kFailed : Version::kCurrent;
  }

  // Brings the schema to this version within the folder's transaction, which holds its lock
  // alone: the folder loaded after it, or neither.
  Version Migrate(int version) {
    for (const std::string& sql : MigrationStatements(session, schema, version)) {
      Step(sql);
    }
    RecordVersion();
    return failed ? Version::kFailed : Version::kCurrent;
  }

  bool Begin(const Table& t) {
    table = TableLoadOf(session, schema, t, folder);
    held.text.clear();
    // A table kept from writers is waited for before its keys are read, not after.
    if (Step(table.lock) && !ReadCopy(session, table.held, held.text)) {
      Fail();
    }
    TakeHeld(held);
    staged = !held.rows.empty();
    ids.clear();
    sent = false;
    if ((!staged || Step(table.stage)) && !failed &&
        !BeginCopy(session, staged ? table.copy : table.direct)) {
      Fail();
    }
    return !failed;
  }

  // Only the lines of rows the server does not hold as they are go there.
  bool Lines(std::string_view lines) {
    send.clear();
    SiftLines(held, lead, lines, send, ids);
    if (!failed && !send.empty() && !PutCopy(session, send)) {
      Fail();
    }
    sent = sent || !send.empty();
    return !failed;
  }

  void End(bool whole) {
    if (!whole) {
      // The rows not all taken: the copy is given up and so is the load.
      PQputCopyEnd(session.conn.get(), "psyexport: rows left out");
      failed = true;
      return;
    }
    if (!EndCopy(session)) {
      Fail();
    }
    const bool items = !table.clearItems.empty();
    if (!staged) {
      if (items) {
        Step(table.clearItems, {folder});
      }
      return;
    }
    std::string gone;
    AppendGone(held, gone);
    held = {};
    Step(table.gone);
    if (!gone.empty() && CopyIn(table.goneCopy, gone) && Step(table.analyze)) {
      Step(table.remove, {folder});
      if (items) {
        Step(table.removeItems, {folder});
      }
    }
    if (sent) {
      Step(table.insert);
    }
    Step(table.drop);
  }

  // The answers of the blanks sent, under a savepoint: a read that starts again undoes them.
  bool Items(const std::string& path) {
    if (failed || ids.empty()) {
      return !failed;
    }
    Step(std::string("SAVEPOINT ") + kItemsSavepoint);
    if (!failed && !BeginCopy(session, table.items)) {
      Fail();
    }
    std::string lines;
    const core::ItemSink sink{[&](std::string& rows) {
                                lines.clear();
                                AppendItemLines(lines, rows, lead);
                                if (!failed && !PutCopy(session, lines)) {
                                  Fail();
                                }
                              },
                              [&] {
                                if (!failed && !EndCopy(session)) {
                                  Fail();
                                }
                                Step(std::string("ROLLBACK TO SAVEPOINT ") + kItemsSavepoint);
                                if (!failed && !BeginCopy(session, table.items)) {
                                  Fail();
                                }
                              }};
    if (core::ReadItemsInOrder(path, ids, sink) == core::ItemReadResult::kUnreadable) {
      Tell("таблица ответов " + path + " не прочитана");
      PQputCopyEnd(session.conn.get(), "psyexport: answers left out");
      failed = true;
      return false;
    }
    if (!failed && !EndCopy(session)) {
      Fail();
    }
    return Step(std::string("RELEASE SAVEPOINT ") + kItemsSavepoint);
  }

  // The folder's rows in one transaction, which holds the schema's lock (alone to migrate it,
  // shared otherwise) and the folder's alone.
  int Folder() {
    bool exists = false;
    int version = 0;
    if (!Step("BEGIN") || !ReadVersion(exists, version)) {
      return 1;
    }
    const bool older = exists && version < kSchemaVersion;
    if (!Step(older ? kLockAlone : kLockShared, {"psyexport schema " + options.schema}) ||
        !ReadVersion(exists, version)) {
      return 1;
    }
    Version checked = CheckVersion(exists ? version : 0);
    if (checked == Version::kOlder) {
      checked = Migrate(version);
    }
    if (checked != Version::kCurrent ||
        !Step(kLockAlone, {"psyexport folder " + options.schema + "\n" + folder})) {
      Run(session, "ROLLBACK");
      return 1;
    }
    AppendField(lead, folder);
    lead.push_back(',');
    const RowStream stream = {
        lead, [this](const Table& t) { return Begin(t); },
        [this](std::string_view lines) { return Lines(lines); },
        [this](const Table&, bool whole) { End(whole); },
        [this](const Table&, const std::string& path) { return Items(path); }};
    ExportOptions rows = options;
    rows.csv = true;
    rows.sav = false;
    rows.reports = false;
    rows.pdf = false;
    // The answers of the blanks sent go with them, whatever --no-items says of files.
    rows.items = true;
    rows.stream = &stream;
    const int status = RunExport(rows);
    if (status != 0 || failed) {
      if (!failed) {
        Tell("папка " + folder + " прочитана не вся" + kNothing);
      }
      failed = true;
      Run(session, "ROLLBACK");
      return 1;
    }
    return Step("COMMIT") ? 0 : 1;
  }
};

// The folder's name on the server: the one given, or its absolute path.
std::string FolderName(const ExportOptions& options) {
  if (!options.folderName.empty()) {
    return options.folderName;
  }
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical(options.folder, error);
  return error ? std::filesystem::absolute(options.folder).lexically_normal().string()
               : path.string();
}

}  // namespace

int LoadToServer(const ExportOptions& options) {
  try {
    if (!std::filesystem::is_directory(options.folder)) {
      Tell("нет папки " + options.folder + kNothing);
      return 1;
    }
    Load load{options};
    load.folder = FolderName(options);
    if (!Connect(load.session, options.to)) {
      Tell("не подключиться к серверу: " + load.session.error + kNothing);
      return 1;
    }
    load.schema = Identifier(load.session, options.schema);
    const Version prepared = load.Prepare();
    if (prepared != Version::kCurrent && prepared != Version::kOlder) {
      return 1;
    }
    return load.Folder();
  } catch (const std::exception& e) {
    // The server's transaction ends with the connection, undone.
    Tell(e.what() + std::string(kNothing));
    return 1;
  }
}

}  // namespace psyexport
