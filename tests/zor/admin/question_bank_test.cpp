/*
 * Checks how the texts of the two questionnaires are loaded from bank files into memory. The banks
 * are built here, written into a temporary folder and loaded, and the slots are compared with the
 * CP866 form of the texts. Loading must leave the screen as it was, even after an error message,
 * so Start draws a pattern and keeps a snapshot for the comparison at the end. Start comes before
 * any change to the settings or call to a loader.
 */
#include "zor/admin/question_bank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

std::string Cp(const std::string& utf8) {
  // The loaders keep the bank's CP866 bytes, so expected texts are converted before they are
  // compared.
  return pc::ToCp866(utf8);
}

// Question k has k % 3 + 1 lines.
std::string YampolskyBank() {
  // The number shown is k + 1. The last question has k = 256, and 256 % 3 = 1 gives it two lines.
  // The instruction follows the questions as the last text.
  std::vector<std::string> bodies;
  for (int k = 0; k < zor::kYampolskyInstruction; ++k) {
    std::string n = std::to_string(k + 1);
    switch (k % 3) {
      case 0:
        bodies.push_back(fixture::Body({"Вопрос " + n}));
        break;
      case 1:
        bodies.push_back(fixture::Body({"Вопрос " + n, "вторая"}));
        break;
      default:
        bodies.push_back(fixture::Body({"Вопрос " + n, "вторая", "третья"}));
        break;
    }
  }
  bodies.push_back(fixture::Body({"Инструкция."}));
  return fixture::Bank(bodies);
}

class QuestionBank : public ::testing::Test {
 protected:
  void Start(const headless::Script& script = headless::Script()) {
    zortest::StartScreen(script);
    zortest::FillPattern();
    before_ = zortest::TakeSnapshot();
    // Armed after the snapshot, so what it catches belongs to the loading under test.
    zortest::ArmGlimpse();
  }
  void ExpectScreenUnchanged() { zortest::ExpectRestored(before_); }
  testsupport::WorkInTempFolder folder_;
  zortest::Snapshot before_;
};

TEST_F(QuestionBank, YampolskyQuestionsFillTheirSlots) {
  Start();
  testsupport::WriteFile("texts/tyaques.mbt", YampolskyBank());
  // Blanks at the ends and in the middle are removed, and the cleaned path is written back to the
  // settings, as the check after the load shows.
  std::strcpy(zor::settings.tyaTextPath, " tex ts/ ");
  auto questions = std::make_unique<zor::YampolskyQuestions>();
  for (auto& q : *questions) {
    // Old contents in the three slots prove that the loader empties those a short question does
    // not use.
    q = {"junk", "junk", "junk"};
  }
  ASSERT_TRUE(zor::LoadYampolskyQuestions(*questions));
  EXPECT_STREQ(zor::settings.tyaTextPath, "texts/");
  // A one-line question leaves its other two slots empty.
  EXPECT_EQ((*questions)[0], (zor::QuestionLines{Cp("Вопрос 1"), "", ""}));
  EXPECT_EQ((*questions)[1], (zor::QuestionLines{Cp("Вопрос 2"), Cp("вторая"), ""}));
  EXPECT_EQ((*questions)[2], (zor::QuestionLines{Cp("Вопрос 3"), Cp("вторая"), Cp("третья")}));
  EXPECT_EQ((*questions)[256], (zor::QuestionLines{Cp("Вопрос 257"), Cp("вторая"), ""}));
  ExpectScreenUnchanged();
}

TEST_F(QuestionBank, LearyStatementsAreTheirFirstLines) {
  Start();
  std::vector<std::string> bodies;
  bodies.reserve(zor::kLearyInstruction + 1);
  for (int k = 0; k < zor::kLearyInstruction; ++k) {
    // The second line is there to be ignored: a statement takes one line of the screen, so the
    // loader keeps the first.
    bodies.push_back(fixture::Body({"Утверждение " + std::to_string(k + 1), "не читается"}));
  }
  bodies.push_back(fixture::Body({"Инструкция."}));
  testsupport::WriteFile("lyrques.mbt", fixture::Bank(bodies));
  zor::LearyStatements statements;
  ASSERT_TRUE(zor::LoadLearyStatements(statements));
  EXPECT_EQ(statements[0], Cp("Утверждение 1"));
  EXPECT_EQ(statements[127], Cp("Утверждение 128"));
  ExpectScreenUnchanged();
}

TEST_F(QuestionBank, ATruncatedBankLoadsWhatItHas) {
  Start();
  std::string bank = YampolskyBank();
  // Half of the file still counts as loaded. Questions before the cut are intact, and one behind
  // it comes out as three empty lines.
  testsupport::WriteFile("tyaques.mbt", bank.substr(0, bank.size() / 2));
  auto questions = std::make_unique<zor::YampolskyQuestions>();
  ASSERT_TRUE(zor::LoadYampolskyQuestions(*questions));
  EXPECT_EQ((*questions)[0][0], Cp("Вопрос 1"));
  EXPECT_EQ((*questions)[256], (zor::QuestionLines{"", "", ""}));
  ExpectScreenUnchanged();
}

struct MissingCase {
  // Chooses the loader: the Yampolsky questions when true, the Leary statements when false.
  bool yampolsky;
  const char* message;
};

class MissingBank : public QuestionBank, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingBank, IsReportedAndFails) {
  Start(headless::Script().Key(pc::key::kEnter));
  // Starts as true so that the false checked below can only come from the loader.
  bool loaded = true;
  if (GetParam().yampolsky) {
    auto questions = std::make_unique<zor::YampolskyQuestions>();
    loaded = zor::LoadYampolskyQuestions(*questions);
  } else {
    zor::LearyStatements statements;
    loaded = zor::LoadLearyStatements(statements);
  }
  EXPECT_FALSE(loaded);
  std::string text = GetParam().message;
  // The text is on row 3, inside a box whose top border is on row 2. The scripted Enter closes it,
  // so the glimpse is needed to see it afterwards.
  EXPECT_NE(zortest::GlimpseSpan(3, 0, 80).find(text), std::string::npos)
      << zortest::GlimpseSpan(3, 0, 80);
  EXPECT_EQ(zortest::GlimpseSpan(2, 10, 1), "╔");
  ExpectScreenUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Questionnaires, MissingBank,
    testing::Values(MissingCase{true, "Ошибка при открытии файла текстов вопросов (TYAQUES.MBT)."},
                    MissingCase{false,
                                "Ошибка при открытии файла текстов вопросов (LYRQUES.MBT)."}));

}  // namespace
