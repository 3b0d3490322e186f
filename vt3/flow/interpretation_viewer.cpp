#include "vt3/flow/interpretation_viewer.h"

#include <cstdio>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/windows/operator_errors.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr char kPageEnd = '#';
constexpr int kTabWidth = 8;
constexpr int kEsc = 27;

// Shows one page; returns false when the file ended inside it.
bool ShowPage(std::FILE* file) {
  pc::con::ClrScr();
  FocusAt(1, 1);  // a reader reads the page from its top
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) return false;
    if (c == kPageEnd) return true;
    if (c == '\r' || c == '\n') {
      if (c == '\r') {
        int next = std::fgetc(file);
        if (next != '\n' && next != EOF) std::ungetc(next, file);
      }
      pc::con::WriteLn();
    } else if (c == '\t') {
      int x = pc::con::WhereX() + kTabWidth;
      if (x <= pc::con::Window().x2 - pc::con::Window().x1 + 1) {
        pc::con::GotoXY(x, pc::con::WhereY());
      }
    } else {
      // Only line ends and tabs act; any other control byte from the file is a blank.
      const char ch = pc::IsControlCode(static_cast<unsigned char>(c)) ? ' ' : static_cast<char>(c);
      pc::con::Write(std::string_view(&ch, 1));
    }
  }
}

bool AtEnd(std::FILE* file) {
  int c = std::fgetc(file);
  if (c == EOF) return true;
  std::ungetc(c, file);
  return false;
}

// A folder of that name opens as a file here but gives nothing to read.
std::FILE* OpenText(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return nullptr;
  if (AtEnd(file) && std::ferror(file) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

void ShowInterpretation() {
  std::FILE* file = OpenText("vt3.int");
  if (file == nullptr) {
    ShowFileMissing("vt3.int");
    WaitKeyOrClick();
    return;
  }
  while (!AtEnd(file)) {
    const bool pageEnded = ShowPage(file);
    if (pc::ReadChar() == kEsc || !pageEnded) break;
  }
  std::fclose(file);
}

}  // namespace vt3
