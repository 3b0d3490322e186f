// The constants of the Leary test: the labels of its sectors, octants and adaptive forms, and
// the norms that turn DOM and LOV into normalised values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/base/cp866.h"

namespace zor {

inline constexpr int kLearySectors = 16;
inline constexpr int kLearyOctants = 8;
inline constexpr int kLearyAdaptiveForms = 4;

// Sector labels are 34 characters, octant labels 35, blank-padded.
inline constexpr std::array<std::string_view, 28> kLearyNames = {
    "P признаваемый успех              "_cp,   // sector 0
    "A внушающий почтение              "_cp,   // sector 1
    "B самоуверенная независимость     "_cp,   // sector 2
    "C соперничающее самоутверждение   "_cp,   // sector 3
    "D нелюбезная категоричность       "_cp,   // sector 4
    "E беспощадная критичность         "_cp,   // sector 5
    "F обидчивая сомнительность        "_cp,   // sector 6
    "G упрямая подозрительность        "_cp,   // sector 7
    "H скромная застенчивость          "_cp,   // sector 8
    "I поддатливая пассивность         "_cp,   // sector 9
    "J восхищенная благодарность       "_cp,   // sector 10
    "K тревожная доверчивость          "_cp,   // sector 11
    "L доверчивая кооперативность      "_cp,   // sector 12
    "M дружелюбная любезность          "_cp,   // sector 13
    "N сверхчувствительная внимательн. "_cp,   // sector 14
    "O неэгоистическая ответственность "_cp,   // sector 15
    "AP власть и сила                   "_cp,  // octant 0
    "BC независимое самоутверждение     "_cp,  // octant 1
    "DE агрессивность и враждебность    "_cp,  // octant 2
    "FG недоверчивое сопротивление      "_cp,  // octant 3
    "HI подчинение                      "_cp,  // octant 4
    "JK безвольная зависимость          "_cp,  // octant 5
    "LM дружелюбие                      "_cp,  // octant 6
    "NO протекционализм                 "_cp,  // octant 7
    "Сильная адаптивная форма"_cp,             // adaptive form 0
    "Нормальная адаптивная форма"_cp,          // adaptive form 1
    "Слабая адаптивная форма"_cp,              // adaptive form 2
    "Экстремальная адаптивная форма"_cp,       // adaptive form 3
};

constexpr std::string_view SectorLabel(int s) {
  return kLearyNames[static_cast<std::size_t>(s)];
}
constexpr std::string_view OctantLabel(int k) {
  return kLearyNames[static_cast<std::size_t>(kLearySectors) + static_cast<std::size_t>(k)];
}
constexpr std::string_view AdaptiveFormLabel(int level) {
  return kLearyNames[static_cast<std::size_t>(kLearySectors + kLearyOctants) +
                     static_cast<std::size_t>(level)];
}

// Columns: three norm groups of four (male 0-3, female 4-7, groups of blanks 8-11); in each,
// dominance of the real rating, dominance of the ideal, love of the real rating, love of the
// ideal.
inline constexpr int kLearyNormColumns = 12;
inline constexpr int kLearyNormLowest = -22;
inline constexpr int kLearyNormHighest = 28;

struct LearyNormRow {
  int raw;
  std::array<std::int16_t, kLearyNormColumns> norm;
};

// clang-format off
inline constexpr LearyNormRow kLearyNormTable[] = {
//  raw     0   1   2   3   4   5   6   7   8   9  10  11
    {-22, {23, 24, 25, 23, 20, 20, 21, 20, 20, 22, 25, 27}},
    {-21, {23, 24, 25, 23, 21, 20, 21, 20, 21, 22, 25, 27}},
    {-20, {23, 24, 25, 23, 24, 20, 24, 20, 22, 22, 25, 27}},
    {-19, {26, 24, 25, 23, 24, 20, 24, 20, 24, 22, 25, 27}},
    {-18, {26, 24, 27, 23, 26, 20, 24, 20, 26, 22, 25, 27}},
    {-17, {26, 26, 29, 26, 29, 20, 24, 20, 28, 22, 25, 27}},
    {-16, {26, 26, 30, 26, 29, 20, 24, 20, 29, 22, 26, 27}},
    {-15, {28, 26, 30, 26, 31, 20, 25, 20, 30, 22, 27, 27}},
    {-14, {32, 26, 31, 26, 32, 21, 27, 21, 31, 22, 27, 27}},
    {-13, {32, 29, 31, 28, 33, 24, 29, 24, 32, 26, 28, 27}},
    {-12, {32, 31, 32, 28, 35, 24, 29, 25, 34, 27, 30, 27}},
    {-11, {32, 31, 33, 30, 35, 26, 30, 26, 34, 28, 30, 27}},
    {-10, {33, 32, 33, 32, 35, 29, 31, 28, 35, 29, 31, 29}},
    { -9, {35, 33, 36, 33, 38, 29, 32, 30, 36, 29, 32, 31}},
    { -8, {37, 34, 37, 33, 39, 30, 33, 30, 38, 30, 34, 32}},
    { -7, {37, 34, 39, 34, 41, 30, 34, 32, 39, 32, 35, 32}},
    { -6, {38, 34, 39, 37, 42, 31, 36, 33, 41, 33, 36, 34}},
    { -5, {40, 35, 40, 38, 44, 31, 37, 34, 42, 33, 37, 35}},
    { -4, {41, 35, 42, 39, 46, 31, 38, 36, 44, 34, 39, 36}},
    { -3, {44, 36, 43, 42, 47, 33, 39, 37, 45, 34, 40, 38}},
    { -2, {45, 37, 45, 44, 48, 34, 41, 39, 47, 34, 41, 40}},
    { -1, {45, 38, 46, 46, 50, 34, 43, 41, 48, 36, 42, 42}},
    {  0, {46, 40, 47, 47, 51, 35, 43, 42, 50, 37, 44, 43}},
    {  1, {48, 41, 49, 48, 52, 37, 47, 45, 51, 38, 46, 45}},
    {  2, {50, 42, 50, 50, 54, 39, 48, 49, 53, 40, 48, 47}},
    {  3, {51, 44, 53, 52, 57, 42, 49, 51, 55, 42, 50, 49}},
    {  4, {53, 45, 54, 55, 58, 45, 50, 53, 56, 43, 52, 52}},
    {  5, {54, 49, 56, 57, 59, 48, 52, 55, 57, 44, 53, 54}},
    {  6, {56, 52, 57, 59, 61, 52, 55, 57, 59, 50, 55, 55}},
    {  7, {58, 52, 58, 59, 62, 53, 56, 59, 61, 51, 56, 57}},
    {  8, {60, 56, 59, 62, 64, 58, 58, 61, 63, 53, 57, 59}},
    {  9, {63, 58, 62, 64, 66, 61, 59, 63, 65, 56, 59, 61}},
    { 10, {65, 60, 64, 64, 67, 64, 60, 65, 67, 58, 60, 64}},
    { 11, {67, 64, 66, 68, 70, 66, 62, 66, 69, 60, 62, 64}},
    { 12, {72, 67, 66, 69, 71, 69, 63, 69, 71, 61, 63, 66}},
    { 13, {74, 69, 67, 71, 71, 69, 65, 71, 72, 66, 64, 67}},
    { 14, {77, 77, 68, 72, 73, 71, 65, 73, 73, 68, 65, 69}},
    { 15, {77, 77, 69, 73, 74, 74, 66, 75, 75, 69, 66, 70}},
    { 16, {77, 77, 70, 73, 74, 77, 67, 77, 77, 70, 67, 73}},
    { 17, {77, 77, 71, 73, 77, 77, 68, 77, 78, 73, 68, 74}},
    { 18, {77, 77, 77, 73, 77, 79, 69, 77, 78, 73, 68, 74}},
    { 19, {77, 77, 77, 73, 79, 79, 71, 77, 78, 76, 70, 74}},
    { 20, {77, 77, 77, 73, 79, 79, 72, 79, 80, 78, 71, 74}},
    { 21, {77, 77, 77, 73, 79, 79, 73, 79, 80, 78, 73, 74}},
    { 22, {77, 77, 77, 73, 79, 79, 74, 79, 80, 78, 73, 74}},
    { 23, {77, 77, 77, 73, 79, 79, 74, 79, 80, 78, 74, 74}},
    { 24, {77, 77, 77, 73, 79, 79, 74, 79, 80, 78, 75, 74}},
    { 25, {77, 77, 77, 73, 79, 79, 74, 79, 80, 78, 75, 74}},
    { 26, {77, 77, 77, 73, 79, 79, 75, 79, 80, 78, 75, 74}},
    { 27, {77, 77, 77, 73, 79, 79, 76, 79, 80, 78, 75, 74}},
    { 28, {77, 77, 77, 73, 79, 79, 78, 79, 80, 78, 75, 74}},
};
// clang-format on

// Every raw value from the lowest to the highest has its row, in order: the lookup indexes
// the table by the value.
constexpr bool NormRowsAreConsecutive() {
  int raw = kLearyNormLowest;
  for (const LearyNormRow& row : kLearyNormTable) {
    if (row.raw != raw++) {
      return false;
    }
  }
  return raw == kLearyNormHighest + 1;
}
static_assert(NormRowsAreConsecutive());

}  // namespace zor
