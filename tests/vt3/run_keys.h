// The keys of a whole vt3 test run, for the tests that go through one, and the program run on
// them under /AUTO.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "screen_support.h"
#include "vt3/flow/program.h"

namespace vt3test {

// Six fields accepted as typed and the instruction.
inline headless::Script& FormKeys(headless::Script& s) {
  s.Text("bdfyjd").Key(pc::key::kEnter);  // ИВАНОВ
  s.Text("gtnh").Key(pc::key::kEnter);    // ПЕТР
  s.Key(pc::key::kEnter);
  s.Text("v").Key(pc::key::kEnter);      // М
  s.Text("pfdjl").Key(pc::key::kEnter);  // ЗАВОД
  s.Text("1975").Key(pc::key::kEnter);
  s.Key(pc::key::kEnter);
  return s;
}

// 57 answers, "Да" unless the answer's index is listed in `no`; the first key of answer i
// comes `extraMs(i)` later than the script's gap after the key before it.
inline headless::Script& AnswerKeys(headless::Script& s, std::initializer_list<int> no,
                                    const std::function<std::uint64_t(int)>& extraMs) {
  for (int i = 1; i <= 57; ++i) {
    bool isNo = false;
    for (int n : no) isNo = isNo || n == i;
    s.After(extraMs(i));
    if (isNo) s.Key(pc::key::kDown);
    s.Key(pc::key::kEnter);
  }
  return s;
}

// The form, the instruction and 57 answers, each key after the script's gap.
inline headless::Script& TestRunKeys(headless::Script& s, std::initializer_list<int> no = {}) {
  return AnswerKeys(FormKeys(s), no, [](int) { return std::uint64_t{0}; });
}

struct ProgramEnd {
  int status = -2;
  std::string error;
};

inline ProgramEnd RunAuto(const headless::Script& script, const std::string& dataDir) {
  Start(script);
  std::string a1 = "/AUTO", a2 = dataDir;
  char* argv[] = {const_cast<char*>("vt3"), a1.data(), a2.data()};
  ProgramEnd r;
  try {
    const int exitStatus = headless::Run([&] { r.status = vt3::Vt3Main(3, argv); });
    if (exitStatus != -1) r.status = exitStatus;
  } catch (const headless::ScriptError& e) {
    r.error = e.what();
  }
  return r;
}

// A run in a child process that dies when its keys run out, as a killed program: its files
// and locks let go by the system.
inline void RunAutoAndDie(const headless::Script& script, const std::string& dataDir) {
  const pid_t pid = fork();
  if (pid == 0) {
    RunAuto(script, dataDir);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace vt3test
