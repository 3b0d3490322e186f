/*
 * Opens a PDF that cairo writes into the caller's string, rules and labels its pages, and closes
 * it. The Document holds the surface, context and layout that the drawing functions use through
 * its Pen, so drawing belongs between OpenDocument and CloseDocument.
 */
#include "pdf/page_frame.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

namespace pdf {

namespace {

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Document OpenDocument(std::string& pdf, const std::string& title) {
  pdf.clear();
  Document d;
  // Cairo keeps the string's address for its later writes, so the string must stay in place until
  // the document is closed.
  d.surface = cairo_pdf_surface_create_for_stream(AppendTo, &pdf, kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_CREATOR, "psyexport");
  d.pen.cr = cairo_create(d.surface);
  d.context = pango_cairo_create_context(d.pen.cr);
  d.pen.layout = pango_layout_new(d.context);
  return d;
}

bool CloseDocument(Document& d) {
  g_object_unref(d.pen.layout);
  g_object_unref(d.context);
  cairo_destroy(d.pen.cr);
  // Finishing writes out the rest of the PDF, so the status is read after it, and before the
  // surface is released.
  cairo_surface_finish(d.surface);
  const bool ok = cairo_surface_status(d.surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(d.surface);
  return ok;
}

double LineHeight(Pen& pen, Face face, double size) {
  SetText(pen, "Ag", face, size);
  int width = 0;
  int height = 0;
  pango_layout_get_size(pen.layout, &width, &height);
  // Pango measures in units of 1/PANGO_SCALE of a point.
  return static_cast<double>(height) / PANGO_SCALE;
}

void Rule(cairo_t* cr, double y) {
  SetColour(cr, kGreyInk);
  cairo_set_line_width(cr, 0.5);
  cairo_move_to(cr, kMargin, y);
  cairo_line_to(cr, kPageWidth - kMargin, y);
  cairo_stroke(cr);
}

void DrawPageTop(Pen& pen, const std::string& organisation, const std::string& psychologist) {
  SetColour(pen.cr, kGreyInk);
  DrawText(pen, organisation, Face::kSans, 8, kMargin, kMargin);
  if (!psychologist.empty()) {
    DrawText(pen, "Психолог: " + psychologist, Face::kSans, 8, kPageWidth - kMargin, kMargin,
             Align::kRight);
  }
  Rule(pen.cr, kMargin + 12);
}

void DrawFooter(Pen& pen, int page, int pages) {
  SetColour(pen.cr, kGreyInk);
  DrawText(pen, "Страница " + std::to_string(page) + " из " + std::to_string(pages), Face::kSans, 8,
           kPageWidth / 2, kFooter, Align::kCentre);
}

}  // namespace pdf
