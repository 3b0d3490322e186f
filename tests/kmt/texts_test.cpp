/*
 * Checks the fixed texts of the self-test as data: the shape of each box, the opening words and
 * numbering of the questions, and the score bands with their results. The texts are CP866, one
 * byte to a column, so widths are measured on the raw lines, while words are converted to UTF-8
 * for comparing and for messages. ExpectBoxShape looks at the finished lines from BoxLines and
 * TextLines at the words inside. The last test writes a box to the simulated screen instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/scoring/kmt_texts.h"
#include "kmt/box.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "platform/machine/console.h"

namespace {

// A line of spaces alone gives npos for both ends and has to be caught before substr, which would
// throw on such a start.
std::string Trimmed(std::string_view line) {
  std::size_t end = line.find_last_not_of(' ');
  std::size_t begin = line.find_first_not_of(' ');
  return end == std::string_view::npos ? std::string()
                                       : std::string(line.substr(begin, end - begin + 1));
}

// The text lines of a box: its inner lines that are not empty, which must stand together.
std::vector<std::string> TextLines(const kmt::Box& box, const std::string& what) {
  std::vector<std::string> text;
  bool ended = false;
  for (std::string_view inner : box.inner) {
    // An entry without any characters ends the list; a line made of spaces goes on to the trim
    // below.
    if (inner.empty()) {
      break;
    }
    std::string t = Trimmed(inner);
    if (t.empty()) {
      // Blank lines above the text do not count, since text is still empty there. After the first
      // text line a blank one sets ended, and any text that follows fails the check.
      ended = ended || !text.empty();
      continue;
    }
    EXPECT_FALSE(ended) << what << ": an empty line inside the text";
    text.push_back(pc::ToUtf8(t));
  }
  return text;
}

// innerLines counts the lines between the borders, blank ones included, and must be at least 1.
// The ASSERT on the size leaves this function before the lines are indexed, but the calling test
// goes on.
void ExpectBoxShape(const kmt::Box& box, std::size_t innerLines, const std::string& what) {
  std::vector<std::string> lines = kmt::BoxLines(box);
  ASSERT_EQ(lines.size(), innerLines + 2) << what;
  for (const std::string& line : lines) {
    // The size in bytes is the width in columns only because the line is still CP866; in UTF-8 a
    // border character would count as several.
    EXPECT_EQ(line.size(), 57u) << what << ": " << pc::ToUtf8(line);
  }
  std::string rule;
  for (int i = 0; i < 55; ++i) {
    rule += "═";
  }
  EXPECT_EQ(pc::ToUtf8(lines.front()), "╔" + rule + "╗") << what;
  EXPECT_EQ(pc::ToUtf8(lines.back()), "╚" + rule + "╝") << what;
  // Skips the first and last line, which are the borders compared above.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].front(), "║"_cp[0]) << what << " line " << i;
    EXPECT_EQ(lines[i].back(), "║"_cp[0]) << what << " line " << i;
  }
  EXPECT_TRUE(Trimmed(box.inner.front()).empty()) << what << ": no empty line on top";
  EXPECT_TRUE(Trimmed(box.inner[innerLines - 1]).empty()) << what << ": no empty line below";
}

TEST(KmtTexts, TheInstructionBoxHasEightInnerLines) {
  ExpectBoxShape(kmt::kInstruction, 8, "instruction");
  EXPECT_EQ(Trimmed(kmt::kInstruction.inner[1]),
            "Т Е С Т   Н А   К О М М У Н И К А Б Е Л Ь Н О С Т Ь"_cp);
}

TEST(KmtTexts, QuestionBoxesAreNumberedAndEndInTheAnswerKeys) {
  const char* const firstWords[16] = {
      "Вам предстоит деловая встреча",
      "Откладываете ли Вы визит к врачу",
      "Вызывает ли у Вас неудовольствие",
      "Вам предлагают выехать в командировку",
      "Трудно ли Вам делиться своими переживаниями",
      "Раздражаетесь ли Вы, если незнакомый человек",
      "Верите ли Вы, что существует проблема",
      "Постесняетесь ли Вы напомнить знакомому",
      "В ресторане или столовой",
      "Оказавшись один на один с незнакомым",
      "Вас приводит в ужас любая длинная очередь",
      "Боитесь ли Вы участвовать в комиссии",
      "У Вас есть собственные, сугубо индивиду",
      "Услышав где-либо в",
      "Вызывает ли у Вас досаду просьба помочь",
      "Охотнее ли Вы излагаете свою точку зрения",
  };
  for (std::size_t i = 0; i < kmt::kQuestions.size(); ++i) {
    const std::string what = "question " + std::to_string(i + 1);
    // Index 11 is question 12, whose box has seven inner lines and so nine in all; the other boxes
    // have ten.
    ExpectBoxShape(kmt::kQuestions[i], i == 11 ? 7 : 8, what);
    std::vector<std::string> text = TextLines(kmt::kQuestions[i], what);
    // Must hold before front() and back() are used, so it is fatal where the upper limit is not.
    ASSERT_GE(text.size(), 2u) << what;
    EXPECT_LE(text.size(), 5u) << what;
    // rfind with position 0 can match only at the start, so a result of 0 means that the line
    // begins with these words.
    EXPECT_EQ(text.front().rfind(std::to_string(i + 1) + ". " + firstWords[i], 0), 0u)
        << what << ": " << text.front();
    EXPECT_TRUE(text.back().ends_with("(y/n/s)")) << what << ": " << text.back();
  }
}

TEST(KmtTexts, ResultBoxesFollowTheBandTable) {
  struct Band {
    int low, high;
    std::size_t lines;
    const char* firstWords;
  };
  // Highest scores first. The bands meet without gap or overlap from 0 to 32, the sum of sixteen
  // answers at 2 points each.
  const Band bands[6] = {
      {30, 32, 2, "Вы явно некоммуникабельны, и это беда, от"},
      {25, 29, 2, "Вы замкнуты, неразговорчивы, предпочитаете"},
      {19, 24, 5, "Вы достаточно общительны, в незнакомой обста-"},
      {14, 18, 4, "У Вас нормальная коммуникабельность."},
      {6, 13, 6, "Вы, должно быть,"},
      {0, 5, 4, "Ваша общительность явно чрезмерна"},
  };
  ASSERT_EQ(kmt::kResultBands.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const kmt::ResultBand& band = kmt::kResultBands[i];
    const std::string what = "band " + std::to_string(bands[i].low);
    EXPECT_EQ(band.low, bands[i].low) << what;
    EXPECT_EQ(band.high, bands[i].high) << what;
    // Each result box has eight inner lines whatever the length of its text: six lines of text
    // leave one blank above and one below, two lines leave six blanks.
    ExpectBoxShape(band.box, 8, what);
    std::vector<std::string> text = TextLines(band.box, what);
    ASSERT_EQ(text.size(), bands[i].lines) << what;
    EXPECT_EQ(text.front().rfind(bands[i].firstWords, 0), 0u) << what << ": " << text.front();
  }
}

// Written over a window cleared in another attribute, the blank line before a box shows its
// length.
TEST(KmtTexts, ABlankLineOfTheGivenWidthPrecedesTheBox) {
  // Two neighbouring widths show that the argument is obeyed: for 56, columns 0-55 carry the new
  // attribute and column 56 keeps the old one.
  for (int blank : {56, 57}) {
    headless::Install(headless::Script());
    pc::con::SetWindow(1, 1, 80, 25);
    // The order matters: the screen is cleared in 0x07 first, and the switch to 0x51 then marks
    // just the cells written afterwards.
    pc::con::SetAttr(0x07);
    pc::con::ClrScr();
    pc::con::SetAttr(0x51);
    kmt::WriteBlankLine(blank);
    kmt::WriteBox(kmt::kInstruction);
    EXPECT_EQ(headless::Attr(0, blank - 1), 0x51) << blank;
    EXPECT_EQ(headless::Attr(0, blank), 0x07) << blank;
    EXPECT_EQ(headless::RowSpan(0, 0, 80), std::string(80, ' '));
    EXPECT_EQ(headless::RowSpan(1, 0, 1), "╔");
    EXPECT_EQ(headless::RowSpan(2, 56, 1), "║");
    EXPECT_EQ(headless::RowSpan(10, 0, 1), "╚");
    EXPECT_EQ(headless::Attr(10, 56), 0x51);
    EXPECT_EQ(headless::Attr(10, 57), 0x07);
    // The blank line and ten box lines fill rows 1-11 in the console's 1-based count, which leaves
    // the cursor at the start of row 12.
    EXPECT_EQ(pc::con::WhereY(), 12);
    EXPECT_EQ(pc::con::WhereX(), 1);
  }
}

}  // namespace
