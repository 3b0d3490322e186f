#include "psyexport/items_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "core/records/item_read.h"
#include "psyexport/answer_codes.h"
#include "psyexport/codebook_codes.h"
#include "psyexport/csv_writer.h"
#include "psyexport/export_json.h"
#include "psyexport/messages.h"
#include "psyexport/output_file.h"
#include "psyexport/pseudonyms.h"
#include "psyexport/sav_writer.h"
#include "psyexport/stata_limits.h"

namespace psyexport {

namespace {

// What the item and the time of an answer are in each test.
struct ItemMeaning {
  std::string_view test;
  std::string_view itemLabel;
  std::string_view itemCodes;
  std::string_view msFrom;
};

constexpr ItemMeaning kMeanings[] = {
    {"yampolsky", "Номер вопроса", "с 1", "от показа вопроса"},
    {"leary", "Номер утверждения", "с 1", "от показа утверждения"},
    {"luscher", "Место в порядке выбора", "с 1: первый выбранный цвет — 1",
     "от показа карточек, у второго и дальше — от предыдущего выбора,"},
    {"vt3", "Номер вопроса", "с 1", "от показа вопроса"},
};

const ItemMeaning& MeaningOf(std::string_view test) {
  for (const ItemMeaning& m : kMeanings) {
    if (m.test == test) {
      return m;
    }
  }
  return kMeanings[0];
}

constexpr auto kCellAt = core::RowOffsets(core::kItemFields);
constexpr std::size_t kAnswerAt = kCellAt[2];
static_assert(kPseudonymDigits == core::kItemIdLength, "a pseudonym takes the identity's place");

// The most bytes of a line: the identity, a three-digit item, an answer, ten digits of
// milliseconds, three of changes, the mark of a pause, five commas and the line end.

constexpr std::size_t kMostLine = core::kItemIdLength + 3 + 1 + 10 + 3 + 1 + 5 + 2;

// A number of the milliseconds' column that the SPSS file can take as the others; beyond
// some 24 days it is no time of an answer.
std::int64_t Fitting(std::int64_t n) {
  return n <= INT32_MAX ? n : -1;
}

// The answers a test stores: the other bytes of a table changed by hand are no answer.
bool IsAnswer(char c) {
  return c == '+' || c == '-' || (c >= '0' && c <= '9');
}

// The number of the row's cell `field` (of kItemFields) as FillItemRow takes it, its digits
// copied without the blanks and zeros before them: nothing for a cell that is not a number, or
// is beyond the SPSS file's numbers. Most lines are made here, without parsing or printing.
char* PutNumberCell(char* p, const char* row, std::size_t field) {
  const char* cell = row + kCellAt[field];
  const char* const end = row + kCellAt[field + 1];
  while (cell != end && *cell == ' ') {
    ++cell;
  }
  for (const char* c = cell; c != end; ++c) {
    if (*c < '0' || *c > '9') {
      return p;
    }
  }
  while (end - cell > 1 && *cell == '0') {
    ++cell;
  }
  const auto digits = static_cast<std::size_t>(end - cell);
  if (digits == 10 && std::string_view(cell, digits) > "2147483647") {
    return p;
  }
  std::memcpy(p, cell, digits);
  return p + digits;
}

unsigned PiecesAtOnce() {
  return std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
}

// A piece of the items table's rows and its lines.
struct Piece {
  std::string rows;
  std::string csv;
};

// One test's items tables: each file under its temporary name until it is whole.
struct ItemsRun {
  const ExportOptions& options;
  const Table table;
  const std::string path;  // of the items table read
  const std::string_view ids;
  const std::string name;
  bool skipped = false;
  bool unreadable = false;
  long rows = 0;
  bool codes = false;                // the answers as 1 and 0
  bool whole = false;                // the CSV and its codebook written
  std::vector<std::string> files{};  // the names of those written

  void Skip(const std::string& text) {
    Tell(text);
    skipped = true;
  }

  bool Create(OutputFile& file, const std::string& suffix) {
    const std::string out = options.out + "/" + name + suffix;
    if (CreateOutput(file, out)) {
      return true;
    }
    Skip("не создать " + out + ": " + std::strerror(errno));
    return false;
  }

  bool Done(OutputFile& file) {
    std::string written = std::filesystem::path(file.path).filename().string();
    if (CommitOutput(file)) {
      files.push_back(std::move(written));
      return true;
    }
    Skip("не записать " + file.path + ": " + std::strerror(errno));
    return false;
  }

  bool Put(OutputFile& file, std::string_view bytes, bool& failed) {
    if (!failed && !WriteOutput(file, bytes)) {
      failed = true;
      Skip("не записать " + file.path + ": " + std::strerror(errno));
    }
    return !failed;
  }

  // The rows' identities replaced by their pseudonyms, for a pseudonymised export.
  void Mask(std::string& taken) const {
    if (!options.key.empty()) {
      MaskItemRows(options.key, taken, core::kItemRowLength, kCellAt[0]);
    }
  }

  bool Read(const core::ItemSink& sink) {
    if (core::ReadItemsInOrder(path, ids, sink) == core::ItemReadResult::kUnreadable) {
      unreadable = true;
      Tell("таблица ответов " + path + " не прочитана; таблицы " + name + " нет");
    }
    return !unreadable;
  }

  // The CSV and its codebook; the lines made on threads of their own, a piece each.
  void Csv() {
    OutputFile csv;
    OutputFile codebook;
    if (!Create(csv, ".csv") || !Create(codebook, ".codebook.csv")) {
      return;
    }
    bool failed = false;
    std::string header;
    AppendHeader(header, table);
    Put(csv, header, failed);
    std::deque<std::future<Piece>> pending;
    std::vector<Piece> spare;
    const auto writeOldest = [&] {
      Piece piece = pending.front().get();
      pending.pop_front();
      Put(csv, piece.csv, failed);
      spare.push_back(std::move(piece));
    };
    const core::ItemSink sink{
        [&](std::string& taken) {
          Piece piece;
          if (!spare.empty()) {
            piece = std::move(spare.back());
            spare.pop_back();
          }
          std::swap(piece.rows, taken);
          Mask(piece.rows);
          rows += static_cast<long>(piece.rows.size() / core::kItemRowLength);
          pending.push_back(std::async(std::launch::async, [this, p = std::move(piece)]() mutable {
            p.csv.clear();
            AppendItemLines(p.csv, p.rows, {}, codes);
            return std::move(p);
          }));
          if (pending.size() >= PiecesAtOnce()) {
            writeOldest();
          }
        },
        [&] {
          pending.clear();
          rows = 0;
          if (failed || !Create(csv, ".csv")) {
            failed = true;
          } else {
            Put(csv, header, failed);
          }
        }};
    const bool read = Read(sink);
    while (!pending.empty()) {
      writeOldest();
    }
    if (read && !failed && Done(csv) && Put(codebook, Codebook(table), failed) && Done(codebook)) {
      for (const BesideFile& beside : BesideCodebook(table)) {
        OutputFile file;
        if (Create(file, beside.suffix) && Put(file, beside.text, failed)) {
          Done(file);
        }
      }
      whole = true;
    }
  }

  // The statistics files, whose count of rows comes first: from the CSV's, or from a read of
  // their own. Every format asked for is written from one read.
  void Stats() {
    if (!options.csv) {
      const core::ItemSink count{[&](std::string& taken) {
                                   rows += static_cast<long>(taken.size() / core::kItemRowLength);
                                 },
                                 [&] { rows = 0; }};
      if (!Read(count)) {
        return;
      }
    }
    std::deque<StatOutput> stats;
    bool failed = false;
    const auto fail = [&](const StatOutput& stat) {
      failed = true;
      Skip("не записать " + stat.file.path + ": " + stat.error);
    };
    const auto begin = [&] {
      stats.clear();
      for (const StatFormat format : StatFormatsOf(options)) {
        StatOutput& stat = stats.emplace_back();
        stat.format = format;
        failed = failed || !Create(stat.file, std::string(ExtensionOf(format)));
        if (!failed && !(stat.writer = BeginSav(stat.file.file, table, rows, stat.error, format))) {
          fail(stat);
        }
      }
    };
    begin();
    Row row(6);
    const core::ItemSink sink{[&](std::string& taken) {
                                Mask(taken);
                                for (std::size_t at = 0; at < taken.size() && !failed;
                                     at += core::kItemRowLength) {
                                  FillItemRow(taken.data() + at, row, codes);
                                  for (StatOutput& stat : stats) {
                                    if (!failed && !WriteSavRow(*stat.writer, row, stat.error)) {
                                      fail(stat);
                                    }
                                  }
                                }
                              },
                              [&] {
                                failed = false;
                                begin();
                              }};
    const bool read = !failed && Read(sink);
    if (!read || failed) {  // a failure while reading has been told
      return;
    }
    for (StatOutput& stat : stats) {
      if (EndSav(*stat.writer, stat.error)) {
        Done(stat.file);
      } else {
        fail(stat);
      }
    }
  }
};

}  // namespace

Table ItemsTable(std::string_view test, std::string_view database) {
  const ItemMeaning& meaning = MeaningOf(test);
  const std::string items = core::CompanionItemsPath(std::string(database));
  std::vector<ValueLabel> answers;
  if (test == "luscher") {
    for (char colour = '0'; colour <= '7'; ++colour) {
      answers.push_back({std::string(1, colour), std::string("цвет ") + colour});
    }
  } else {
    answers = {{"+", "да"}, {"-", "нет"}};
  }
  return {std::string(test) + "_items",
          {{"blank_id",
            "Идентификатор бланка",
            Kind::kText,
            36,
            {},
            "UUID, как в blank_id таблицы " + std::string(test)},
           {"item",
            std::string(meaning.itemLabel),
            Kind::kInteger,
            0,
            {},
            std::string(meaning.itemCodes)},
           {"answer", "Ответ", Kind::kText, 1, answers, "пусто — не ответ теста в " + items},
           {"ms",
            "Время ответа, мс",
            Kind::kInteger,
            0,
            {},
            std::string(meaning.msFrom) + " до ответа, по монотонным часам станции"},
           {"changes",
            "Сколько раз ответ меняли",
            Kind::kInteger,
            0,
            {},
            "до сохранения бланка, с исправлениями"},
           {"paused",
            "Первый ответ после перерыва",
            Kind::kInteger,
            0,
            {{"1", "да: тест прерывали и продолжили перед этим ответом"}, {"0", "нет"}},
            {}}}};
}

void AppendItemLines(std::string& out, std::string_view rows, std::string_view lead, bool codes) {
  const std::size_t count = rows.size() / core::kItemRowLength;
  std::size_t at = out.size();
  out.resize(at + count * (kMostLine + lead.size()));
  char* p = out.data() + at;
  for (std::size_t r = 0; r < count; ++r) {
    const char* row = rows.data() + r * core::kItemRowLength;
    p = std::copy(lead.begin(), lead.end(), p);
    std::memcpy(p, row + kCellAt[0], core::kItemIdLength);
    p += core::kItemIdLength;
    *p++ = ',';
    p = PutNumberCell(p, row, 1);
    *p++ = ',';
    *p = codes ? AnswerCode(row[kAnswerAt]) : row[kAnswerAt];
    p += IsAnswer(*p) ? 1 : 0;
    *p++ = ',';
    p = PutNumberCell(p, row, 3);
    *p++ = ',';
    p = PutNumberCell(p, row, 4);
    *p++ = ',';
    const std::int32_t paused = core::LogicalOf(row[kCellAt[5]]);
    *p = static_cast<char>('0' + paused);
    p += paused >= 0 ? 1 : 0;
    *p++ = '\r';
    *p++ = '\n';
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void FillItemRow(const char* row, Row& out, bool codes) {
  const core::ItemCells cells = core::ItemCellsOf(row);
  const auto number = [&out](std::int64_t n) {
    if (n < 0) {
      out.Missing();
    } else {
      out.Number(static_cast<std::int32_t>(n));
    }
  };
  out.Clear();
  out.Text(cells.id);
  number(cells.item);
  if (codes) {
    const char code = AnswerCode(cells.answer);
    code == ' ' ? out.Missing() : out.Number(code - '0');
  } else {
    out.Text(IsAnswer(cells.answer) ? std::string_view(row + kAnswerAt, 1) : std::string_view());
  }
  number(Fitting(cells.ms));
  number(cells.changes);
  number(cells.paused);
}

bool ExportItems(const TestExport& test, const ExportOptions& options, std::string_view ids,
                 std::vector<Table>* written) {
  const std::string path = core::CompanionItemsPath(test.database);
  if (!options.items || !std::filesystem::exists(path)) {
    return true;
  }
  if (options.stream != nullptr) {
    return options.stream->items(ItemsTable(test.table.name, test.database), path);
  }
  // Lüscher's answers are colours, the other tests' yes or no.
  const bool codes = options.numericAnswers && test.table.name != "luscher";
  Table table = ItemsTable(test.table.name, test.database);
  if (!options.key.empty()) {
    PseudonymsOf(options.key, table);
  }
  if (codes) {
    UseItemAnswerCodes(table);
  }
  if (options.dta) {
    NoteStataLimits(table);
  }
  ItemsRun run{options, std::move(table), path, ids, test.table.name + "_items", false, false, 0,
               codes};
  if (options.csv) {
    run.Csv();
  }
  if (run.whole && written != nullptr) {
    written->push_back(run.table);
  }
  if ((options.sav || options.dta) && !run.unreadable) {
    run.Stats();
  }
  NoteTable(options, run.table, static_cast<std::uint64_t>(run.rows), std::move(run.files));
  return !run.skipped;
}

}  // namespace psyexport
