// The keys of a whole vt3 test run, for the tests that go through one.
#pragma once

#include <initializer_list>

#include "platform/headless/headless.h"
#include "platform/machine/platform.h"

namespace vt3test {

// Six fields accepted as typed, the instruction, 57 answers ("Да" unless the answer's index
// is listed in `no`).
inline headless::Script& TestRunKeys(headless::Script& s, std::initializer_list<int> no = {}) {
  s.Text("bdfyjd").Key(pc::key::kEnter);  // ИВАНОВ
  s.Text("gtnh").Key(pc::key::kEnter);    // ПЕТР
  s.Key(pc::key::kEnter);
  s.Text("v").Key(pc::key::kEnter);      // М
  s.Text("pfdjl").Key(pc::key::kEnter);  // ЗАВОД
  s.Text("1975").Key(pc::key::kEnter);
  s.Key(pc::key::kEnter);
  for (int i = 1; i <= 57; ++i) {
    bool isNo = false;
    for (int n : no) isNo = isNo || n == i;
    if (isNo) s.Key(pc::key::kDown);
    s.Key(pc::key::kEnter);
  }
  return s;
}

}  // namespace vt3test
