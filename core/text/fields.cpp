/*
 * Moves text in and out of fixed-width, blank-padded fields, turns dates between their two layouts
 * and picks noun forms. Nothing here keeps state; the century chosen for a two-digit year depends
 * on the clock. TextDateToDbf only rearranges characters, and IsRealDbfDate tells whether eight
 * bytes name a real day.
 */
#include "core/text/fields.h"

#include <cstring>

#include "platform/base/clock.h"

namespace zor {

void TrimLeft(char* text) {
  std::size_t blanks = std::strspn(text, " ");
  if (blanks > 0) {
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
  }
}

void RemoveBlanks(char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (*in != ' ') {
      *out++ = *in;
    }
  }
  *out = '\0';
}

void PadField(char* field, std::string_view text, std::size_t n) {
  // A zero byte ends the text early, so a view over a whole char buffer works too.
  std::size_t length = text.find('\0');
  if (length == std::string_view::npos) {
    length = text.size();
  }
  if (length > n) {
    length = n;
  }
  std::memcpy(field, text.data(), length);
  std::memset(field + length, ' ', n - length);
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

std::string FieldToString(const char* field, std::size_t n) {
  return std::string(field, n);
}

std::string DbfDateToText(const char* field) {
  return {field[6], field[7], '.', field[4], field[5], '.', field[2], field[3]};
}

void TextDateToDbf(std::string_view text, char* field) {
  char date[8];
  // Padding to eight makes short text read as blanks instead of past its end.
  PadField(date, text, sizeof date);
  const char day[2] = {date[0], date[1]};
  const char month[2] = {date[3], date[4]};
  const char year[2] = {date[6], date[7]};
  if (std::string_view(day, 2) == "  " && std::string_view(month, 2) == "  " &&
      std::string_view(year, 2) == "  ") {
    std::memset(field, ' ', 8);
    return;
  }
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
  int yy = digit(year[0]) * 10 + digit(year[1]);
  // With the clock in 2027, 27 gives 2027 and 28 gives 1928.
  bool thisCentury = yy <= pc::Now().year % 100;
  field[0] = thisCentury ? '2' : '1';
  field[1] = thisCentury ? '0' : '9';
  field[2] = year[0];
  field[3] = year[1];
  field[4] = month[0];
  field[5] = month[1];
  field[6] = day[0];
  field[7] = day[1];
}

std::string_view CountForm(unsigned n, std::string_view one, std::string_view few,
                           std::string_view many) {
  // Tested before the last digit: 111 would otherwise take `one`, and 12 `few`.
  if (n % 100 >= 11 && n % 100 <= 14) {
    return many;
  }
  if (n % 10 == 1) {
    return one;
  }
  if (n % 10 >= 2 && n % 10 <= 4) {
    return few;
  }
  return many;
}

bool IsRealDbfDate(const char* field) {
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (field[i] < '0' || field[i] > '9') {
      return false;
    }
    v[i] = field[i] - '0';
  }
  const int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  const int month = v[4] * 10 + v[5];
  const int day = v[6] * 10 + v[7];
  // The month must be in range before it indexes kDays.
  if (month < 1 || month > 12 || day < 1) {
    return false;
  }
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // So 2000 is a leap year and 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace zor
