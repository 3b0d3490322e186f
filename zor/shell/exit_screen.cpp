/*
 * Asks whether to leave and, if so, paints a farewell with the session's start, end and length
 * before ending the process. ConfirmExit takes the difference between StartTime and the current
 * clock, so StartTime must be set at the start of the program. ClockTime formats the two moments
 * as local time, while DurationText splits the elapsed seconds into units and picks the Russian
 * word endings.
 */
#include "zor/shell/exit_screen.h"

#include <cstdio>

#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

std::int64_t StartTime = 0;

namespace {

// Pads to at least two digits, so 5 becomes "05".
std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string ClockTime(std::int64_t calendarSeconds) {
  pc::DateTime t = pc::LocalDateTime(calendarSeconds);
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

}  // namespace

std::string DurationText(std::int64_t seconds) {
  // Each unit is divided out and then reduced by the next larger one. For 93784 seconds: 93784 /
  // 3600 = 26, and 26 % 24 = 2 hours; 93784 / 60 = 1563, and 1563 % 60 = 3 minutes; 93784 % 60 = 4
  // seconds.
  int hours = static_cast<int>(seconds / 3600 % 24);
  int minutes = static_cast<int>(seconds / 60 % 60);
  int secs = static_cast<int>(seconds % 60);
  std::string text = TwoDigits(hours);
  text.append(CountForm(hours, " час"_cp, " часа"_cp, " часов"_cp));
  text += " " + TwoDigits(minutes);
  text.append(" минут"_cp);
  // The stem is already complete for counts that take the third form, so that ending is empty.
  text.append(CountForm(minutes, "у"_cp, "ы"_cp, ""));
  text += " " + TwoDigits(secs);
  text.append(" секунд"_cp);
  text.append(CountForm(secs, "у"_cp, "ы"_cp, ""));
  text += ".";
  return text;
}

void ConfirmExit() {
  if (AskKey(16, "Вы действительно хотите выйти в DOS (+/-) ?"_cp, "+-", '+') == '-') {
    return;
  }
  // Read after the answer, so the time the question stood on the screen is counted as well.
  std::int64_t endTime = pc::CalendarSeconds();
  ClearRect(0, 0, 10, 79, scheme.viewerText);
  ClearRect(11, 0, 24, 79, 0x07);
  std::string span;
  span.append("Вы провозились с системой с  "_cp);
  span += ClockTime(StartTime);
  span.append("  до  "_cp);
  span += ClockTime(endTime);
  PutText(2, 10, 0, scheme.viewerText, span);
  PutText(3, 10, 0, scheme.viewerText, "                 всего : "_cp);
  PutText(3, 38, 0, scheme.title, DurationText(endTime - StartTime));
  PutText(5, 23, 0, scheme.viewerText, "Спасибо за использование системы !"_cp);
  PutText(6, 17, 0, scheme.viewerText, "Надеемся, результаты работы Вам пригодятся."_cp);
  PutText(8, 8, 0, scheme.viewerText,
          " Со всеми замечаниями и предложениями обращайтесь по адресу : "_cp);
  PutText(9, 8, 0, scheme.viewerText,
          " к разработчикам системы - через службу поддержки Вашей организации."_cp);
  // Puts the cursor at the start of the first row below the farewell and makes it visible again,
  // since the menus run with it hidden; nothing after pc::Exit could do so.
  GotoCell(11, 0);
  SetCursorShape(pc::CursorShape::kNormal);
  pc::Exit(0);
}

}  // namespace zor
