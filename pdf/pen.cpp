/*
 * All text on the pages goes through the one layout in the Pen: SetText loads font and words into
 * it, and DrawText measures that layout, shifts x for the alignment and shows it. Neither touches
 * the width, wrap or ellipsis a caller has set on the layout, so those stay in force for later
 * texts until the caller resets them.
 */
#include "pdf/pen.h"

#include <pango/pangocairo.h>

namespace pdf {

namespace {

// Indexed by the numeric value of Face, so the order must follow the enum; bold shares the first
// family and differs in weight.
constexpr const char* kFamilies[] = {"DejaVu Sans", "DejaVu Sans", "DejaVu Sans Mono"};

}  // namespace

void SetColour(cairo_t* cr, Colour colour) {
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
}

void SetText(Pen& pen, std::string_view utf8, Face face, double size) {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family_static(font, kFamilies[static_cast<int>(face)]);
  pango_font_description_set_weight(
      font, face == Face::kSansBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(pen.layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(pen.layout, utf8.data(), static_cast<int>(utf8.size()));
}

double DrawText(Pen& pen, std::string_view utf8, Face face, double size, double x, double y,
                Align align) {
  SetText(pen, utf8, face, size);
  int width = 0;
  int height = 0;
  pango_layout_get_size(pen.layout, &width, &height);
  const double w = static_cast<double>(width) / PANGO_SCALE;
  double left = x;
  // With a width of 30, x = 100 gives a left edge of 85 when centred and 70 when aligned right.
  if (align == Align::kCentre) {
    left = x - w / 2;
  } else if (align == Align::kRight) {
    left = x - w;
  }
  cairo_move_to(pen.cr, left, y);
  pango_cairo_show_layout(pen.cr, pen.layout);
  return w;
}

}  // namespace pdf
