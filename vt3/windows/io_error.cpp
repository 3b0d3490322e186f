#include "vt3/windows/io_error.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

// The numbers of the DOS file services, which the users' batch files test.
constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyFiles = 4, kAccessDenied = 5;
constexpr int kReadFault = 100, kWriteFault = 101, kDeviceFault = 160;

}  // namespace

int IoErrorNumber(int err, IoOperation op) {
  switch (err) {
    case ENOENT:
      return op == IoOperation::kOpen ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case ENXIO:
    case ENODEV:
      return kDeviceFault;
    default:
      return op == IoOperation::kRead || op == IoOperation::kOpen ? kReadFault : kWriteFault;
  }
}

int ShowIoError(int err, IoOperation op, std::string_view path, std::string_view detail) {
  const int number = IoErrorNumber(err, op);
  std::string message;
  message += "Ошибка ввода-вывода "_cp;
  message += std::to_string(number);
  message += " : ";
  message += pc::ToCp866(path);
  // On the bottom row of the whole screen; the window and colour the program works in stay.
  const pc::con::WindowRect window = pc::con::Window();
  const std::uint8_t attr = pc::con::Attr();
  const int x = pc::con::WhereX(), y = pc::con::WhereY();
  pc::con::SetWindow(1, 1, pc::kCols, pc::kRows);
  pc::con::SetAttr(0x07);
  pc::con::GotoXY(1, pc::kRows);
  pc::con::ClrEol();
  PutCellText(1, pc::kRows, message, 0x4F);
  if (!detail.empty()) {
    pc::con::GotoXY(1, pc::kRows - 1);
    pc::con::ClrEol();
    PutCellText(1, pc::kRows - 1, detail.substr(0, pc::kCols), 0x4F);
  }
  pc::con::SetWindow(window.x1, window.y1, window.x2, window.y2);
  pc::con::SetAttr(attr);
  pc::con::GotoXY(x, y);
  return number;
}

void FailIo(int err, IoOperation op, std::string_view path) {
  const int number = ShowIoError(err, op, path);
  // The message stays shown after the end; one line end more leaves the row below it to the
  // shell's prompt, which would otherwise cover it.
  pc::con::SetWindow(1, 1, pc::kCols, pc::kRows);
  pc::con::SetAttr(0x07);
  pc::con::GotoXY(1, pc::kRows);
  pc::con::WriteLn();
  pc::Exit(number);
}

}  // namespace vt3
