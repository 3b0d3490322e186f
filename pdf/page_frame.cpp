#include "pdf/page_frame.h"

namespace pdf {

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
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
