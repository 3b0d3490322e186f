#include "zor/shell/exit_screen.h"

#include <cstdio>

#include "platform/cp866.h"
#include "platform/platform.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

std::int64_t StartTime = 0;

namespace {

// The ending of a count of minutes or seconds (and hours): 1, 21, 31... take "у",
// 2-4, 22-24... take "ы", the teens and the rest none.
std::string_view Ending(int n, std::string_view one, std::string_view few, std::string_view many) {
  if (n >= 10 && n <= 20) {
    return many;
  }
  if (n % 10 == 1) {
    return one;
  }
  if (n % 10 >= 2 && n % 10 <= 4) {
    return few;
  }
  return many;
}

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
  int hours = static_cast<int>(seconds / 3600 % 24);
  int minutes = static_cast<int>(seconds / 60 % 60);
  int secs = static_cast<int>(seconds % 60);
  std::string text = TwoDigits(hours);
  text.append(Ending(hours, " час"_cp, " часа"_cp, " часов"_cp));
  text += " " + TwoDigits(minutes);
  text.append(" минут"_cp);
  text.append(Ending(minutes, "у"_cp, "ы"_cp, ""));
  text += " " + TwoDigits(secs);
  text.append(" секунд"_cp);
  text.append(Ending(secs, "у"_cp, "ы"_cp, ""));
  text += ".";
  return text;
}

void ConfirmExit() {
  if (AskKey(16, "Вы действительно хотите выйти в DOS (+/-) ?"_cp, "+-", '+') == '-') {
    return;
  }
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
  GotoCell(11, 0);
  SetCursorShape(pc::CursorShape::kNormal);
  pc::Exit(0);
}

}  // namespace zor
