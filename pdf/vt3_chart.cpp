// The plane of extraversion (to the right) and neuroticism (upwards) with the four
// temperaments in its quarters, the respondent's point, and under it the lie scale as the
// validity of the answers.
#include <algorithm>
#include <numbers>
#include <string>

#include "core/scoring/vt3_scoring.h"
#include "pdf/chart_parts.h"
#include "platform/base/cp866.h"

namespace pdf {

namespace {

constexpr double kLargestSide = 240;
constexpr double kAxisRoom = 14;  // under the plane, for the axis' words
constexpr double kLieRoom = 30;
constexpr int kScaleTop = 24;  // E and N run 0-24, their middle 12
constexpr int kLieTop = 9;
constexpr Colour kQuarter{0.93, 0.95, 1.00};
constexpr Colour kLines{0.55, 0.55, 0.55};
constexpr Colour kLieFill{0.45, 0.45, 0.45};

double Side(double width) {
  return std::min(width, kLargestSide);
}

// The square is centred across the box and stands at its top. In a box 493.28 wide the side is 240
// and the plane starts 126.64 from the left.
Box Plane(const Box& box) {
  const double side = Side(box.w);
  return {box.x + (box.w - side) / 2, box.y, side, side};
}

// Painted from the back forwards: shaded quarters, middle lines, frame, then words, so the shading
// covers none of the others.
void DrawQuarters(Pen& pen, const Box& p) {
  SetColour(pen.cr, kQuarter);
  // Both rectangles, upper left and lower right, join one path and are filled together; the other
  // two quarters keep the page's background.
  cairo_rectangle(pen.cr, p.x, p.y, p.w / 2, p.h / 2);
  cairo_rectangle(pen.cr, p.x + p.w / 2, p.y + p.h / 2, p.w / 2, p.h / 2);
  cairo_fill(pen.cr);
  SetColour(pen.cr, kLines);
  cairo_set_line_width(pen.cr, 0.6);
  cairo_move_to(pen.cr, p.x + p.w / 2, p.y);
  cairo_line_to(pen.cr, p.x + p.w / 2, p.y + p.h);
  cairo_move_to(pen.cr, p.x, p.y + p.h / 2);
  cairo_line_to(pen.cr, p.x + p.w, p.y + p.h / 2);
  cairo_stroke(pen.cr);
  SetColour(pen.cr, kInk);
  cairo_set_line_width(pen.cr, 1);
  cairo_rectangle(pen.cr, p.x, p.y, p.w, p.h);
  cairo_stroke(pen.cr);
  DrawText(pen, "меланхолик", Face::kSansBold, 8, p.x + 5, p.y + 4);
  DrawText(pen, "холерик", Face::kSansBold, 8, p.x + p.w - 5, p.y + 4, Align::kRight);
  DrawText(pen, "флегматик", Face::kSansBold, 8, p.x + 5, p.y + p.h - 14);
  DrawText(pen, "сангвиник", Face::kSansBold, 8, p.x + p.w - 5, p.y + p.h - 14, Align::kRight);
  DrawText(pen, "0", Face::kSans, 6.5, p.x, p.y + p.h + 2, Align::kCentre);
  DrawText(pen, "Е, экстраверсия →", Face::kSans, 7, p.x + p.w / 2, p.y + p.h + 2, Align::kCentre);
  DrawText(pen, std::to_string(kScaleTop), Face::kSans, 6.5, p.x + p.w, p.y + p.h + 2,
           Align::kCentre);
  DrawText(pen, "Н, нейротизм ↑", Face::kSans, 7, p.x - 4, p.y, Align::kRight);
}

void DrawLie(Pen& pen, const Vt3Chart& chart, const Box& p) {
  const double top = p.y + p.h + kAxisRoom + 6;
  SetColour(pen.cr, kInk);
  // The level is held to 1-5 before the word is looked up, and the CP866 word is turned into
  // UTF-8, which Pango needs.
  const std::string word = pc::ToUtf8(vt3::LevelWord(std::clamp(chart.lieLevel, 1, 5)));
  const double w = DrawText(
      pen,
      "Д, шкала лжи: " + std::to_string(chart.lie) + " из " + std::to_string(kLieTop) + " " + word,
      Face::kSans, 8, p.x, top);
  const double cell = 9;
  for (int i = 0; i < kLieTop; ++i) {
    // The boxes start 8 points after the measured end of the text, so they move with the length of
    // the level's word. Each is 7 points wide, with 2 between them.
    cairo_rectangle(pen.cr, p.x + w + 8 + i * cell, top + 1, cell - 2, cell - 2);
    // A score of 4 fills the first four of the nine boxes; one above 9 fills all of them, and 0 or
    // less fills none.
    SetColour(pen.cr, i < chart.lie ? kLieFill : Colour{1, 1, 1});
    // Keeps the path after filling, so the stroke below outlines the same box.
    cairo_fill_preserve(pen.cr);
    SetColour(pen.cr, kGreyInk);
    cairo_set_line_width(pen.cr, 0.5);
    cairo_stroke(pen.cr);
  }
}

}  // namespace

// Room for the plane, its axis words and the lie scale: 240 + 14 + 30 = 284 for any width from 240
// up.
double Vt3ChartHeight(double width) {
  return Side(width) + kAxisRoom + kLieRoom;
}

Spot Vt3Spot(const Box& box, int extraversion, int neuroticism) {
  const Box p = Plane(box);
  // Held as doubles so that the divisions below keep their fractions; scores outside 0-24 land on
  // the plane's edge.
  const double e = std::clamp(extraversion, 0, kScaleTop);
  const double n = std::clamp(neuroticism, 0, kScaleTop);
  // Cairo's y grows downwards, so neuroticism is turned over. On a plane of 240, extraversion 18
  // and neuroticism 6 give a point 180 right of its left edge and 180 below its top.
  return {p.x + e / kScaleTop * p.w, p.y + (1 - n / kScaleTop) * p.h};
}

void DrawVt3(Pen& pen, const Vt3Chart& chart, const Box& box) {
  const Box p = Plane(box);
  DrawQuarters(pen, p);
  const Spot s = Vt3Spot(box, chart.extraversion, chart.neuroticism);
  SetColour(pen.cr, kPointColour);
  // Starts the circle apart from the current point left by the texts, which cairo_arc would
  // otherwise join to it with a line.
  cairo_new_sub_path(pen.cr);
  cairo_arc(pen.cr, s.x, s.y, 4, 0, 2 * std::numbers::pi);
  cairo_fill(pen.cr);
  DrawLie(pen, chart, p);
}

}  // namespace pdf
