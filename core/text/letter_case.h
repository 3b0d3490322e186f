// Letters of CP866 text compared without their case: the register's search and its check for
// a respondent entered twice.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// The letter in small case, and ё as е (people write either); other codes as they are.
char FoldLetter(char c);
// The text folded letter by letter.
std::string FoldText(std::string_view text);

}  // namespace zor
