// The four tables of the export: for each its columns, the database it is read from, what
// makes a record unfit for it, and how a record becomes a row and, for zor's tests, a report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/banks/text_bank.h"
#include "core/dbf/dbf_table.h"
#include "core/reports/report_stream.h"
#include "psyexport/pdf_facts.h"
#include "psyexport/table.h"

namespace psyexport {

// The texts a row points into, kept until the row is written: a table's own first, the two
// times of the blank (blank_columns.h), then the pseudonyms of its identifiers (pseudonyms.h).
using RowTexts = std::array<std::string, 8>;
inline constexpr std::size_t kStartedText = 4;
inline constexpr std::size_t kFinishedText = 5;
inline constexpr std::size_t kPseudonymText = 6;

// The open comment banks of a test's reports; one that could not be opened stays closed and
// its comments are left out, as in the reports that zor prints.
using ReportBanks = std::array<zor::TextBank, 2>;

// What a database that is not there means: a fault, or only that its program never ran here.
enum class Absence { kFault, kNote };

struct TestExport {
  Table table;
  std::string database;              // the file's path
  zor::DbfLayout layout;             // its header and records
  std::array<std::string, 2> banks;  // the paths of the reports' comment banks, if any
  // Why the opened file as a whole is not the test's database; empty when it is.
  std::string (*checkFile)(zor::DbfTable& table);
  // Why a live record cannot be exported; empty when it can.
  std::string (*checkRecord)(const char* record);
  // The row of a record that passed its check.
  void (*fillRow)(const char* record, std::uint32_t rec, RowTexts& texts, Row& row);
  // The name a report file carries, and the report itself (CP866, as printed to a file).
  std::string (*reportName)(const char* record);
  // `expert`: at the expert's level, with what an ordinary report leaves out.
  void (*writeReport)(const char* record, ReportBanks& banks, bool expert, zor::ReportStream& out);
  Absence absence = Absence::kFault;
  // The cells of the blank's identity and times from its companion row (empty for none), for a
  // table with those columns; nullptr for a table without them.
  void (*fillBlank)(const char* record, std::string_view companion, RowTexts& texts,
                    Row& row) = nullptr;
  // The test, the day and the chart of a record's PDF report; nullptr for a table without one.
  PdfFacts (*pdfFacts)(const char* record) = nullptr;
};

// Each reads its database and its comment banks where the folders name them.
TestExport YampolskyExport(const std::string& database, const std::string& textFolder);
TestExport LearyExport(const std::string& database, const std::string& textFolder);
TestExport LuscherExport(const std::string& database, const std::string& textFolder);
TestExport Vt3Export(const std::string& database, Absence absence);

}  // namespace psyexport
