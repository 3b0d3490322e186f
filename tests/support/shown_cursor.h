// The cursor as the display got it with each screen, for the tests of the reader mode.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"

namespace testsupport {

struct ShownCursor {
  int row = 0;
  int col = 0;
  bool visible = false;
  friend bool operator==(const ShownCursor&, const ShownCursor&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ShownCursor& c) {
    return out << "(" << c.row << ", " << c.col << (c.visible ? ", shown)" : ", hidden)");
  }
};

inline std::vector<ShownCursor>& ShownCursors() {
  static std::vector<ShownCursor> cursors;
  return cursors;
}

// Headless options that keep each shown cursor unlike the one before it.
inline headless::Options KeepingShownCursors() {
  ShownCursors().clear();
  headless::Options options;
  options.presented = [](const pc::Screen& s) {
    const ShownCursor c{s.cursorRow, s.cursorCol, s.cursorShape != pc::CursorShape::kHidden};
    if (ShownCursors().empty() || !(ShownCursors().back() == c)) ShownCursors().push_back(c);
  };
  return options;
}

// Visible cursors at (row, col) of each pair, in turn.
inline std::vector<ShownCursor> VisibleAt(std::initializer_list<std::pair<int, int>> places) {
  std::vector<ShownCursor> cursors;
  for (auto [row, col] : places) cursors.push_back({row, col, true});
  return cursors;
}

// A screen run in reader mode on scripted keys, and the cursor it should show at each wait.
struct FocusCase {
  const char* name;
  std::vector<pc::KeyCode> keys;
  std::function<void()> screen;
  std::vector<ShownCursor> shown;
};

inline headless::Script ScriptOf(const FocusCase& c) {
  headless::Script script;
  for (pc::KeyCode k : c.keys) script.Key(k);
  return script;
}

inline std::string FocusCaseName(const testing::TestParamInfo<FocusCase>& info) {
  return info.param.name;
}

}  // namespace testsupport
