// The PDF of every sitting of sittings.dbf in pdf/ of the output folder: its tests' reports one
// after another in the order of the battery, each with its chart, named
// Фамилия_И_О-сеанс-<YYYY-MM-DD>.pdf by the register's respondent (or the first blank's name
// for one it no longer holds) and the day of the sitting's first blank, each heading with the
// respondent's group.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/report_pdf.h"
#include "psyexport/pdf_files.h"
#include "psyexport/pdf_writers.h"
#include "psyexport/respondent_links.h"

namespace psyexport {

struct SittingReports {
  const RespondentLinks* links = nullptr;
  std::vector<std::optional<pdf::PdfReport>> reports;  // of each row of links->sittings, once met
};

SittingReports SittingReportsOf(const RespondentLinks& links);

// The row of the blank whose companion row is `companion`, if it was taken in a sitting.
std::optional<std::size_t> SittingRowOf(const SittingReports& sittings, std::string_view companion);
// The group the register keeps for the respondent of a row (UTF-8; empty for none).
std::string_view SittingGroup(const SittingReports& sittings, std::size_t row);

// Queues a PDF of each sitting with a blank met, the blanks not met left out.
void WriteSittingPdfs(const SittingReports& sittings, const std::string& out, PdfRun& run,
                      PdfWriters& writers);

}  // namespace psyexport
