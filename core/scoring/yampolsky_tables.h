// The Yampolsky scales: labels, levels, the questions keyed on each and the norms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/cp866.h"

namespace zor {

inline constexpr std::size_t kYampolskyScales = 25;
inline constexpr std::size_t kKeyListLength = 20;
inline constexpr std::size_t kYampolskyLabelWidth = 22;

// The questions (1-257) counted on a scale; a list ends at its first 0. A composite scale
// counts no questions: its percentage comes from other scales.
struct YampolskyScaleKey {
  std::uint16_t items;
  std::array<std::uint16_t, kKeyListLength> yes;  // counted when answered '+'
  std::array<std::uint16_t, kKeyListLength> no;   // counted when answered '-'
};

// Mean and standard deviation in percent.
struct YampolskyNorm {
  std::int16_t mean;
  std::int16_t sd;
};

struct YampolskyScale {
  std::string_view label;
  int level;
  YampolskyScaleKey key;
  YampolskyNorm norm;
};

// clang-format off
inline constexpr std::array<YampolskyScale, kYampolskyScales> kYampolskyScaleTable = {{
    // label                        level  items  "+"                                                 "-"                              mean  SD
    {"1.1 Раздражительность "_cp, 1, {15, {1, 31, 61, 91, 92, 121, 122, 151, 152, 181, 182, 212, 242}, {211, 241}},                     {60, 17}},
    {"1.2 Тревожность       "_cp, 1, {15, {2, 3, 32, 33, 62, 63, 93, 123, 153, 183, 184, 213, 214, 243, 244}, {}},                      {37, 25}},
    {"1.3 Ипохондрия        "_cp, 1, {15, {35, 64, 65, 94, 124, 155, 185, 215}, {4, 5, 34, 95, 125, 154, 245}},                       {17, 12}},
    {"1.4 Навязчивые страхи "_cp, 1, {15, {6, 36, 66, 96, 97, 126, 156, 157, 217, 246, 247}, {127, 186, 187, 216}},                   {14, 10}},
    {"1.5 Подозрительность  "_cp, 1, {15, {7, 8, 37, 38, 67, 68, 98, 128, 158, 188, 189, 218, 219, 248, 249}, {}},                    {38, 18}},
    {"1.6 Паранояльность    "_cp, 1, {15, {9, 10, 39, 40, 69, 99, 100, 129, 130, 159, 160, 220, 250}, {70, 190}},                     {16, 15}},
    {"1.7 Шизоидность       "_cp, 1, {20, {10, 11, 12, 41, 42, 71, 72, 101, 102, 131, 132, 161, 162, 191, 192, 221, 222, 251, 252, 253}, {}}, {12, 12}},
    {"1.8 Неорганизованность"_cp, 1, {15, {73, 103, 133, 163, 193, 223, 224, 253}, {13, 43, 104, 134, 164, 194, 254}},                {28, 19}},
    {"1.9 Пессимизм         "_cp, 1, {15, {14, 15, 44, 45, 74, 75, 105, 135, 165, 195, 196, 225, 255, 256}, {226}},                   {34, 20}},
    {"1.10Семейные конфликты"_cp, 1, {10, {16, 46, 76, 106, 136, 166, 167, 227, 257}, {197}},                                         {25, 23}},
    {"1.11Зависимость       "_cp, 1, {15, {17, 48, 78, 107, 108, 137, 198, 228, 229}, {18, 47, 77, 138, 168, 199}},                   {28, 17}},
    {"2.1 Астения           "_cp, 2, {0, {}, {}},                                                                                     {38, 14}},
    {"2.2 Психотизм         "_cp, 2, {0, {}, {}},                                                                                     {20, 10}},
    {"2.3 Депрессия         "_cp, 2, {0, {}, {}},                                                                                     {29, 16}},
    {"2.4 Совестливость     "_cp, 2, {15, {18, 19, 20, 49, 50, 79, 80, 109, 110, 139, 140, 169, 170, 200, 230}, {}},                  {66, 18}},
    {"2.5 Бесконтрольность  "_cp, 2, {15, {21, 51, 52, 81, 82, 111, 112, 141, 171, 172, 202, 231}, {142, 201, 232}},                  {39, 20}},
    {"2.6 Общая активность  "_cp, 2, {15, {22, 23, 52, 53, 83, 113, 114, 143, 144, 173, 203, 204, 233, 234}, {174}},                  {57, 19}},
    {"2.7 Робость           "_cp, 2, {15, {24, 25, 54, 55, 84, 85, 115, 176, 205, 206, 235}, {145, 146, 175, 236}},                   {33, 24}},
    {"2.8 Общительность     "_cp, 2, {15, {26, 27, 56, 57, 86, 117, 146, 207, 208, 238}, {87, 116, 147, 177, 237}},                   {76, 17}},
    {"2.9 Эст. впечат.      "_cp, 2, {15, {28, 29, 58, 88, 89, 118, 119, 149, 178, 179, 209, 239, 240}, {59, 148}},                   {38, 17}},
    {"2.10Женственность     "_cp, 2, {10, {29, 30, 60, 89, 90, 120, 150, 180, 210}, {59}},                                            {29, 17}},
    {"3.1 Псих. неуравновеш."_cp, 3, {0, {}, {}},                                                                                     {29, 12}},
    {"3.2 Психопатия        "_cp, 3, {0, {}, {}},                                                                                     {-14, 16}},
    {"3.3 Интроверсия       "_cp, 3, {0, {}, {}},                                                                                     {-33, 15}},
    {"3.4 Мягкость          "_cp, 3, {0, {}, {}},                                                                                     {34, 14}},
}};
// clang-format on

// How a keyed scale's raw score becomes its percentage: raw * times / per, the fraction
// dropped, by the first rule whose fromItems the scale's items reach.
struct YampolskyPercentRule {
  std::uint16_t fromItems;
  std::int16_t times;
  std::int16_t per;
};
inline constexpr std::array<YampolskyPercentRule, 3> kYampolskyPercentRules = {
    {{16, 5, 1}, {11, 67, 10}, {0, 10, 1}}};

// A composite scale's percentage: the percentages of its terms (scale numbers from 1, a
// negative one subtracted, 0 ends the list) summed and divided by `divisor`, the fraction
// dropped. A composite comes after the composites it counts on.
struct YampolskyComposite {
  std::size_t scale;  // from 0
  std::array<std::int8_t, 4> terms;
  std::int16_t divisor;
};
inline constexpr std::array<YampolskyComposite, 7> kYampolskyComposites = {{
    {11, {1, 2, 3}, 3},
    {12, {4, 5, 6, 7}, 4},
    {13, {8, 9, 10, 11}, 4},
    {21, {12, 13, 14}, 3},
    {22, {16, -15}, 2},
    {23, {18, -17, -19}, 3},
    {24, {20, 21}, 2},
}};

}  // namespace zor
