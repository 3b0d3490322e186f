// The answers as numbers for reliability and scale analysis: 1 for yes ("+"), 0 for no ("-"),
// nothing for none.
#pragma once

#include <string>
#include <string_view>

#include "psyexport/table.h"

namespace psyexport {

// The table's answer columns as codes, labelled 1 "да" and 0 "нет".
void UseAnswerCodes(Table& table);

// The stored answers as their codes, a blank kept for none, into `out`.
void PutAnswerCodes(std::string& out, std::string_view stored);

}  // namespace psyexport
