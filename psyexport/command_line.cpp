/*
 * Turns the arguments of psyexport into ExportOptions, a request for help or the version, or a
 * usage error. ParseCommandLine walks argv once and offers each option to TakeFilter, then
 * TakeSwitch, then TakeValued; they fill one Parsing, and those that read a value move the shared
 * index i past it. An error in a single option ends the walk at once. Rules that span several
 * options wait for CheckTogether, since options may come in any order. HelpText has to be kept in
 * step with the names and combinations coded here.
 */
#include "psyexport/command_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/text/fields.h"

namespace psyexport {

namespace {

// "--name value" or "--name=value"; the value of the option, or nothing when it is missing.
bool TakeValue(int argc, char** argv, int& i, std::string_view arg, std::string_view name,
               std::string& value, bool& missing) {
  // The bare form takes the next argument whatever it looks like: "--out --pdf" gives "--pdf" as
  // the value. At the end of argv the option still counts as recognised, with `missing` set, so
  // that the caller reports a missing value and not an unknown option.
  if (arg == name) {
    if (i + 1 >= argc) {
      missing = true;
      return true;
    }
    // i is the index of the caller's loop; without the increment the value would be read again as
    // an option or as the folder.
    value = argv[++i];
    return true;
  }
  // The size test comes first so that arg[name.size()] is in range, and the '=' keeps longer names
  // apart. For "--format=csv" the name has 8 characters, arg[8] is '=' and the value is substr(9),
  // "csv". "--out=" yields an empty value without setting `missing`, so `missing` alone does not
  // catch it.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// The two flags record that a key was typed. The options cannot show that: "--format both" asks
// for the same as the default, yet still has to be refused next to --to.
struct Parsing {
  ExportOptions options;
  bool serverNamed = false;
  bool filesNamed = false;  // --format, --reports or --out, which a load has nothing to do with
};

// The switches without a value; false for any other argument.
bool TakeSwitch(std::string_view arg, Parsing& p) {
  if (arg == "--reports" || arg == "--pdf") {
    (arg == "--pdf" ? p.options.pdf : p.options.reports) = true;
    // Either switch asks for files, so either one makes CheckTogether refuse --to.
    p.filesNamed = true;
  } else if (arg == "--no-items") {
    p.options.items = false;
  } else if (arg == "--summary") {
    p.options.summary = true;
  } else {
    return false;
  }
  return true;
}

// The options with a value; nothing when the argument is none of them.
std::optional<std::optional<UsageError>> TakeValued(int argc, char** argv, int& i,
                                                    std::string_view arg, Parsing& p) {
  ExportOptions& options = p.options;
  std::string value;
  bool missing = false;
  if (TakeValue(argc, argv, i, arg, "--group", value, missing)) {
    if (missing || !AddGroup(options.filter, value)) {
      return UsageError{"ключ --group ждёт название группы"};
    }
    // Repeated keys add up. Besides the filter, which takes each name through AddGroup, this
    // string joins them without outer blanks: "A" and then " B" become "A, B".
    options.group += (options.group.empty() ? "" : ", ") + std::string(zor::TrimBlanks(value));
  } else if (TakeValue(argc, argv, i, arg, "--format", value, missing)) {
    if (missing ||
        (value != "csv" && value != "sav" && value != "dta" && value != "both" && value != "all")) {
      return UsageError{"ключ --format ждёт csv, sav, dta, both или all"};
    }
    // The flags are assigned, not added to, so the last --format wins: "csv" followed by "dta"
    // leaves only dta set. "both" sets csv and sav, "all" sets dta as well. A new value needs a
    // place both here and in the test above; accepted there alone, it would choose no format.
    options.csv = value == "csv" || value == "both" || value == "all";
    options.sav = value == "sav" || value == "both" || value == "all";
    options.dta = value == "dta" || value == "all";
    p.filesNamed = true;
  } else if (TakeValue(argc, argv, i, arg, "--out", value, missing) ||
             TakeValue(argc, argv, i, arg, "--vt3-dir", value, missing)) {
    // One branch serves two options, and the prefix tells which of them matched. That is enough
    // because TakeValue has already limited arg to the two names, bare or followed by '='.
    const bool out = arg.starts_with("--out");
    if (missing || value.empty()) {
      return UsageError{std::string("ключ ") + (out ? "--out" : "--vt3-dir") + " ждёт каталог"};
    }
    (out ? options.out : options.vt3Dir) = value;
    // --vt3-dir says where to read from, so it leaves the flag as it was and may go with --to. The
    // `||` keeps what an earlier key has set.
    p.filesNamed = p.filesNamed || out;
  } else if (TakeValue(argc, argv, i, arg, "--pseudonymise", value, missing)) {
    if (missing || value.empty()) {
      return UsageError{"ключ --pseudonymise ждёт файл ключа"};
    }
    options.keyFile = value;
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
    // Whether --to is present cannot be judged yet, as it may still follow; CheckTogether refuses
    // both keys without it.
    p.serverNamed = true;
  } else {
    // An empty outer optional says that the argument is not an option of this function.
    // ParseCommandLine asks TakeValued last, so it reports the key as unknown.
    return std::nullopt;
  }
  // A filled outer optional around an empty inner one: the option was taken and has no error.
  // Returning std::nullopt here would turn an accepted option into an unknown one.
  return std::optional<UsageError>{};
}

// The options of the subset and of the answers' form; false for another option. What is wrong
// with the option's value goes to `error`.
bool TakeFilter(int argc, char** argv, int& i, std::string_view arg, ExportOptions& options,
                std::string& error) {
  std::string value;
  bool missing = false;
  if (arg == "--numeric-answers" || arg == "--long-scores") {
    (arg == "--long-scores" ? options.longScores : options.numericAnswers) = true;
  } else if (TakeValue(argc, argv, i, arg, "--test", value, missing)) {
    if (missing || !AddTests(options.filter, value)) {
      error = "ключ --test ждёт yampolsky, leary, luscher, vt3 или kmt";
    }
  } else if (TakeValue(argc, argv, i, arg, "--from", value, missing) ||
             TakeValue(argc, argv, i, arg, "--until", value, missing)) {
    const bool from = arg.starts_with("--from");
    // Day 0 marks a missing value as well as one that ParseDay refuses, and both get the same
    // message. FilterMismatch reads 0 as a bound that was not given, so a 0 let through without an
    // error would pass for no limit.
    const std::int32_t day = missing ? 0 : ParseDay(value);
    (from ? options.filter.from : options.filter.until) = day;
    if (day == 0) {
      error = std::string("ключ ") + (from ? "--from" : "--until") + " ждёт дату ГГГГ-ММ-ДД";
    }
  } else if (TakeValue(argc, argv, i, arg, "--respondent", value, missing)) {
    if (missing || !AddRespondents(options.filter, value)) {
      error = "ключ --respondent ждёт идентификатор респондента из реестра";
    }
  } else if (TakeValue(argc, argv, i, arg, "--name", value, missing)) {
    // Blanks are trimmed before the test, so a value of spaces alone is an error and not an empty
    // prefix.
    if (missing || zor::TrimBlanks(value).empty()) {
      error = "ключ --name ждёт начало фамилии";
    } else {
      SetPrefix(options.filter, zor::TrimBlanks(value));
    }
  } else {
    // The one way to leave the argument to the other functions. A bad value returns true with
    // `error` filled, so the caller has to look at `error` as well as at the result.
    return false;
  }
  return true;
}

// What the subset's options given with the others cannot mean; empty when they can.
std::string FilterMismatch(const ExportOptions& options) {
  const RowFilter& filter = options.filter;
  // The days are compared only when both were given. Without the tests for 0, --from alone would
  // be later than an `until` of 0 and be refused. Equal days pass and select that single day.
  if (filter.from != 0 && filter.until != 0 && filter.from > filter.until) {
    return "дата --from позже даты --until";
  }
  if (Filters(filter) && !options.to.empty()) {
    return "ключи --test, --from, --until, --name, --group и --respondent — не вместе с --to";
  }
  // Both keys shape the tables, and neither --summary nor --to writes those.
  if ((options.numericAnswers || options.longScores) && (options.summary || !options.to.empty())) {
    return "ключи --numeric-answers и --long-scores — не вместе с --summary и --to";
  }
  return {};
}

// The options that do not go together.
std::optional<UsageError> CheckTogether(const Parsing& p) {
  const ExportOptions& options = p.options;
  // Reached by an explicit empty argument, such as an unset shell variable in quotes: it does not
  // begin with "--", so the loop stores it as the folder.
  if (options.folder.empty()) {
    return UsageError{"пустое имя папки"};
  }
  // Only the first mismatch is reported, so the order of the checks decides the message: --test
  // with both --summary and --to is answered here, before --summary is checked against --to.
  if (std::string mismatch = FilterMismatch(options); !mismatch.empty()) {
    return UsageError{mismatch};
  }
  if (p.serverNamed && options.to.empty()) {
    return UsageError{"ключи --schema и --folder-name — только вместе с --to"};
  }
  if (options.summary && !options.to.empty()) {
    return UsageError{"ключ --summary не вместе с --to"};
  }
  // What names the people, or is not pseudonymised, is not made with pseudonyms.
  if (!options.keyFile.empty() &&
      (options.reports || options.pdf || options.summary || !options.to.empty())) {
    return UsageError{
        "с --pseudonymise ни отчётов, ни PDF, ни сводки, ни загрузки на сервер: "
        "они называют людей; ключи --reports, --pdf, --summary и --to не к месту"};
  }
  if (p.filesNamed && !options.to.empty()) {
    return UsageError{"с --to файлы не пишутся: ключи --format, --reports и --out не к месту"};
  }
  return std::nullopt;
}

}  // namespace

// Options are returned only after CheckTogether has passed them. --erase and --check-audit stand
// in HelpText but are unknown keys here, so a caller has to deal with those forms before this
// call.
std::variant<ExportOptions, Request, UsageError> ParseCommandLine(int argc, char** argv) {
  Parsing p;
  bool folderGiven = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Two dashes make an option; "-x" is taken as the folder. After a lone "--" even "--reports"
    // is a folder name.
    if (!optionsEnded && arg.starts_with("--")) {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help" || arg == "--version") {
        // Answers as soon as it is met, without CheckTogether and without reading further: "--help
        // --bogus" gives the help, while "--bogus --help" is a usage error.
        return arg == "--help" ? Request::kHelp : Request::kVersion;
      } else if (std::string error; TakeFilter(argc, argv, i, arg, p.options, error)) {
        if (!error.empty()) {
          return UsageError{error};
        }
      } else if (!TakeSwitch(arg, p)) {
        const std::optional<std::optional<UsageError>> taken = TakeValued(argc, argv, i, arg, p);
        if (!taken) {
          return UsageError{"неизвестный ключ " + std::string(arg)};
        }
        if (*taken) {
          return **taken;
        }
      }
      continue;
    }
    // A second folder is refused rather than put in place of the first. This also catches a value
    // given to a switch: in "--pdf yes work" the word "yes" becomes the folder and "work" the
    // error.
    if (folderGiven) {
      return UsageError{"папка указана дважды: " + std::string(arg)};
    }
    p.options.folder = arg;
    folderGiven = true;
  }
  if (const std::optional<UsageError> error = CheckTogether(p)) {
    return *error;
  }
  return p.options;
}

// Adjacent literals form one string, so each line needs its own \n and is wrapped by hand. The
// pointer is to static storage and must not be freed.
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
         "Где в папке есть реестр respondents.dbf и таблица сеансов sittings.dbf, у строк\n"
         "бланков из сеансов есть respondent_id и group, а рядом пишутся таблицы\n"
         "respondents (реестр) и respondents_wide (по строке на респондента с главными\n"
         "баллами последнего бланка каждого теста).\n"
         "Рядом пишется export.json: версия, время (UTC), отбор, ключи и каждая таблица\n"
         "с её файлами, числом строк и столбцами (имя, тип, метка, метки значений).\n"
         "\n"
         "  --format csv|sav|dta|both|all\n"
         "                         что писать: CSV, SPSS .sav, Stata .dta (формат 118,\n"
         "                         UTF-8), both — CSV и .sav (по умолчанию), all — все три\n"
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
         "  --group НАЗВАНИЕ       только бланки сеансов респондентов этой группы реестра\n"
         "                         (регистр и ё/е не важны; ключ можно повторять)\n"
         "  --respondent ID[,ID]   только бланки сеансов этих респондентов реестра; и\n"
         "                         таблицы respondents и respondents_wide — только о тех,\n"
         "                         кого оставляют --group, --respondent и --name\n"
         "  --numeric-answers      ответы числами: 1 — да (+), 0 — нет (-), пусто — без\n"
         "                         ответа\n"
         "  --long-scores          и рядом с yampolsky, leary и vt3 <тест>_scores_long.csv:\n"
         "                         по строке на бланк и шкалу — blank_id, rec, scale, raw,\n"
         "                         pct, z, norm и level\n"
         "  --pseudonymise ФАЙЛ    таблицы с псевдонимами: без имён и номеров записей, из\n"
         "                         дня рождения только год, blank_id — первые 36 цифр\n"
         "                         HMAC-SHA-256 с ключом из ФАЙЛА (не меньше 32 байт,\n"
         "                         права 600): выгрузки с одним ключом соединяются по ним\n"
         "  --out КАТАЛОГ          куда писать (по умолчанию текущий каталог)\n"
         "  --vt3-dir КАТАЛОГ      где Vt3.dbf (по умолчанию ПАПКА)\n"
         "  --summary              вместо таблиц сводку по респондентам в summary/:\n"
         "                         книгу .xlsx и PDF со средним профилем группы; --group\n"
         "                         и --respondent выбирают в ней людей реестра (по имени\n"
         "                         и дню рождения), --test, --from, --until и --name — бланки\n"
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
