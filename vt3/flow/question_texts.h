// The 57 questions of the inventory, one to three screen lines each.
#pragma once

#include <array>
#include <string_view>

#include "core/records/vt3_run.h"

namespace vt3 {

struct QuestionText {
  std::array<std::string_view, 3> lines;  // CP866, unused lines empty
  int lineCount;
};

extern const std::array<QuestionText, kQuestionCount> kQuestions;

}  // namespace vt3
