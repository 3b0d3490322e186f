// What every page of the PDFs shares: the organisation and the psychologist over a rule at the
// top, the page number at the foot, and the stream the document is written to.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>

#include "pdf/pen.h"

namespace pdf {

inline constexpr double kPageWidth = 595.28;  // A4 in points
inline constexpr double kPageHeight = 841.89;
inline constexpr double kMargin = 51.0;  // 18 mm
inline constexpr double kFooter = kPageHeight - kMargin + 14;

// An A4 PDF being drawn into a string, and the pen its pages are drawn with.
struct Document {
  cairo_surface_t* surface = nullptr;
  PangoContext* context = nullptr;
  Pen pen;
};
Document OpenDocument(std::string& pdf, const std::string& title);
// Finishes the document; false when Cairo could not make it.
bool CloseDocument(Document& document);

// The height of a line of text in the face at the size.
double LineHeight(Pen& pen, Face face, double size);

void Rule(cairo_t* cr, double y);
void DrawPageTop(Pen& pen, const std::string& organisation, const std::string& psychologist);
void DrawFooter(Pen& pen, int page, int pages);

}  // namespace pdf
