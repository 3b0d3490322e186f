/*
 * Cuts the stored number apart by division: 20240307 gives 2024-03-07, and 0 gives an empty
 * string.
 */
#include "psyexport/pdf_facts.h"

#include <cstdio>

#include "psyexport/text_fields.h"

namespace psyexport {

std::string PdfDay(const char* field) {
  const std::int32_t date = DateOf(field);
  if (date == 0) return {};
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return day;
}

}  // namespace psyexport
