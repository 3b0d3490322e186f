// The question texts of the two questionnaires, loaded whole before the first question.
#pragma once

#include <array>
#include <string>

#include "core/banks/bank_format.h"

namespace zor {

// A Yampolsky question: up to three lines; a line it does not have is empty.
using QuestionLines = std::array<std::string, kQuestionLines>;
using YampolskyQuestions = std::array<QuestionLines, kYampolskyInstruction>;
using LearyStatements = std::array<std::string, kLearyInstruction>;

// Read tyaques.mbt / lyrques.mbt from the test's text folder, counting the questions in a
// progress window. A bank that cannot be opened is reported in a message; false then.
bool LoadYampolskyQuestions(YampolskyQuestions& questions);
bool LoadLearyStatements(LearyStatements& statements);

}  // namespace zor
