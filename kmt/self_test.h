// The whole self-test: the instruction, the sixteen questions and the result text.
#pragma once

namespace kmt {

// Runs the test from the instruction to the result text; returns the exit status.
int KmtMain();

}  // namespace kmt
