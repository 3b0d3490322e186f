// String and date helpers of the forms and the blank databases. Strings are CP866; fields
// are fixed-width, blank-padded and without a terminator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zor {

// Remove, in place, the leading blanks / every blank of a zero-terminated string.
void TrimLeft(char* text);
void RemoveBlanks(char* text);
// Copies the text into a field of n bytes: its characters up to n, then blanks.
void PadField(char* field, std::string_view text, std::size_t n);
// The text without its leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);
// The n bytes of a field as a string.
std::string FieldToString(const char* field, std::size_t n);
// YYYYMMDD -> DD.MM.YY.
std::string DbfDateToText(const char* field);
// DD.MM.YY -> YYYYMMDD in the 8 bytes of `field`. A year up to this year's last two digits
// is in this century, a later one in the last; a blank date gives eight blanks.
void TextDateToDbf(std::string_view text, char* field);
// Whether the 8 bytes YYYYMMDD are digits that name a day of the calendar.
bool IsRealDbfDate(const char* field);

// The form of a noun after the count n: `one` after 1, 21, 31..., `few` after 2-4, 22-24...,
// `many` after the rest and after 11-14 of every hundred ("1 бланк", "3 бланка", "5 бланков").
std::string_view CountForm(unsigned n, std::string_view one, std::string_view few,
                           std::string_view many);

}  // namespace zor
