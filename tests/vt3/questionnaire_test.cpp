/*
 * Runs the personality test from scripted keys and checks its screens, question texts, scores and
 * stored record. The smaller pieces, the yes/no bars, the frame with its corner tag and the
 * question table, are tested alone, then whole runs go through the form, the instruction and 57
 * answers. Some runs get a script cut short on purpose: it throws when the keys run out and leaves
 * on the screen the step that was waiting. Question texts are held in CP866 and converted to UTF-8
 * before they are compared with literals.
 */
#include "vt3/flow/questionnaire.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cp866.h"
#include "run_keys.h"
#include "screen_support.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/question_texts.h"

namespace {

using namespace pc::key;
using vt3test::ScreenRow;

class QuestionnaireTest : public ::testing::Test {
 protected:
  // Its prefix is handed to RunTest as the data directory, so a stored table lands in a folder of
  // the test's own.
  testsupport::WorkInTempFolder dir;
};

// One dialogue: the keys typed, the answer expected, and a name that appears only in failure
// messages.
struct YesNoCase {
  const char* name;
  std::vector<pc::KeyCode> keys;
  // 1 is yes and 2 is no; the expected row of the highlighted bar is worked out from this number.
  std::int16_t answer;
};

TEST_F(QuestionnaireTest, AskYesNoKeys) {
  // The bars do not wrap round: Down on no and Up on yes stay where they are. The letters p and h
  // move like Down and Up in either case tried, so p, h, P goes to no, back to yes and to no
  // again.
  const YesNoCase cases[] = {
      {"enter takes yes", {kEnter}, 1},
      {"down takes no", {kDown, kEnter}, 2},
      {"down on no stays", {kDown, kDown, kEnter}, 2},
      {"up on yes stays", {kUp, kEnter}, 1},
      {"down and up", {kDown, kUp, kEnter}, 1},
      {"letters p and h", {Ascii('p'), Ascii('h'), Ascii('P'), kEnter}, 2},
      {"other keys are skipped", {Ascii('x'), kEsc, kRight, kDown, kEnter}, 2},
  };
  for (const YesNoCase& c : cases) {
    headless::Script s;
    for (pc::KeyCode k : c.keys) s.Key(k);
    vt3test::Start(s);
    pc::con::SetAttr(0x1F);
    pc::con::ClrScr();
    EXPECT_EQ(vt3::AskYesNo(), c.answer) << c.name;
    // A script with keys left over would mean that the dialogue ended on an earlier key than
    // expected.
    EXPECT_TRUE(headless::ScriptDone()) << c.name;
    // Yes gives 10 + 1 - 1 = 10 and no gives 10 + 2 - 1 = 11.
    const int bar = 10 + c.answer - 1;  // 0-based row of the chosen bar
    EXPECT_EQ(headless::Attr(bar, 34), 0x7F) << c.name;
    EXPECT_EQ(headless::Attr(bar, 44), 0x7F) << c.name;
    // The bar covers columns 34 to 44, eleven cells; the next cell keeps the background colour.
    EXPECT_EQ(headless::Attr(bar, 45), 0x1F) << c.name;
    // The bar not chosen must have lost its highlight.
    EXPECT_EQ(headless::Attr(c.answer == 1 ? 11 : 10, 34), 0x1F) << c.name;
  }
}

TEST_F(QuestionnaireTest, FrameFooterAndCornerTag) {
  vt3test::Start(headless::Script());
  pc::con::SetAttr(0x1F);
  pc::con::ClrScr();
  vt3::DrawTestFrame();
  vt3::ShowCornerTag(vt3::CornerTag::kInput);
  std::string top = "╔";
  // One corner, 71 line cells and the eight cells of the corner tag make up the 80 columns.
  for (int i = 0; i < 71; ++i) top += "═";
  EXPECT_EQ(ScreenRow(1), top + "╔══════╗");
  // The frame character takes three bytes in UTF-8, so three bytes are one cell here.
  EXPECT_EQ(ScreenRow(2).substr(0, 3), "║");
  EXPECT_EQ(headless::RowSpan(1, 72, 8), "║ Ввод ║");
  EXPECT_EQ(headless::Attr(1, 72), 0x4F);
  EXPECT_EQ(headless::RowSpan(21, 0, 2), "╟─");
  EXPECT_EQ(headless::RowSpan(21, 79, 1), "╢");
  EXPECT_EQ(headless::RowSpan(23, 0, 1), "╚");
  EXPECT_EQ(headless::RowSpan(23, 79, 1), "╝");
  EXPECT_EQ(headless::Attr(22, 1), 0x2B);
  EXPECT_EQ(headless::Attr(22, 78), 0x2B);
  // ScreenRow counts from 1 and RowSpan from 0, so this is the same footer row as ScreenRow(23)
  // below: blank for its first 54 inner cells, with the title after them.
  EXPECT_EQ(headless::RowSpan(22, 1, 54), std::string(54, ' '));
  EXPECT_NE(ScreenRow(23).find("Личностный тест"), std::string::npos);
  // Drawing the frame and the tag must leave the caller's text attribute as it was.
  EXPECT_EQ(pc::con::Attr(), 0x1F);
  // The second tag is drawn straight over the first, so it has to cover the same eight cells.
  vt3::ShowCornerTag(vt3::CornerTag::kOutput);
  EXPECT_EQ(headless::RowSpan(1, 72, 8), "║ Вывод║");
}

TEST_F(QuestionnaireTest, QuestionTextsAreLaidOut) {
  // Line counts of the 57 questions in order; a text wrapped differently must be matched here.
  const int lineCounts[57] = {2, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 3, 1, 1, 1, 2, 2,
                              2, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 2, 1, 2, 2, 1,
                              1, 2, 1, 1, 1, 2, 1, 2, 1, 2, 2, 2, 2, 1, 1, 2, 1, 1, 1};
  for (int i = 0; i < 57; ++i) {
    const vt3::QuestionText& q = vt3::kQuestions[static_cast<std::size_t>(i)];
    EXPECT_EQ(q.lineCount, lineCounts[i]) << "question " << i + 1;
    for (int l = 0; l < 3; ++l) {
      std::string_view line = q.lines[static_cast<std::size_t>(l)];
      // Slots past lineCount have to be empty, so that the count and the stored lines agree.
      if (l >= q.lineCount) {
        EXPECT_TRUE(line.empty()) << "question " << i + 1;
        continue;
      }
      // CP866 has one byte for each character, so size() is the width in cells; 78 is what fits
      // between the side frames.
      EXPECT_LE(line.size(), 78u) << "question " << i + 1;
      std::size_t lead = line.find_first_not_of(' ');
      // An assertion that stops the test, because a line of spaces alone would put npos into the
      // arithmetic below.
      ASSERT_NE(lead, std::string_view::npos) << "question " << i + 1;
      EXPECT_LE(lead + 1, 80 - line.size() + lead) << "question " << i + 1;
      // The text must stand centred in 80 columns to within one cell. A lead of 15, as in question
      // 1, allows a text of 48 to 52 characters, since (80 - 50) / 2 = 15.
      EXPECT_NEAR(static_cast<double>(lead), (80.0 - static_cast<double>(line.size() - lead)) / 2,
                  1.0)
          << "question " << i + 1 << " line " << l + 1;
    }
  }
  // The leading spaces take one byte each in UTF-8 too, so the byte position found equals the
  // column.
  EXPECT_EQ(pc::ToUtf8(vt3::kQuestions[0].lines[0]).find("Часто ли Вы испытываете тягу"), 15u);
  EXPECT_NE(pc::ToUtf8(vt3::kQuestions[56].lines[0]).find("Страдаете ли Вы от бессонницы"),
            std::string::npos);
}

TEST_F(QuestionnaireTest, QuestionsBeginWithTheirFixedWords) {
  // Kept as they stand, capital letters included.
  const char* const begins[57] = {
      "Часто ли Вы испытываете тягу к новым впечатлениям",
      "Часто ли Вы нуждаетесь в друзьях",
      "Вы человек беспечный",
      "Не находите ли Вы, что Вам очень трудно отвечать \"нет\"",
      "Задумываетесь ли Вы перед тем, как что-нибудь предпринять",
      "Если Вы обещаете что-то сделать",
      "Часто ли у Вас бывают спады и подъемы настроения",
      "Обычно Вы поступаете и говорите быстро",
      "Часто ли Вы чувствуете себя несчастным человеком",
      "Сделали бы Вы почти все, что угодно, на спор",
      "Возникает ли у Вас чувство робости и смущения",
      "Выходите ли Вы иногда из себя, злитесь",
      "Часто ли Вы действуете под влиянием минутного настроения",
      "Часто ли Вы беспокоитесь из-за того, что сделали или сказали",
      "Предпочитаете ли Вы обычно книги встречам с людьми",
      "Легко ли Вас обидеть",
      "Любите ли Вы часто бывать в компании",
      "Бывают ли у Вас иногда мысли, которые Вы хотели бы скрыть",
      "Верно ли, что Вы полны энергии",
      "Предпочитаете ли Вы иметь поменьше друзей",
      "Часто ли Вы мечтаете",
      "Когда на Вас кричат, Вы отвечаете тем же",
      "Часто ли Вас беспокоит чувство вины",
      "Все ли Ваши привычки хороши и желательны",
      "Способны ли ВЫ дать волю своим чувствам",
      "Считаете ли Вы себя человеком возбудимым и чувствительным",
      "Считают ли Вас человеком живым и веселым",
      "Часто ли, сделав какое-нибудь важное дело",
      "Вы больше молчите, когда находитесь в обществе других людей",
      "Вы иногда сплетничаете",
      "Бывает ли, что Вам не спится",
      "Если Вы хотите узнать о чем-нибудь",
      "Бывают ли у Вас сердцебиения",
      "Нравится ли Вам работа, которая требует от Вас постоянного",
      "Бывают ли у Вас приступы дрожи",
      "Всегда ли Вы платили бы за провоз багажа",
      "Вам неприятно находиться в обществе, где подшучивают",
      "Раздражительны ли Вы",
      "Нравится ли Вам работа, которая требует быстроты действий",
      "Волнуетесь ли Вы по поводу каких-то неприятных событий",
      "Вы ходите медленно и неторопливо",
      "Вы когда-нибудь опаздывали на свидания или на работу",
      "Часто ли Вам снятся кошмары",
      "Верно ли, что Вы так любите поговорить",
      "Беспокоят ли Вас какие-нибудь боли",
      "Вы бы чувствовали себя очень несчастным",
      "Можете ли Вы назвать себя нервным человеком",
      "Есть ли среди Ваших знакомых люди, которые Вам явно не нравятся",
      "Можете ли Вы сказать, что Вы весьма уверенный в себе человек",
      "Легко ли Вы обижаетесь, когда люди указывают",
      "Вы считаете, что трудно получить настоящее удовольствие",
      "Беспокоит ли Вас чувство, что Вы чем-то хуже других",
      "Легко ли Вам внести оживление в довольно скучную компанию",
      "Бывает ли, что Вы говорите о вещах, в которых не разбираетесь",
      "Беспокоитесь ли Вы о своем здоровье",
      "Любите ли Вы подшучивать над другими",
      "Страдаете ли Вы от бессонницы",
  };
  for (std::size_t i = 0; i < 57; ++i) {
    std::string first = pc::ToUtf8(vt3::kQuestions[i].lines[0]);
    first.erase(0, first.find_first_not_of(' '));
    // rfind with position 0 tries only the start of the string, so a result of 0 means that the
    // line begins with these words.
    EXPECT_EQ(first.rfind(begins[i], 0), 0u) << "question " << i + 1 << ": " << first;
  }
}

TEST_F(QuestionnaireTest, WholeRunScoresAndStores) {
  headless::Script s;
  // The listed numbers count questions from 1 and are the ones answered no, while run.answers
  // counts from 0: question 5 is answers[4].
  vt3test::TestRunKeys(s, {5, 12, 15});
  vt3test::Start(s);
  pc::con::SetAttr(0x1F);
  vt3::TestRun run;
  vt3::RunTest(dir.Prefix(), run);
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(pc::ToUtf8(run.respondent.surname), "ИВАНОВ");
  EXPECT_EQ(run.respondent.respondentSex, vt3::kMale);
  EXPECT_EQ(run.respondent.birthYear, 75);
  EXPECT_EQ(run.answers[4], vt3::kNo);
  EXPECT_EQ(run.answers[5], vt3::kYes);
  // All yes gives 15, 24, 3; question 5 and 15 ("no" keyed) add to E, 12 adds to the lie.
  EXPECT_EQ(run.scores.extraversion, 17);
  EXPECT_EQ(run.scores.neuroticism, 24);
  EXPECT_EQ(run.scores.lie, 4);
  // One stored record: 321 bytes of header, 78 of record and one end mark make 400. A second
  // record would show as a longer file.
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf").size(), 400u);
}

TEST_F(QuestionnaireTest, InstructionAndProgressScreens) {
  struct Case {
    int answered;
    const char* header;
  };
  // The percentage counts the question being asked and drops the fraction: 1 of 57 is 1.75 and
  // shows 1, 29 of 57 is 50.9 and shows 50.
  const Case cases[] = {
      {0, "Вопрос  1 ( 1 %)"}, {28, "Вопрос 29 (50 %)"}, {56, "Вопрос 57 (100 %)"}};
  for (const Case& c : cases) {
    headless::Script s;
    vt3test::TestRunKeys(s);
    // Keep the form, the instruction and `answered` answers only.
    headless::Script cut;
    // The last 57 events are the answers, one key each. With 28 answered the final 29 keys are
    // left out, and question 29 is left waiting.
    std::size_t keep = s.events().size() - 57 + static_cast<std::size_t>(c.answered);
    for (std::size_t i = 0; i < keep; ++i) cut.Key(s.events()[i].key);
    vt3test::Start(cut);
    pc::con::SetAttr(0x1F);
    vt3::TestRun run;
    // The exception is how the run is stopped at the wanted question; the checks below read the
    // screen it left.
    EXPECT_THROW(vt3::RunTest(dir.Prefix(), run), headless::ScriptError);
    // find gives a byte offset, and the frame character takes three bytes, so the expected
    // position is the size of the same prefix: 3 + 3 = 6, which is cell 4.
    EXPECT_EQ(ScreenRow(3).find(c.header), std::string("║   ").size()) << c.header;
    EXPECT_EQ(headless::Attr(2, 4), 0x17);
    EXPECT_EQ(headless::Attr(5, 20), 0x1E);  // the question in yellow
    EXPECT_EQ(headless::RowSpan(10, 34, 11), "    Да     ");
    EXPECT_EQ(headless::RowSpan(11, 34, 11), "    Нет    ");
    EXPECT_EQ(headless::Attr(10, 34), 0x7F);
    EXPECT_EQ(headless::RowSpan(1, 72, 8), "║ Ввод ║");
  }

  headless::Script s;
  vt3test::TestRunKeys(s);
  headless::Script form;
  // One key fewer than the answers alone, 57 + 1 = 58, leaves out the Enter that closes the
  // instruction as well.
  for (std::size_t i = 0; i < s.events().size() - 58; ++i) form.Key(s.events()[i].key);
  vt3test::Start(form);
  pc::con::SetAttr(0x1F);
  vt3::TestRun run;
  EXPECT_THROW(vt3::RunTest(dir.Prefix(), run), headless::ScriptError);
  EXPECT_EQ(ScreenRow(4),
            "║                            И Н С Т Р У К Ц И Я" + std::string(31, ' ') + "║");
  EXPECT_NE(ScreenRow(19).find("Если инструкция Вам понятна, нажмите <ENTER>"), std::string::npos);
}

}  // namespace
