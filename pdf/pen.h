// What the pages are drawn with: the Cairo context and one Pango layout for every word on
// the page, the fonts DejaVu Sans and DejaVu Sans Mono.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string_view>

namespace pdf {

// RGB, each 0-1.
struct Colour {
  double r, g, b;
};
inline constexpr Colour kInk{0, 0, 0};
inline constexpr Colour kGreyInk{0.35, 0.35, 0.35};

enum class Face { kSans, kSansBold, kMono };
enum class Align { kLeft, kCentre, kRight };

struct Pen {
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
};

void SetColour(cairo_t* cr, Colour colour);

// Lays out UTF-8 text in the face at the size (points), without drawing it.
void SetText(Pen& pen, std::string_view utf8, Face face, double size);

// Draws a line of text with its top at y, x its left edge, middle or right edge; returns its
// width.
double DrawText(Pen& pen, std::string_view utf8, Face face, double size, double x, double y,
                Align align = Align::kLeft);

}  // namespace pdf
