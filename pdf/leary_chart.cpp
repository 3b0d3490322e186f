// The interpersonal circle: eight octants counterclockwise from AP at the top, DOM upwards
// and LOV to the right, the point of the normalised scores and its octant shaded.
#include <cmath>
#include <numbers>
#include <string>

#include "core/scoring/leary_tables.h"
#include "pdf/chart_parts.h"
#include "platform/base/cp866.h"

namespace pdf {

namespace {

constexpr double kRadius = 110;
constexpr double kLabelRoom = 34;  // above and below the circle
constexpr double kCaption = 16;
constexpr double kNormMiddle = 50;  // the norm's mean: the circle's centre, 50 from it its rim
constexpr Colour kShade{1.00, 0.93, 0.55};
constexpr Colour kLines{0.55, 0.55, 0.55};

Spot Centre(const Box& box) {
  return {box.x + box.w / 2, box.y + kLabelRoom + kRadius};
}

// The middle of octant k, counterclockwise from the right in radians.
double OctantMiddle(int k) {
  // Octants are 45 degrees apart: k = 0 gives pi/2, the top, k = 2 gives pi, the left, and k = 6
  // gives 2 pi, the right.
  return std::numbers::pi / 2 + k * std::numbers::pi / 4;
}

std::string Trimmed(std::string_view cp866) {
  std::string text = pc::ToUtf8(cp866);
  // A label of blanks alone ends up empty: find_last_not_of gives npos, and npos + 1 wraps to 0.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void DrawOctantLabel(Pen& pen, const Box& box, int k) {
  const Spot c = Centre(box);
  const double a = OctantMiddle(k);
  const double x = c.x + (kRadius + 8) * std::cos(a);
  double y = c.y - (kRadius + 8) * std::sin(a);
  Align align = Align::kCentre;
  // The cosine is about 0.71 on the diagonals and 0 at the top and bottom, so 0.3 parts the side
  // labels from the centred ones. Side labels are aligned to grow away from the circle.
  if (std::cos(a) > 0.3) {
    align = Align::kLeft;
  } else if (std::cos(a) < -0.3) {
    align = Align::kRight;
  }
  // Only the top octant passes 0.9, as a diagonal's sine is 0.71. The bottom label, at -1, keeps
  // its y.
  if (std::sin(a) > 0.9) {
    y -= 10;
  } else if (std::sin(a) > -0.9) {
    y -= 5;
  }
  SetColour(pen.cr, kInk);
  DrawText(pen, Trimmed(zor::OctantLabel(k)), Face::kSans, 7, x, y, align);
}

void DrawCircle(Pen& pen, const Box& box) {
  const Spot c = Centre(box);
  cairo_set_line_width(pen.cr, 0.6);
  SetColour(pen.cr, kLines);
  for (int k = 0; k < zor::kLearyOctants; ++k) {
    // The spokes run along the borders between octants, an eighth of pi past each middle.
    const double a = OctantMiddle(k) + std::numbers::pi / 8;
    cairo_move_to(pen.cr, c.x, c.y);
    cairo_line_to(pen.cr, c.x + kRadius * std::cos(a), c.y - kRadius * std::sin(a));
  }
  cairo_stroke(pen.cr);
  cairo_new_sub_path(pen.cr);
  // The inner ring marks half the way to the rim, a norm 25 away from the mean.
  cairo_arc(pen.cr, c.x, c.y, kRadius / 2, 0, 2 * std::numbers::pi);
  cairo_stroke(pen.cr);
  SetColour(pen.cr, kInk);
  cairo_set_line_width(pen.cr, 1);
  cairo_new_sub_path(pen.cr);
  cairo_arc(pen.cr, c.x, c.y, kRadius, 0, 2 * std::numbers::pi);
  cairo_move_to(pen.cr, c.x - kRadius, c.y);
  cairo_line_to(pen.cr, c.x + kRadius, c.y);
  cairo_move_to(pen.cr, c.x, c.y - kRadius);
  cairo_line_to(pen.cr, c.x, c.y + kRadius);
  cairo_stroke(pen.cr);
  DrawText(pen, "DOM", Face::kSans, 6.5, c.x + 3, c.y - kRadius + 2);
  DrawText(pen, "LOV", Face::kSans, 6.5, c.x + kRadius - 3, c.y + 2, Align::kRight);
}

}  // namespace

double LearyChartHeight() {
  return 2 * (kLabelRoom + kRadius) + kCaption;
}

Spot LearySpot(const Box& box, int normDominance, int normLove) {
  const Spot c = Centre(box);
  // The mean becomes 0 and a norm of 0 or 100 becomes -1 or 1. DOM 75 with LOV 50 gives (0, 0.5),
  // a point 55 above the centre.
  double x = (normLove - kNormMiddle) / kNormMiddle;
  double y = (normDominance - kNormMiddle) / kNormMiddle;
  const double length = std::hypot(x, y);
  // A point past the rim is pulled back onto it in the same direction: DOM 100 and LOV 100 give
  // (1, 1), then about (0.71, 0.71).
  if (length > 1) {
    x /= length;
    y /= length;
  }
  return {c.x + x * kRadius, c.y - y * kRadius};
}

void DrawLeary(Pen& pen, const LearyChart& chart, const Box& box) {
  const Spot c = Centre(box);
  const double middle = OctantMiddle(chart.octant);
  // The shade is laid down first, so that the lines, labels and point stay visible over it.
  SetColour(pen.cr, kShade);
  // With the centre as the current point, the arc is joined to it by a line, and closing the path
  // makes a wedge.
  cairo_move_to(pen.cr, c.x, c.y);
  // Cairo's angles turn clockwise on the page.
  cairo_arc(pen.cr, c.x, c.y, kRadius, -middle - std::numbers::pi / 8,
            -middle + std::numbers::pi / 8);
  cairo_close_path(pen.cr);
  cairo_fill(pen.cr);
  DrawCircle(pen, box);
  for (int k = 0; k < zor::kLearyOctants; ++k) DrawOctantLabel(pen, box, k);
  const Spot p = LearySpot(box, chart.normDominance, chart.normLove);
  SetColour(pen.cr, kPointColour);
  cairo_new_sub_path(pen.cr);
  cairo_arc(pen.cr, p.x, p.y, 4, 0, 2 * std::numbers::pi);
  cairo_fill(pen.cr);
  SetColour(pen.cr, kInk);
  // The caption gives the scores as they came, even where the point was pulled back to the rim.
  DrawText(pen,
           "Точка: DOM " + std::to_string(chart.normDominance) + ", LOV " +
               std::to_string(chart.normLove) + " — октант " +
               Trimmed(zor::OctantLabel(chart.octant)),
           Face::kSans, 8, c.x, box.y + LearyChartHeight() - kCaption + 2, Align::kCentre);
}

}  // namespace pdf
