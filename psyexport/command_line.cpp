#include "psyexport/command_line.h"

#include <string_view>

#include "core/text/fields.h"

namespace psyexport {

namespace {

// "--name value" or "--name=value"; the value of the option, or nothing when it is missing.
bool TakeValue(int argc, char** argv, int& i, std::string_view arg, std::string_view name,
               std::string& value, bool& missing) {
  if (arg == name) {
    if (i + 1 >= argc) {
      missing = true;
      return true;
    }
    value = argv[++i];
    return true;
  }
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// The options of the subset and of the answers' form; false for another option. What is wrong
// with the option's value goes to `error`.
bool TakeFilter(int argc, char** argv, int& i, std::string_view arg, ExportOptions& options,
                std::string& error) {
  std::string value;
  bool missing = false;
  if (arg == "--numeric-answers") {
    options.numericAnswers = true;
  } else if (TakeValue(argc, argv, i, arg, "--test", value, missing)) {
    if (missing || !AddTests(options.filter, value)) {
      error = "ключ --test ждёт yampolsky, leary, luscher, vt3 или kmt";
    }
  } else if (TakeValue(argc, argv, i, arg, "--from", value, missing) ||
             TakeValue(argc, argv, i, arg, "--until", value, missing)) {
    const bool from = arg.starts_with("--from");
    const std::int32_t day = missing ? 0 : ParseDay(value);
    (from ? options.filter.from : options.filter.until) = day;
    if (day == 0) {
      error = std::string("ключ ") + (from ? "--from" : "--until") + " ждёт дату ГГГГ-ММ-ДД";
    }
  } else if (TakeValue(argc, argv, i, arg, "--name", value, missing)) {
    if (missing || zor::TrimBlanks(value).empty()) {
      error = "ключ --name ждёт начало фамилии";
    } else {
      SetPrefix(options.filter, zor::TrimBlanks(value));
    }
  } else {
    return false;
  }
  return true;
}

// What the options given together cannot mean; empty when they can. `serverNamed`: --schema or
// --folder-name given; `filesNamed`: --format, --reports or --out.
std::string Mismatch(const ExportOptions& options, bool serverNamed, bool filesNamed) {
  if (options.folder.empty()) {
    return "пустое имя папки";
  }
  if (!options.group.empty() && !options.summary) {
    return "ключ --group только вместе с --summary";
  }
  const RowFilter& filter = options.filter;
  if (filter.from != 0 && filter.until != 0 && filter.from > filter.until) {
    return "дата --from позже даты --until";
  }
  if ((Filters(filter) || options.numericAnswers) && (options.summary || !options.to.empty())) {
    return "ключи --test, --from, --until, --name и --numeric-answers — не вместе с --summary и "
           "--to";
  }
  if (serverNamed && options.to.empty()) {
    return "ключи --schema и --folder-name — только вместе с --to";
  }
  if (options.summary && !options.to.empty()) {
    return "ключ --summary не вместе с --to";
  }
  if (filesNamed && !options.to.empty()) {
    return "с --to файлы не пишутся: ключи --format, --reports и --out не к месту";
  }
  return {};
}

}  // namespace

std::variant<ExportOptions, Request, UsageError> ParseCommandLine(int argc, char** argv) {
  ExportOptions options;
  bool folderGiven = false;
  bool optionsEnded = false;
  bool serverNamed = false;
  bool filesNamed = false;  // --format, --reports or --out, which a load has nothing to do with
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    std::string error;
    bool missing = false;
    if (!optionsEnded && arg.starts_with("--")) {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help") {
        return Request::kHelp;
      } else if (arg == "--version") {
        return Request::kVersion;
      } else if (arg == "--reports") {
        options.reports = true;
        filesNamed = true;
      } else if (arg == "--pdf") {
        options.pdf = true;
        filesNamed = true;
      } else if (arg == "--no-items") {
        options.items = false;
      } else if (arg == "--summary") {
        options.summary = true;
      } else if (TakeValue(argc, argv, i, arg, "--group", value, missing)) {
        if (missing || zor::TrimBlanks(value).empty())
          return UsageError{"ключ --group ждёт название группы"};
        options.group = value;
      } else if (TakeFilter(argc, argv, i, arg, options, error)) {
        if (!error.empty()) {
          return UsageError{error};
        }
      } else if (TakeValue(argc, argv, i, arg, "--format", value, missing)) {
        if (missing || (value != "csv" && value != "sav" && value != "both")) {
          return UsageError{"ключ --format ждёт csv, sav или both"};
        }
        options.csv = value != "sav";
        options.sav = value != "csv";
        filesNamed = true;
      } else if (TakeValue(argc, argv, i, arg, "--out", value, missing) ||
                 TakeValue(argc, argv, i, arg, "--vt3-dir", value, missing)) {
        const bool out = arg.starts_with("--out");
        if (missing || value.empty()) {
          return UsageError{std::string("ключ ") + (out ? "--out" : "--vt3-dir") + " ждёт каталог"};
        }
        (out ? options.out : options.vt3Dir) = value;
        filesNamed = filesNamed || out;
      } else if (TakeValue(argc, argv, i, arg, "--to", value, missing)) {
        if (missing || value.empty()) {
          return UsageError{"ключ --to ждёт строку подключения к серверу"};
        }
        options.to = value;
      } else if (TakeValue(argc, argv, i, arg, "--schema", value, missing) ||
                 TakeValue(argc, argv, i, arg, "--folder-name", value, missing)) {
        const bool schema = arg.starts_with("--schema");
        if (missing || value.empty()) {
          return UsageError{std::string("ключ ") +
                            (schema ? "--schema ждёт имя схемы" : "--folder-name ждёт имя папки")};
        }
        (schema ? options.schema : options.folderName) = value;
        serverNamed = true;
      } else {
        return UsageError{"неизвестный ключ " + std::string(arg)};
      }
      continue;
    }
    if (folderGiven) {
      return UsageError{"папка указана дважды: " + std::string(arg)};
    }
    options.folder = arg;
    folderGiven = true;
  }
  if (std::string mismatch = Mismatch(options, serverNamed, filesNamed); !mismatch.empty()) {
    return UsageError{mismatch};
  }
  return options;
}

const char* HelpText() {
  return "Выгружает оценки всех бланков рабочей папки zor и результаты vt3 в таблицы\n"
         "для R, PSPP, SPSS и электронных таблиц: yampolsky, leary, luscher и vt3, по\n"
         "строке на живой бланк, в CSV (UTF-8, с кодовой книгой <тест>.codebook.csv) и в\n"
         "сжатые файлы SPSS .sav. Текст, начатый с =, +, - или @, пишется в кавычках:\n"
         "LibreOffice берёт его текстом с --infilter=\"CSV:44,34,76,1,,,true\".\n"
         "Каждая таблица (у zor после баллов, в luscher и vt3 — в конце) держит из\n"
         "таблицы-спутника <база>_blanks.dbf blank_id, started и finished (местное\n"
         "время YYYY-MM-DDTHH:MM:SS), duration_s и station — пусто у бланка без строки\n"
         "там — и age: у zor полных лет к началу теста или к дате анкетирования, у vt3\n"
         "год теста минус год рождения, рядом с датой теста test_date.\n"
         "Где у базы есть таблица-спутник <база>_items.dbf, рядом пишется длинная\n"
         "таблица <тест>_items: по строке на ответ бланка с идентификатором — blank_id,\n"
         "item, answer, ms (время ответа), changes и paused, в порядке записей и вопросов.\n"
         "Рядом с таблицами yampolsky, leary и vt3 пишется <тест>_scores_long.csv: по\n"
         "строке на бланк и шкалу — blank_id, rec, scale, raw, pct, z, norm и level.\n"
         "\n"
         "  --format csv|sav|both  что писать (по умолчанию both)\n"
         "  --reports              и полный отчёт каждого бланка в reports/\n"
         "  --pdf                  и отчёт каждого бланка с графиком в PDF в pdf/\n"
         "  --no-items             без таблиц ответов <тест>_items\n"
         "  --test ТЕСТ[,ТЕСТ]     только эти тесты: yampolsky, leary, luscher, vt3, kmt\n"
         "                         (ключ можно повторять)\n"
         "  --from ГГГГ-ММ-ДД      только бланки, заполненные в этот день или позже\n"
         "  --until ГГГГ-ММ-ДД     только бланки, заполненные в этот день или раньше\n"
         "                         (у zor — дата анкетирования, у vt3 — день начала теста;\n"
         "                         бланк без даты вне любого срока)\n"
         "  --name НАЧАЛО          только фамилии с этого начала (регистр и ё/е не важны);\n"
         "                         отбор касается и отчётов, и таблиц ответов, а в stderr\n"
         "                         пишется, сколько строк каждой таблицы осталось\n"
         "  --numeric-answers      ответы числами: 1 — да (+), 0 — нет (-), пусто — без\n"
         "                         ответа\n"
         "  --out КАТАЛОГ          куда писать (по умолчанию текущий каталог)\n"
         "  --vt3-dir КАТАЛОГ      где Vt3.dbf (по умолчанию ПАПКА)\n"
         "  --summary              вместо таблиц сводку по респондентам в summary/:\n"
         "                         книгу .xlsx и PDF со средним профилем группы\n"
         "  --group НАЗВАНИЕ       сводку только по этой группе реестра\n"
         "  --to СТРОКА            не писать файлы, а загрузить папку на сервер PostgreSQL:\n"
         "                         СТРОКА подключения как у libpq (postgresql://… или\n"
         "                         ключ=значение; пароль — в ~/.pgpass или файле служб)\n"
         "  --schema ИМЯ           схема на сервере (по умолчанию psytests)\n"
         "  --folder-name ИМЯ      имя папки на сервере (по умолчанию её полный путь)\n"
         "  ПАПКА                  рабочая папка (по умолчанию текущая)\n"
         "  --check-audit [ПАПКА]  проверить цепочку журнала аудита audit.log\n"
         "  --erase --name \"Фамилия Имя Отчество\" --birth ГГГГ-ММ-ДД [--yes] [ПАПКА]\n"
         "  --erase --respondent ID [--yes] [ПАПКА]\n"
         "                         удалить из папки всё о человеке: бланки, журналы, отчёты\n"
         "\n"
         "Код выхода: 0 — выгружено всё (нет Vt3.dbf в ПАПКЕ — не ошибка: vt3 там не\n"
         "запускался), 1 — что-то пропущено (сказано в stderr), 2 — ошибка в командной\n"
         "строке. Подробнее: man psyexport.\n";
}

}  // namespace psyexport
