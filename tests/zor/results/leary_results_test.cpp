/*
 * Drives the Leary results window with a scripted keyboard on a headless screen and compares text,
 * colours, tones and files with literal expectations. Start prepares the screen, then the user
 * level and the comment bank, after which a test opens the window once. RunLearyResultsWindow
 * leaves its last picture standing, so it can be read after the call; ShowLearyResults puts the
 * old screen back, so its picture must be caught by a glimpse armed beforehand. ScriptDone tells
 * that the window read the whole script.
 */
#include "zor/results/leary_results.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/scoring/leary_scoring.h"
#include "core/scoring/leary_tables.h"
#include "leary_fixture.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"

namespace {

namespace key = pc::key;

class LearyResults : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;

  // Level 1 is the expert, 0 the non-expert. Sound stays off unless a test passes 1, which the
  // tone check needs. The bank is written here, so a test that wants it gone must remove it after
  // this call.
  static void Start(const headless::Script& script, int level, int sound = 0) {
    zortest::StartScreen(script, sound);
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
    learytest::WriteCommentBank();
  }
};

TEST_F(LearyResults, WindowRowsCutTheRaterTo36Characters) {
  Start(headless::Script().Key(key::kEsc), 1);
  std::string rater40 = "Константинопольский-Задунайский Констант";
  // CP866 keeps one byte per character, so this size is the number of characters; the UTF-8
  // literal itself has more bytes.
  ASSERT_EQ(pc::ToCp866(rater40).size(), 40U);
  zor::LearyScores s = learytest::DeResult(rater40.c_str());
  s.ratingKind = '1';
  zor::RunLearyResultsWindow(s);
  EXPECT_EQ(headless::RowSpan(0, 29, 23), " Результаты теста ЛИРИ ");
  EXPECT_EQ(headless::Attr(0, 30), zor::scheme.title);
  EXPECT_EQ(headless::RowSpan(1, 5, 20), "Фамилия И.О. кто   :");
  EXPECT_EQ(headless::Attr(1, 5), zor::scheme.viewerFrame);
  // The 36 characters take columns 26 to 61 and column 62 stays blank, which keeps the name apart
  // from the rating kind at column 63.
  EXPECT_EQ(headless::RowSpan(1, 26, 37), pc::ToUtf8(pc::ToCp866(rater40).substr(0, 36)) + " ");
  EXPECT_EQ(headless::Attr(1, 26), zor::scheme.viewerText);
  EXPECT_EQ(headless::RowSpan(1, 63, 15), "Оценка идеала  ");
  EXPECT_EQ(headless::RowSpan(2, 5, 33), "Фамилия И.О. о ком : Сидоров С.С.");
  EXPECT_EQ(headless::RowSpan(3, 10, 59),
            "День рождения : 01.02.80      Дата анкетирования : 03.04.26");
  EXPECT_EQ(headless::Attr(3, 26), zor::scheme.viewerText);
  EXPECT_EQ(headless::Row(23),
            "1Текст  2Печать 3ЧислЗн 4       5       6       7       8       9       0Выход  ");
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(LearyResults, TheExpertSeesTheOctantLabelAboveItsComment) {
  Start(headless::Script().Key(key::kEsc), 1);
  zor::RunLearyResultsWindow(learytest::DeResult());
  // For the expert row 5 is empty, the label is on row 6, row 7 is empty and the comment starts on
  // row 8. Without the label the comment moves up to row 6, as the non-expert test expects.
  EXPECT_EQ(headless::RowSpan(5, 6, 10), "          ");
  EXPECT_EQ(headless::RowSpan(6, 6, 37), "  DE агрессивность и враждебность    ");
  EXPECT_EQ(headless::RowSpan(7, 6, 10), "          ");
  EXPECT_EQ(headless::RowSpan(8, 6, 24), "Комментарий к октанту 2.");
  EXPECT_EQ(headless::RowSpan(9, 6, 14), "Вторая строка.");
}

TEST_F(LearyResults, ANonExpertGetsTextPrintingAndExitOnly) {
  // Digit 3 and F3 do not end the viewer; Esc does.
  Start(headless::Script().Keys({key::Ascii('3'), key::F(3), key::kEsc}), 0);
  zor::RunLearyResultsWindow(learytest::DeResult());
  EXPECT_EQ(headless::Row(23),
            "1Текст  2Печать 3       4       5       6       7       8       9       0Выход  ");
  EXPECT_EQ(headless::RowSpan(6, 6, 24), "Комментарий к октанту 2.");
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(LearyResults, TheNumbersScreen) {
  // '3' opens the numbers, 'x' and Enter must leave them standing, and Esc ends the window. The
  // numbers are still on the screen after the return, so they are read directly.
  Start(headless::Script().Keys({key::Ascii('3'), key::Ascii('x'), key::kEnter, key::kEsc}), 1);
  zor::RunLearyResultsWindow(learytest::DeResult());
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(headless::RowSpan(4, 25, 28), "  Числовые характеристики.  ");
  EXPECT_EQ(headless::Attr(4, 25), zor::scheme.screen);
  EXPECT_EQ(headless::RowSpan(5, 1, 38), "         По секторам              │SS│");
  EXPECT_EQ(headless::RowSpan(5, 40, 39), "         По октантам               │SS│");
  EXPECT_EQ(headless::RowSpan(6, 1, 38), "P признаваемый успех              │ 0│");
  EXPECT_EQ(headless::RowSpan(10, 1, 38), "D нелюбезная категоричность       │ 8│");
  EXPECT_EQ(headless::RowSpan(21, 1, 38), "O неэгоистическая ответственность │ 0│");
  EXPECT_EQ(headless::Attr(10, 1), zor::scheme.viewerFrame);
  EXPECT_EQ(headless::RowSpan(6, 40, 39), "AP власть и сила                   │ 0│");
  EXPECT_EQ(headless::RowSpan(8, 40, 39), "DE агрессивность и враждебность    │16│");
  EXPECT_EQ(headless::RowSpan(13, 40, 39), "NO протекционализм                 │ 0│");
  // The marked octant is DE, the third one: k = 2, row 6 + 2 = 8. It takes the text colour and the
  // other seven rows keep the frame colour.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(headless::Attr(6 + k, 40), k == 2 ? zor::scheme.viewerText : zor::scheme.viewerFrame)
        << k;
  }
  EXPECT_EQ(headless::RowSpan(14, 43, 25), "Помечен октант с точкой T");
  EXPECT_EQ(headless::RowSpan(15, 45, 30), "Экстремальная адаптивная форма");
  EXPECT_EQ(headless::Attr(15, 45), zor::scheme.viewerText);
  EXPECT_EQ(headless::RowSpan(16, 40, 29), "═══════ Характеристики : ════");
  EXPECT_EQ(headless::RowSpan(17, 45, 20), "    Числен.│Нормир.│");
  EXPECT_EQ(headless::RowSpan(18, 45, 20), "DOM=    0  │    46 │");
  EXPECT_EQ(headless::RowSpan(19, 45, 20), "LOV=  -16  │    30 │");
  EXPECT_EQ(headless::RowSpan(20, 45, 20), "AIN=    2  │   --  │");
  EXPECT_EQ(headless::RowSpan(21, 45, 20), "NIC=   16  │   --  │");
}

TEST_F(LearyResults, AKeyOutsideTheMenuIsRefusedOnTheNumbersScreen) {
  // Sound is on because the refusal is heard, not seen. The tone list is compared whole, so the
  // refused '5' sounds its two tones once and the accepted '3' and Esc add nothing.
  Start(headless::Script().Keys({key::Ascii('3'), key::Ascii('5'), key::kEsc}), 1, 1);
  zor::RunLearyResultsWindow(learytest::DeResult());
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587}));
}

TEST_F(LearyResults, FromTheNumbersBackToTheText) {
  Start(headless::Script().Keys({key::F(3), key::F(1), key::kEsc}), 1);
  zor::RunLearyResultsWindow(learytest::DeResult());
  EXPECT_EQ(headless::RowSpan(8, 6, 24), "Комментарий к октанту 2.");
  EXPECT_EQ(headless::RowSpan(18, 45, 4), "    ");
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(LearyResults, ThePrintoutIsFollowedByTheText) {
  // '2' asks for the printout and '+' agrees. The text must then come back without waiting for a
  // key: otherwise '3' would be used up there and the numbers screen, checked by "DOM=", would not
  // open.
  Start(headless::Script().Keys({key::Ascii('2'), key::Ascii('+'), key::Ascii('3'), key::kEsc}), 1);
  zor::RunLearyResultsWindow(learytest::DeResult());
  EXPECT_TRUE(std::filesystem::exists("lyrprn.txt"));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(headless::RowSpan(18, 45, 4), "DOM=");
}

TEST_F(LearyResults, ADeclinedReportAlsoReturnsToTheText) {
  Start(headless::Script().Keys({key::F(2), key::Ascii('-'), key::Ascii('0')}), 0);
  zor::RunLearyResultsWindow(learytest::DeResult());
  EXPECT_FALSE(std::filesystem::exists("lyrprn.txt"));
  EXPECT_EQ(headless::RowSpan(6, 6, 24), "Комментарий к октанту 2.");
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(LearyResults, AMissingCommentBankClosesTheWindow) {
  // The pause before the key keeps the message up while the glimpse is taken. 'x' answers the
  // message, and no key is left for the window, which has to close by itself.
  Start(headless::Script().After(200).Key(key::Ascii('x')), 1);
  std::filesystem::remove("texts/lyrcomm.mbt");
  zortest::ArmGlimpse();
  zor::RunLearyResultsWindow(learytest::DeResult());
  EXPECT_NE(
      zortest::GlimpseSpan(3, 11, 58).find("Ошибка при открытии файла текстов (LYRCOMM.MBT)."),
      std::string::npos);
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(LearyResults, ScoringAGroupShowsItsResultAndPutsTheScreenBack) {
  Start(headless::Script().After(200).Key(key::F(3)).After(200).Key(key::kEsc), 1);
  zortest::FillPattern();
  zortest::Snapshot before = zortest::TakeSnapshot();
  zor::LearyScores s = learytest::DeResult("Группа товарищей");
  // These values differ from what must be shown: the group scoring gives 50 and 26 and marks DE,
  // not octant 7. The last check wants the 7 still in the caller's structure, so the new scores
  // must not be written back into it.
  s.sex = 'u';
  s.normLove = 0;
  s.pointOctant = 7;
  // F3 comes at 200 and Esc at 400, so a glimpse at 350 falls on the numbers screen.
  zortest::ArmGlimpse(350);
  zor::ShowLearyResults(s);
  EXPECT_EQ(zortest::GlimpseSpan(1, 26, 16), "Группа товарищей");
  // The group norms of the real rating, columns 8 and 10; point T stays in DE.
  EXPECT_EQ(zortest::GlimpseSpan(18, 45, 20), "DOM=    0  │    50 │");
  EXPECT_EQ(zortest::GlimpseSpan(19, 45, 20), "LOV=  -16  │    26 │");
  EXPECT_EQ(zortest::GlimpseAttr(8, 40), zor::scheme.viewerText);
  zortest::ExpectRestored(before);
  EXPECT_EQ(s.pointOctant, 7);
}

}  // namespace
