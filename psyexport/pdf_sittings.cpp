/*
 * Gathers the reports of blanks taken in sittings and queues one PDF per sitting. The index of a
 * row in links->sittings joins the parts: SittingReportsOf makes an empty slot for each row,
 * SittingRowOf finds the slot of a blank, and WriteSittingPdfs groups the filled slots by sitting.
 * The links are borrowed by pointer, so they must outlive the SittingReports and keep their rows
 * in place.
 */
#include "psyexport/pdf_sittings.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/records/companion_read.h"
#include "core/reports/pdf_names.h"
#include "platform/base/clock.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

// The day is that of local time, so a moment near midnight depends on the time zone.
std::string DayOf(std::int64_t stored) {
  const pc::DateTime t = pc::LocalDateTime(stored);
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", t.year, t.month, t.day);
  return day;
}

// The respondent's name as the register holds it (UTF-8); empty for one it does not.
std::string RegisterName(const RespondentLinks& links, std::string_view id) {
  const core::Respondent* r = core::FindRespondent(links.reg, id);
  return r == nullptr ? std::string() : TextOf(r->surname + " " + r->name + " " + r->patronymic);
}

}  // namespace

SittingReports SittingReportsOf(const RespondentLinks& links) {
  SittingReports sittings{&links, {}};
  sittings.reports.resize(links.sittings.size());
  return sittings;
}

std::optional<std::size_t> SittingRowOf(const SittingReports& sittings,
                                        std::string_view companion) {
  // A default SittingReports has no links and no reports; the second test returns before the null
  // pointer is used.
  if (companion.empty() || sittings.reports.empty()) return std::nullopt;
  const SittingEntry* entry = FindSitting(*sittings.links, core::CellsOf(companion).id);
  if (entry == nullptr) return std::nullopt;
  // The entry found lies inside the vector, so its distance from the start is its row.
  return static_cast<std::size_t>(entry - sittings.links->sittings.data());
}

std::string_view SittingGroup(const SittingReports& sittings, std::size_t row) {
  const RespondentLinks& links = *sittings.links;
  return links.respondents[links.sittings[row].respondent].group;
}

void WriteSittingPdfs(const SittingReports& sittings, const std::string& out, PdfRun& run,
                      PdfWriters& writers) {
  const RespondentLinks& links = *sittings.links;
  const std::vector<SittingEntry>& rows = links.sittings;
  // The sittings in the order their first rows come, each one's rows by step.
  std::vector<std::uint32_t> order;
  // The map sorts by sitting number, so order keeps the sequence apart. Met rows of sittings 7, 3,
  // 7 give order 7, 3 and rowsOf[7] = {0, 2}.
  std::map<std::uint32_t, std::vector<std::size_t>> rowsOf;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A sitting enters the map only with a met row, so the front() calls below have something to
    // take.
    if (!sittings.reports[i]) continue;
    std::vector<std::size_t>& of = rowsOf[rows[i].sitting];
    if (of.empty()) order.push_back(rows[i].sitting);
    of.push_back(i);
  }
  for (const std::uint32_t sitting : order) {
    std::vector<std::size_t>& of = rowsOf[sitting];
    // Stable, so rows with the same step keep their order in the table.
    std::stable_sort(of.begin(), of.end(),
                     [&rows](std::size_t a, std::size_t b) { return rows[a].step < rows[b].step; });
    std::vector<pdf::PdfReport> reports;
    reports.reserve(of.size());
    for (std::size_t i : of) {
      // Copied, as sittings is const and the queued job owns its reports.
      reports.push_back(*sittings.reports[i]);
      // The heading names the respondent's group as the register keeps it.
      reports.back().heading.group = SittingGroup(sittings, i);
    }
    // The name and the day come from the met row with the lowest step, which the sort has put
    // first.
    std::string person = RegisterName(links, RespondentOf(links, rows[of.front()]));
    if (person.empty()) person = reports.front().heading.respondent;
    const std::string path =
        out + "/pdf/" +
        core::PdfFileName(person, core::kSittingPdfTest, DayOf(rows[of.front()].stored), run.taken);
    // The 0 is a placeholder: QueuePdf gives the job its number.
    QueuePdf(writers, {std::move(reports), person + " · сеанс тестирования", path, 0});
  }
}

}  // namespace psyexport
