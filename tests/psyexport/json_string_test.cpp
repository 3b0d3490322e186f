// The JSON strings of export.json: what must be escaped is, UTF-8 passes, and a byte that
// begins no character becomes U+FFFD rather than a file no parser takes.
#include <gtest/gtest.h>

#include <string>

#include "psyexport/export_json.h"

namespace {

TEST(JsonString, EscapesWhatJsonForbidsAndKeepsUtf8) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"Фамилия ё €", R"("Фамилия ё €")"},
      {R"(a"b\c/)", R"("a\"b\\c/")"},
      {"line\r\n\ttab\x01\x1f\x7f", R"("line\u000d\u000a\u0009tab\u0001\u001f)"
                                    "\x7f\""},
      {"\xff"
       "a\xd0",
       R"("\ufffda\ufffd")"},  // a stray byte, a cut character
      {"\xc0\xaf"
       "\xe2\x82"
       "b",
       R"("\ufffd\ufffd\ufffd\ufffdb")"},  // overlong, short
      {"\xf0\x9f\x99\x82", "\"\xf0\x9f\x99\x82\""},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    psyexport::AppendJsonString(out, c.text);
    EXPECT_EQ(out, "x" + c.json) << c.text;
  }
}

}  // namespace
