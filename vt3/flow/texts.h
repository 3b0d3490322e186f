// The program's own lines: the banner of the modes menu, the credits of the key help and the
// footer of the test screens.
#pragma once

#include <string_view>

#include "platform/base/cp866.h"

namespace vt3 {

// Row 1 of the modes menu, 80 characters.
inline constexpr std::string_view kBanner =
    "  Кабинет психологической диагностики  \"Профиль\"                  ТЕСТ АЙЗЕНКА  "_cp;

inline constexpr std::string_view kCreditLines[2] = {
    "   Кабинет психологической диагностики \"Профиль\", версия 3"_cp,
    "   Программа: лаборатория психологического тестирования"_cp,
};

// Closes the 78-character footer of the test screens after its 54 blanks.
inline constexpr std::string_view kFooterName = "   Личностный тест EPI  "_cp;

}  // namespace vt3
