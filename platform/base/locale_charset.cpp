/*
 * Finds the character set named by the user's locale and converts UTF-8 text into it for output.
 * ForLocale ties the steps together: LocaleCodeset gets the name, TakenAsUtf8 decides whether the
 * text may go out unchanged, and InCodeset otherwise converts it through iconv. When that
 * conversion is refused, the original UTF-8 is returned.
 */
#include "platform/base/locale_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdlib>

namespace pc {

std::string CodesetOfName(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    return {};
  }
  std::string_view rest = name.substr(dot + 1);
  return std::string(rest.substr(0, rest.find('@')));
}

std::string LocaleCodeset() {
  // Copied into a string because the next setlocale call may overwrite what the returned pointer
  // refers to.
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  const char* chosen = std::setlocale(LC_CTYPE, "");
  std::string codeset;
  if (chosen != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else {
    // A locale the system lacks still says what the terminal shows.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(var);
      if (value != nullptr && *value != '\0') {
        codeset = CodesetOfName(value);
        break;
      }
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

bool TakenAsUtf8(std::string_view codeset) {
  // "UTF-8", "utf8" and "UTF8" are one set.
  std::string plain;
  for (char c : codeset) {
    if (c != '-' && c != '_') {
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return plain.empty() || plain == "utf8" || codeset == "ANSI_X3.4-1968";
}

std::optional<std::string> InCodeset(std::string_view utf8, const std::string& codeset) {
  iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
  if (reinterpret_cast<std::intptr_t>(cd) == -1) {
    return std::nullopt;
  }
  std::string in(utf8);
  // For the six letters of "Привет", 12 bytes of UTF-8, this gives 64 bytes; KOI8-R fills 6 of
  // them, outLeft ends at 58, and the resize below leaves 6.
  std::string out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  // An error gives (size_t)-1, so comparing the result with 0 also catches malformed input and a
  // full buffer.
  std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // Characters the set lacks are counted as irreversible conversions: refused too.
  if (done != 0 || inLeft != 0) {
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::string ForLocale(std::string_view utf8) {
  std::string codeset = LocaleCodeset();
  if (!TakenAsUtf8(codeset)) {
    if (std::optional<std::string> converted = InCodeset(utf8, codeset)) {
      return *converted;
    }
  }
  return std::string(utf8);
}

}  // namespace pc
