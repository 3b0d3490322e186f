// What every page of the PDFs shares: the organisation and the psychologist over a rule at the
// top, the page number at the foot, and the stream the document is written to.
#pragma once

#include <cairo.h>

#include <string>

#include "pdf/pen.h"

namespace pdf {

inline constexpr double kPageWidth = 595.28;  // A4 in points
inline constexpr double kPageHeight = 841.89;
inline constexpr double kMargin = 51.0;  // 18 mm
inline constexpr double kFooter = kPageHeight - kMargin + 14;

// A Cairo write function appending to the std::string `closure`.
cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length);

void Rule(cairo_t* cr, double y);
void DrawPageTop(Pen& pen, const std::string& organisation, const std::string& psychologist);
void DrawFooter(Pen& pen, int page, int pages);

}  // namespace pdf
