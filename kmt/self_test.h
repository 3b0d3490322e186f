// The whole self-test: the instruction, the sixteen questions and the result text.
#pragma once

#include "core/scoring/kmt_texts.h"

namespace kmt {

// The steps of the test, for a sitting that gives it without its result text.
// The screen in the test's colours, its output window open.
void OpenTestWindow();
// The instruction, until a key is pressed, and the key that starts the questions.
void ShowInstruction();
// Shows the question until it gets an answer that counts, and returns it.
char Ask(const Box& question);

// Runs the test from the instruction to the result text; returns the exit status.
int KmtMain();

}  // namespace kmt
