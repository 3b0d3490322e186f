#include "tools/bankc/bank_source.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cp866.h"

namespace {

// A canonical source of `count` texts: text k is made by `body(k)` (lines joined by '\n').
template <typename Body>
std::string MakeSource(int count, Body body) {
  std::string s;
  for (int k = 0; k < count; ++k) {
    if (k > 0) {
      s += "\n";
    }
    s += "@" + std::to_string(k) + "\n" + body(k);
  }
  return s;
}

// The body is two lines with no escapes or unusual characters, so an error in a source built from
// it comes from what the test changed.
std::string Lyrcomm(int k) {
  return "Октант " + std::to_string(k + 1) + ".\nВторая строка.\n";
}

TEST(BankCompiler, LayoutOfASmallBank) {
  bankc::Result r = bankc::CompileBank("data/lyrcomm.txt", MakeSource(8, Lyrcomm));
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  const std::string& b = r.output;
  // The index must be complete before its bytes are read: a 2-byte count and eight 4-byte offsets
  // make 34.
  ASSERT_GE(b.size(), 34u);
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(b[1], 0);
  // Text 0 starts right after the index: 2 + 8 * 4.
  EXPECT_EQ(static_cast<unsigned char>(b[2]), 34);
  // The remaining three bytes of the first offset, which is stored low byte first.
  EXPECT_EQ(b[3] | b[4] | b[5], 0);
  // "О" (CP866 8Eh) is stored as CFh.
  EXPECT_EQ(static_cast<unsigned char>(b[34]), 0xCF);
  // The end of a text is a zero byte, and zero plus 41h is 41h.
  EXPECT_EQ(static_cast<unsigned char>(b.back()), 0x41);
}

TEST(BankCompiler, RoundTripIsExact) {
  // Escapes, glyphs, a kept empty line inside and at the end, an empty text.
  auto body = [](int k) -> std::string {
    switch (k) {
      case 0:
        // A backslash keeps a leading "@", "#" or "\" as text. Without it the first two lines
        // would be read as a header and a comment.
        return "\\@ не заголовок\n\\# не комментарий\n\\\\ обратная черта\n";
      case 1:
        // The empty line inside the text needs no mark because text follows it. The two at the end
        // are written as a lone "\", since plain blank lines there count as separators and are
        // dropped.
        return "  отступ, ↑ ↓ ▲ ▼ ■ № ё Ё\n\nпосле пустой\n\\\n\\\n";
      case 2:
        return "";
      default:
        return "Текст " + std::to_string(k) + "\n";
    }
  };
  std::string source = MakeSource(8, body);
  bankc::Result bank = bankc::CompileBank("lyrcomm.txt", source);
  ASSERT_TRUE(bank.errors.empty()) << bank.errors.front();
  // The name has the other extension here, yet the stem still selects the same bank.
  bankc::Result back = bankc::DecompileBank("lyrcomm.mbt", bank.output);
  ASSERT_TRUE(back.errors.empty()) << back.errors.front();
  EXPECT_EQ(back.output, source);
  // Comparing the bytes as well as the text shows that neither direction loses anything the other
  // would hide.
  bankc::Result again = bankc::CompileBank("lyrcomm.txt", back.output);
  ASSERT_TRUE(again.errors.empty());
  EXPECT_EQ(again.output, bank.output);
}

TEST(BankCompiler, CommentsNotesAndSeparatorsLeaveNoTrace) {
  std::string plain = MakeSource(8, Lyrcomm);
  // The quotes « and » have no CP866 form and would be errors in a text line; in a comment they
  // must pass.
  std::string noted = "# Комментарии «октантов»\n\n";
  for (int k = 0; k < 8; ++k) {
    // Each addition must vanish: the note after the header number, the comment under it, and the
    // run of blank lines before the next header.
    noted += "@" + std::to_string(k) + " октант " + std::to_string(k + 1) + "\n# заметка\n" +
             Lyrcomm(k) + "\n\n\n";
  }
  bankc::Result a = bankc::CompileBank("lyrcomm.txt", plain);
  // The upper-case name must find the same bank as the lower-case one.
  bankc::Result b = bankc::CompileBank("LYRCOMM.TXT", noted);
  ASSERT_TRUE(a.errors.empty() && b.errors.empty());
  EXPECT_EQ(a.output, b.output);
}

TEST(BankCompiler, ReportsEveryErrorWithItsLine) {
  std::string source =
      "Строка без заголовка\n"  // 1
      "@0\n"                    // 2
      "«кавычки»\n"             // 3
      "@2\n"                    // 4
      "рамка ║ внутри\n"        // 5
      "@3\n"                    // 6
      "\tтабуляция\n"           // 7
      "@4\n"                    // 8
      + std::string(79, 'x') +
      "\n"                            // 9
      "@5\n"                          // 10
      + std::string(78, 'x') + "\n";  // 11
  // The folder is part of the name given, and must come back unchanged at the start of each error
  // although the bank is looked up without it.
  bankc::Result r = bankc::CompileBank("dir/lyrcomm.txt", source);
  EXPECT_TRUE(r.output.empty());
  // Seven errors from one pass show that the compiler goes on after a bad line. The line of 78
  // characters passes while the one of 79 fails, and the jump from @0 to @2 is reported once, with
  // @3 then accepted as the next number.
  ASSERT_EQ(r.errors.size(), 7u);
  EXPECT_TRUE(r.errors[0].starts_with("dir/lyrcomm.txt:1: ")) << r.errors[0];
  EXPECT_TRUE(r.errors[1].starts_with("dir/lyrcomm.txt:3: ")) << r.errors[1];
  EXPECT_TRUE(r.errors[2].starts_with("dir/lyrcomm.txt:4: ")) << r.errors[2];
  EXPECT_NE(r.errors[2].find("expected @1"), std::string::npos) << r.errors[2];
  // "║" is BAh in CP866, the code that ends a line in a bank (stored as FBh), so it would split
  // the line if it were stored.
  EXPECT_TRUE(r.errors[3].starts_with("dir/lyrcomm.txt:5: ")) << r.errors[3];
  EXPECT_TRUE(r.errors[4].starts_with("dir/lyrcomm.txt:7: ")) << r.errors[4];
  EXPECT_TRUE(r.errors[5].starts_with("dir/lyrcomm.txt:9: ")) << r.errors[5];
  // Texts @6 and @7 are missing: reported at the end of the file.
  EXPECT_TRUE(r.errors[6].starts_with("dir/lyrcomm.txt:11: ")) << r.errors[6];
}

TEST(BankCompiler, ErrorsComeInTheOrderOfTheirLines) {
  std::string source = "@0\nпервая\n«вторая»\n";
  // With @0 this makes 129 texts, the full number for this bank, so the count adds no error of its
  // own.
  for (int k = 1; k < 129; ++k) source += "@" + std::to_string(k) + "\nУтверждение.\n";
  bankc::Result r = bankc::CompileBank("lyrques.txt", source);
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_TRUE(r.errors[0].starts_with("lyrques.txt:1: statement @0 has 2 lines")) << r.errors[0];
  EXPECT_TRUE(r.errors[1].starts_with("lyrques.txt:3: character 1 (\"«\")")) << r.errors[1];
}

TEST(BankCompiler, MissingAndSurplusTexts) {
  bankc::Result few = bankc::CompileBank("lyrcomm.txt", MakeSource(6, Lyrcomm));
  // Two texts are missing, @6 and @7, but they make one error.
  ASSERT_EQ(few.errors.size(), 1u);
  EXPECT_NE(few.errors[0].find("the last one here is @5"), std::string::npos) << few.errors[0];
  bankc::Result many = bankc::CompileBank("lyrcomm.txt", MakeSource(9, Lyrcomm));
  ASSERT_EQ(many.errors.size(), 1u);
  // The ninth text, @8, is reported at its own header: 4 * 8 + 1 = 33.
  EXPECT_TRUE(many.errors[0].starts_with("lyrcomm.txt:33: ")) << many.errors[0];
  // A name that is no known bank yields no output even when the source is well formed.
  EXPECT_TRUE(bankc::CompileBank("other.txt", MakeSource(8, Lyrcomm)).output.empty());
}

// One text of one bank gets `body`, and `ok` says whether the bank must then compile. `text` has
// to be below the bank's count, or the body is never placed and the case tests nothing.
struct LimitCase {
  const char* bank;
  int text;
  std::string body;
  bool ok;
};

class BankLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(BankLimits, EachReaderHasItsLimits) {
  const LimitCase& c = GetParam();
  const bankc::BankLayout* layout = bankc::FindBank(c.bank);
  ASSERT_NE(layout, nullptr);
  // The other texts hold one short line that fits the limits, so the outcome depends on the chosen
  // body alone.
  std::string source = MakeSource(
      layout->count, [&](int k) { return k == c.text ? c.body : std::string("Строка.\n"); });
  bankc::Result r = bankc::CompileBank(c.bank, source);
  EXPECT_EQ(r.errors.empty(), c.ok) << (r.errors.empty() ? "" : r.errors.front());
}

std::string Lines(int n, int width) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += std::string(static_cast<std::size_t>(width), 'a') + "\n";
  }
  return s;
}

// The cases come in pairs around a limit. In tyaques.txt, text 256 is still a statement (up to 3
// lines of 79, not empty), while text 257 may have 50 lines of 64 or be empty. In luscomm.txt,
// text 279 takes a width of 78 and text 280 already refuses 65.
INSTANTIATE_TEST_SUITE_P(Banks, BankLimits,
                         testing::Values(LimitCase{"tyaques.txt", 0, Lines(3, 79), true},
                                         LimitCase{"tyaques.txt", 0, Lines(4, 10), false},
                                         LimitCase{"tyaques.txt", 256, Lines(1, 80), false},
                                         LimitCase{"tyaques.txt", 5, "", false},
                                         LimitCase{"tyaques.txt", 257, Lines(50, 64), true},
                                         LimitCase{"tyaques.txt", 257, Lines(51, 10), false},
                                         LimitCase{"tyaques.txt", 257, Lines(1, 65), false},
                                         LimitCase{"tyaques.txt", 257, "", true},
                                         LimitCase{"lyrques.txt", 127, Lines(2, 10), false},
                                         LimitCase{"lyrques.txt", 127, Lines(1, 79), true},
                                         LimitCase{"lyrques.txt", 128, Lines(20, 64), true},
                                         LimitCase{"luscomm.txt", 279, Lines(30, 78), true},
                                         LimitCase{"luscomm.txt", 279, Lines(1, 79), false},
                                         LimitCase{"luscomm.txt", 280, Lines(1, 65), false},
                                         LimitCase{"tyacommh.txt", 24, Lines(1, 79), false},
                                         LimitCase{"tyacomml.txt", 0, "", true}));

TEST(BankDecompiler, DamagedBanksAreReportedNotWritten) {
  std::string good = bankc::CompileBank("lyrcomm.txt", MakeSource(8, Lyrcomm)).output;
  ASSERT_FALSE(good.empty());
  // Dropping the last byte removes the terminator of text 7, so only that text is named.
  std::string cut = good.substr(0, good.size() - 1);
  bankc::Result noEnd = bankc::DecompileBank("lyrcomm.mbt", cut);
  EXPECT_TRUE(noEnd.output.empty());
  ASSERT_EQ(noEnd.errors.size(), 1u);
  EXPECT_NE(noEnd.errors[0].find("text 7"), std::string::npos) << noEnd.errors[0];

  std::string past = good;
  // Byte 16 is the third byte of index entry 3; 10h there adds 10h * 65536 = 1048576 to the
  // offset.
  past[2 + 4 * 3 + 2] = 0x10;  // text 3 at 1 MB
  bankc::Result farAway = bankc::DecompileBank("lyrcomm.mbt", past);
  ASSERT_EQ(farAway.errors.size(), 1u);
  EXPECT_NE(farAway.errors[0].find("past the end"), std::string::npos) << farAway.errors[0];

  // Twenty bytes end inside the 34-byte index, before any text.
  EXPECT_FALSE(bankc::DecompileBank("lyrcomm.mbt", good.substr(0, 20)).errors.empty());
}

// Bank bytes laid out by hand: the bodies (stored bytes, terminators included) in the order
// given by `order`, the index pointing at each.
std::string HandBank(const std::vector<std::string>& bodies, const std::vector<int>& order) {
  // The index is reserved first and filled in as bodies are appended. Only the low byte of the
  // count is set, so this serves banks of fewer than 256 texts.
  std::string bank(2 + 4 * bodies.size(), '\0');
  bank[0] = static_cast<char>(bodies.size());
  for (int k : order) {
    // The offset is the size before the body is added, low byte first. With `EightBodies` in
    // order, text 0 is at 34 and, being 3 bytes long, puts text 1 at 37.
    std::size_t at = bank.size();
    for (int i = 0; i < 4; ++i) {
      bank[2 + 4 * static_cast<std::size_t>(k) + static_cast<std::size_t>(i)] =
          static_cast<char>((at >> (8 * i)) & 0xFF);
    }
    bank += bodies[static_cast<std::size_t>(k)];
  }
  return bank;
}

// "x" a line of the body of text k: stored 'x' + 41h, then the two terminators.
std::vector<std::string> EightBodies() {
  std::vector<std::string> bodies;
  bodies.reserve(8);
  for (int k = 0; k < 8; ++k) {
    // Text k has k + 1 letters, so the bodies differ in length and a mixed-up offset shows. FBh
    // ends the line and 41h ends the text.
    bodies.push_back(std::string(static_cast<std::size_t>(k + 1), '\xB9') + "\xFB\x41");
  }
  return bodies;
}

TEST(BankDecompiler, RefusesABankThatWouldNotComeBackByteForByte) {
  std::vector<int> inOrder = {0, 1, 2, 3, 4, 5, 6, 7};
  std::string good = HandBank(EightBodies(), inOrder);
  bankc::Result ok = bankc::DecompileBank("lyrcomm.mbt", good);
  ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
  // The bank built by hand is accepted and comes back exactly, so the refusals below are due to
  // the single change made in each.
  EXPECT_EQ(bankc::CompileBank("lyrcomm.txt", ok.output).output, good);

  std::vector<std::string> junk = EightBodies();
  // The two bytes go in before the final 41h but after the FBh, so they belong to no finished
  // line.
  junk[3].insert(junk[3].size() - 1, "\xB9\xB9");
  std::string header = good;
  header[0] = 9;
  std::vector<std::string> wideBodies = EightBodies();
  wideBodies[2] = std::string(79, '\xB9') + "\xFB\x41";

  struct Case {
    std::string bank;
    std::string says;
  };
  for (const Case& c : std::vector<Case>{
           {HandBank(junk, inOrder), "text 3 has 2 bytes after its last line"},
           {header, "bytes 0-1"},
           {good + '\x41', "1 bytes after the last text"},
           {HandBank(EightBodies(), {7, 6, 5, 4, 3, 2, 1, 0}), "not laid out back to back"},
           {HandBank(wideBodies, inOrder), "text 2: line of 79 characters"},
       }) {
    bankc::Result r = bankc::DecompileBank("dir/lyrcomm.mbt", c.bank);
    EXPECT_TRUE(r.output.empty()) << c.says;
    ASSERT_EQ(r.errors.size(), 1u) << c.says;
    EXPECT_TRUE(r.errors[0].starts_with("dir/lyrcomm.mbt:0: ")) << r.errors[0];
    EXPECT_NE(r.errors[0].find(c.says), std::string::npos) << r.errors[0];
  }
}

TEST(BankCompiler, EveryBadCharacterOfALineIsNamed) {
  std::string source =
      MakeSource(8, [](int k) { return k == 4 ? std::string("«текст» — ║\n") : Lyrcomm(k); });
  bankc::Result r = bankc::CompileBank("lyrcomm.txt", source);
  ASSERT_EQ(r.errors.size(), 1u);
  const std::string& e = r.errors[0];
  EXPECT_TRUE(e.starts_with("lyrcomm.txt:18: character 1 (\"«\") has no CP866 form")) << e;
  for (const char* part :
       {"character 7 (\"»\")", "character 9 (\"—\")", "character 11 (\"║\") cannot be stored"}) {
    EXPECT_NE(e.find(part), std::string::npos) << part << " in " << e;
  }
}

}  // namespace
