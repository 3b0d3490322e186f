#include "psyexport/pg_load.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/program_info.h"
#include "psyexport/csv_writer.h"
#include "psyexport/messages.h"
#include "psyexport/pg_schema.h"
#include "psyexport/pg_sql.h"

namespace psyexport {

namespace {

constexpr char kNothing[] = "; на сервере ничего не изменено";

// The advisory locks, by name: the schema's, taken alone to make or migrate it and shared by
// the loads; and each folder's, taken alone, so that a folder is never loaded twice at once.
constexpr char kLockAlone[] = "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))";
constexpr char kLockShared[] = "SELECT pg_advisory_xact_lock_shared(hashtextextended($1, 0))";

enum class Version { kCurrent, kRefused, kFailed };

// The program that made the schema: the first line of its --version.
std::string ProgramLine() {
  const std::string text = pc::VersionText("psyexport");
  return text.substr(0, text.find('\n'));
}

struct Load {
  const ExportOptions& options;
  Session session{};
  std::string schema{};  // quoted
  std::string folder{};  // its name on the server
  bool failed = false;
  TableLoad table{};
  bool staged = false;  // the table held rows of the folder: they are put beside the new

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

  Version CheckVersion(int version) {
    if (version == kSchemaVersion) {
      return Version::kCurrent;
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

  // Makes the schema when it is not there, alone in a transaction of its own; a schema of
  // another version is left as it is.
  Version Prepare() {
    bool exists = false;
    int version = 0;
    if (!Step("BEGIN") || !Step(kLockAlone, {"psyexport schema " + options.schema}) ||
        !ReadVersion(exists, version)) {
      return Version::kFailed;
    }
    if (exists) {
      const Version checked = CheckVersion(version);
      Step(checked == Version::kCurrent ? "COMMIT" : "ROLLBACK");
      return failed ? Version::kFailed : checked;
    }
    for (const std::string& sql : SchemaStatements(session, schema)) {
      Step(sql);
    }
    Step("INSERT INTO " + schema + ".schema_version (version, program) VALUES ($1, $2)",
         {std::to_string(kSchemaVersion), ProgramLine()});
    Step("COMMIT");
    return failed ? Version::kFailed : Version::kCurrent;
  }

  bool Begin(const Table& t) {
    table = TableLoadOf(session, schema, t);
    Result present;
    if (!Step(table.present, {folder}, &present)) {
      return false;
    }
    staged = PQgetvalue(present.get(), 0, 0)[0] == 't';
    if ((!staged || Step(table.stage)) && !BeginCopy(session, staged ? table.copy : table.direct)) {
      Fail();
    }
    return !failed;
  }

  bool Lines(std::string_view lines) {
    if (!failed && !PutCopy(session, lines)) {
      Fail();
    }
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
    if (!staged) {
      return;
    }
    for (const std::string* sql : {&table.index, &table.analyze}) {
      Step(*sql);
    }
    // The rows gone from the folder go first: fewer rows of it to search then.
    Step(table.remove, {folder});
    Step(table.upsert);
    Step(table.drop);
  }

  // The folder's rows in one transaction, which holds the schema's lock shared and the
  // folder's alone.
  int Folder() {
    bool exists = false;
    int version = 0;
    if (!Step("BEGIN") || !Step(kLockShared, {"psyexport schema " + options.schema}) ||
        !ReadVersion(exists, version)) {
      return 1;
    }
    if (CheckVersion(exists ? version : 0) != Version::kCurrent ||
        !Step(kLockAlone, {"psyexport folder " + options.schema + "\n" + folder})) {
      Step("ROLLBACK");
      return 1;
    }
    std::string lead;
    AppendField(lead, folder);
    lead.push_back(',');
    const RowStream stream = {lead, [this](const Table& t) { return Begin(t); },
                              [this](std::string_view lines) { return Lines(lines); },
                              [this](const Table&, bool whole) { End(whole); }};
    ExportOptions rows = options;
    rows.csv = true;
    rows.sav = false;
    rows.reports = false;
    // The items tables have no place on the server yet: no file of them is written either.
    rows.pdf = false;
    rows.items = false;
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
    if (load.Prepare() != Version::kCurrent) {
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
