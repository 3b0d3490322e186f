/*
 * Turns the log of one export into a single line of JSON and writes it beside the tables.
 * NoteTable fills the log as tables are finished, and WriteExportJson then has ExportJson describe
 * the options and the log. The text is built by hand in one string to which the helpers append in
 * turn, so each has to leave the commas right for the next. Names, labels and paths go through
 * AppendJsonString, which keeps the result valid JSON. When a pseudonymisation key is set,
 * whatever could name a person is held back.
 */
#include "psyexport/export_json.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/base/cp866.h"
#include "platform/base/program_info.h"
#include "psyexport/messages.h"
#include "psyexport/output_file.h"
#include "psyexport/stata_limits.h"

namespace psyexport {

namespace {

// The names of the kinds of column, in the order of Kind.
constexpr std::array<std::string_view, 7> kKindNames = {"integer",  "tenths", "text",       "date",
                                                        "datetime", "answer", "answer_code"};

// The length of the UTF-8 character at the text's start; 0 for a byte that begins none.
std::size_t CharLength(std::string_view text) {
  // The text must not be empty, as its first byte is read unchecked.
  const auto lead = static_cast<unsigned char>(text[0]);
  // C0, C1 and the bytes above F4 begin no UTF-8 character, nor do the continuation bytes 80 to
  // BF, so all of them give 0.
  const std::size_t length = lead < 0x80U                     ? 1
                             : lead >= 0xC2U && lead <= 0xDFU ? 2
                             : lead >= 0xE0U && lead <= 0xEFU ? 3
                             : lead >= 0xF0U && lead <= 0xF4U ? 4
                                                              : 0;
  // A character cut off by the end of the text counts as none: a lone D0 asks for 2 bytes where 1
  // is left.
  if (length == 0 || length > text.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0U) != 0x80U) {
      return 0;
    }
  }
  return length;
}

void Key(std::string& out, std::string_view name) {
  AppendJsonString(out, name);
  out.push_back(':');
}

void Strings(std::string& out, const std::vector<std::string>& texts) {
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      out.push_back(',');
    }
    AppendJsonString(out, texts[i]);
  }
  out.push_back(']');
}

// Ends with a comma, as Day does, so neither can write the last member of an object.
void Bool(std::string& out, std::string_view name, bool value) {
  Key(out, name);
  out += value ? "true," : "false,";
}

// YYYYMMDD as "YYYY-MM-DD"; null for none.
void Day(std::string& out, std::string_view name, std::int32_t day) {
  Key(out, name);
  if (day == 0) {
    out += "null,";
    return;
  }
  char text[32];
  // 20240305 gives 2024, then 202403 % 100 = 3, then 5: "2024-03-05".
  std::snprintf(text, sizeof text, "\"%04d-%02d-%02d\",", day / 10000, day / 100 % 100, day % 100);
  out += text;
}

void PutColumn(std::string& out, const Column& column, const StataColumn* stata) {
  out.push_back('{');
  Key(out, "name");
  AppendJsonString(out, column.name);
  out.push_back(',');
  Key(out, "type");
  // The kind's number is the index here, so a new Kind needs its name at the same place in
  // kKindNames.
  AppendJsonString(out, kKindNames[static_cast<std::size_t>(column.kind)]);
  out.push_back(',');
  Key(out, "label");
  AppendJsonString(out, column.label);
  if (stata != nullptr) {
    out.push_back(',');
    Key(out, "stata_name");
    AppendJsonString(out, stata->name);
  }
  out.push_back(',');
  Key(out, "value_labels");
  out.push_back('[');
  for (std::size_t i = 0; i < column.values.size(); ++i) {
    out += i > 0 ? ",{" : "{";
    Key(out, "code");
    AppendJsonString(out, column.values[i].code);
    out.push_back(',');
    Key(out, "label");
    AppendJsonString(out, column.values[i].label);
    out.push_back('}');
  }
  out += "]}";
}

void PutTables(std::string& out, const ExportOptions& options, const ExportLog& log) {
  Key(out, "tables");
  out.push_back('[');
  for (std::size_t t = 0; t < log.tables.size(); ++t) {
    const WrittenTable& written = log.tables[t];
    out += t > 0 ? ",{" : "{";
    Key(out, "name");
    AppendJsonString(out, written.table.name);
    out.push_back(',');
    Key(out, "rows");
    out += std::to_string(written.rows) + ",";
    Key(out, "files");
    Strings(out, written.files);
    out.push_back(',');
    Key(out, "columns");
    out.push_back('[');
    // Without a Stata file the list stays empty, and PutColumn leaves out stata_name. Otherwise it
    // is read by the column's index and must run parallel to the table's columns.
    const std::vector<StataColumn> stata =
        options.dta ? StataColumnsOf(written.table) : std::vector<StataColumn>();
    for (std::size_t c = 0; c < written.table.columns.size(); ++c) {
      if (c > 0) {
        out.push_back(',');
      }
      PutColumn(out, written.table.columns[c], stata.empty() ? nullptr : &stata[c]);
    }
    out += "]}";
  }
  out.push_back(']');
}

// The filters; of a pseudonymised export what could name someone is only said to be there.
void PutFilters(std::string& out, const ExportOptions& options) {
  const RowFilter& filter = options.filter;
  const bool masked = !options.key.empty();
  Key(out, "filters");
  out.push_back('{');
  Key(out, "tests");
  Strings(out, filter.tests);
  out.push_back(',');
  Day(out, "from", filter.from);
  Day(out, "until", filter.until);
  Key(out, "name");
  // Null stands both for no name filter and for a hidden one; "withheld" below tells them apart.
  if (filter.prefix.empty() || masked) {
    out += "null,";
  } else {
    AppendJsonString(out, pc::ToUtf8(filter.prefix));
    out.push_back(',');
  }
  std::vector<std::string> groups;
  for (const std::string& g : filter.groups) {
    groups.push_back(pc::ToUtf8(g));
  }
  Key(out, "groups");
  Strings(out, masked ? std::vector<std::string>() : groups);
  out.push_back(',');
  Key(out, "respondents");
  Strings(out, masked ? std::vector<std::string>() : filter.respondents);
  // With a key and a filter by group, "groups" is an empty list and "withheld" holds "groups", so
  // a reader still learns that the rows were narrowed.
  std::vector<std::string> withheld;
  if (masked) {
    for (const auto& [name, given] :
         {std::pair{"name", !filter.prefix.empty()}, std::pair{"groups", !filter.groups.empty()},
          std::pair{"respondents", !filter.respondents.empty()}}) {
      if (given) {
        withheld.emplace_back(name);
      }
    }
  }
  out.push_back(',');
  Key(out, "withheld");
  Strings(out, withheld);
  out += "},";
}

void PutOptions(std::string& out, const ExportOptions& options) {
  Key(out, "options");
  out.push_back('{');
  std::vector<std::string> formats;
  if (options.csv) {
    formats.emplace_back("csv");
  }
  for (const StatFormat format : StatFormatsOf(options)) {
    // The extension carries its dot, as it is appended straight to a table's name; substr(1) drops
    // it.
    formats.emplace_back(ExtensionOf(format).substr(1));
  }
  Key(out, "formats");
  Strings(out, formats);
  out.push_back(',');
  Bool(out, "reports", options.reports);
  Bool(out, "pdf", options.pdf);
  Bool(out, "items", options.items);
  Bool(out, "numeric_answers", options.numericAnswers);
  Bool(out, "long_scores", options.longScores);
  Key(out, "pseudonymised");
  // Only whether there is a key is told, never the key itself. This member is the last, so it
  // takes no comma and Bool cannot write it.
  out += options.key.empty() ? "false" : "true";
  out += "},";
}

}  // namespace

void NoteTable(const ExportOptions& options, const Table& table, std::uint64_t rows,
               std::vector<std::string> files) {
  // A table of which no file was committed gets no entry, so the log names only tables that have
  // something to read.
  if (options.log != nullptr && !files.empty()) {
    options.log->tables.push_back({table, rows, std::move(files)});
  }
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  while (!utf8.empty()) {
    const std::size_t length = CharLength(utf8);
    const char c = utf8[0];
    // Tested first, as a stray byte of 80 or above would otherwise reach the last branch and be
    // copied raw.
    if (length == 0) {
      out += "\\ufffd";
    } else if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x20U) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(utf8.substr(0, length));
    }
    utf8.remove_prefix(length == 0 ? 1 : length);
  }
  out.push_back('"');
}

// The time is passed in, not read here, so the same arguments give the same text.
std::string ExportJson(const ExportOptions& options, const ExportLog& log,
                       std::int64_t unixSeconds) {
  std::string out = "{";
  Key(out, "program");
  out += "\"psyexport\",";
  Key(out, "version");
  AppendJsonString(out, pc::SuiteVersion());
  out.push_back(',');
  const std::time_t t = unixSeconds;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char written[32];
  std::strftime(written, sizeof written, "%Y-%m-%dT%H:%M:%SZ", &tm);
  Key(out, "written");
  AppendJsonString(out, written);
  out.push_back(',');
  // The folder's path may name a person: not in a pseudonymised export.
  Key(out, "folder");
  if (options.key.empty()) {
    AppendJsonString(out, options.folder);
    out.push_back(',');
  } else {
    out += "null,";
  }
  PutFilters(out, options);
  PutOptions(out, options);
  // Must stay last: the parts before it end with a comma, and PutTables does not.
  PutTables(out, options, log);
  out += "}\n";
  return out;
}

bool WriteExportJson(const ExportOptions& options, const ExportLog& log) {
  const std::string path = options.out + "/export.json";
  OutputFile file;
  const std::string text = ExportJson(options, log, static_cast<std::int64_t>(std::time(nullptr)));
  // The steps stop at the first failure, so errno is read for that one, and text that was not
  // written whole is never committed.
  if (!CreateOutput(file, path) || !WriteOutput(file, text) || !CommitOutput(file)) {
    Tell("не записать " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace psyexport
