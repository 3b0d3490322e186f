// psyexport --erase: every trace of one person removed from a working folder.
//   psyexport --erase --name "Фамилия Имя Отчество" --birth YYYY-MM-DD [--yes] [--vt3-dir D]
//   [FOLDER] psyexport --erase --respondent ID [--yes] [--vt3-dir D] [FOLDER]
// It names what it finds, asks, removes, and tells what it removed; an erasure cut short is
// finished first by the next one.
#pragma once

#include "core/erasure/erasure.h"

namespace psyexport {

// Whether the arguments ask for an erasure.
bool AsksErase(int argc, char** argv);
// 0 when everything found is removed (or nothing was found), 1 when something is left (told
// on standard error) or the erasure was not confirmed, 2 for a wrong command line.
int RunErase(int argc, char** argv);

// The stages of an erasure, so that a test can stop at each.
using core::ErasureStage;
using core::SetErasureStageHook;

}  // namespace psyexport
