// The colour cards in the order chosen, each in its colour with its place and name.
#include <algorithm>
#include <string>
#include <string_view>

#include "pdf/chart_parts.h"

namespace pdf {

namespace {

constexpr double kGap = 8;
constexpr double kLargestCard = 52;
constexpr double kCaption = 26;
constexpr int kCards = 8;
// Indexed by the colour digit, so the order must match kCardColours.
constexpr std::string_view kColourNames[] = {
    "серый",  "тёмно-синий", "сине-зелёный", "красный",
    "жёлтый", "фиолетовый",  "коричневый",   "чёрный",
};

double Side(double width) {
  // Eight cards and seven gaps fill the width until a card reaches its largest side: a width of
  // 400 gives 43, and 500 would give 55.5 but is held at 52.
  return std::min((width - (kCards - 1) * kGap) / kCards, kLargestCard);
}

}  // namespace

double LuscherChartHeight(double width) {
  return Side(width) + kCaption;
}

Box LuscherCard(const Box& box, int position) {
  const double side = Side(box.w);
  // A row of capped cards is narrower than the box and is centred: at width 500 it takes 472,
  // leaving 14 on each side.
  const double row = kCards * side + (kCards - 1) * kGap;
  return {box.x + (box.w - row) / 2 + position * (side + kGap), box.y, side, side};
}

void DrawLuscher(Pen& pen, const LuscherChart& chart, const Box& box) {
  for (int i = 0; i < kCards; ++i) {
    const Box card = LuscherCard(box, i);
    const int digit = chart.order[static_cast<std::size_t>(i)] - '0';
    // A character outside '0'-'7', such as the zero of an unfilled order, gets a white card, a
    // question mark and no name, and never indexes the tables.
    const bool known = digit >= 0 && digit < kCards;
    cairo_rectangle(pen.cr, card.x, card.y, card.w, card.h);
    SetColour(pen.cr, known ? kCardColours[static_cast<std::size_t>(digit)] : Colour{1, 1, 1});
    cairo_fill_preserve(pen.cr);
    SetColour(pen.cr, kGreyInk);
    cairo_set_line_width(pen.cr, 0.5);
    cairo_stroke(pen.cr);
    SetColour(pen.cr, kInk);
    const double middle = card.x + card.w / 2;
    DrawText(pen, std::to_string(i + 1) + (known ? " (" + std::to_string(digit) + ")" : " (?)"),
             Face::kSansBold, 7, middle, card.y + card.h + 3, Align::kCentre);
    if (known) {
      DrawText(pen, kColourNames[digit], Face::kSans, 6, middle, card.y + card.h + 13,
               Align::kCentre);
    }
  }
}

}  // namespace pdf
