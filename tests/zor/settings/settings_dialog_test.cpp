/*
 * Drives the settings dialog with scripted keys and checks what it shows, asks and stores. A tick
 * handler watches the screen while the dialog waits and keeps whole screens and message texts in
 * the static members of Seen. A typical test starts the screen, changes zor::settings, runs the
 * dialog and then compares those records, the settings and the result. Files are looked up in a
 * temporary folder, where empty ones are enough. The last tests run ZorMain itself, to see the
 * main screen and zor.ini after the dialog has closed.
 */
#include "zor/settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/shell/main_menu.h"
#include "zor/ui/screen.h"

namespace {

namespace key = pc::key;
using pc::key::Ascii;
using zortest::Snapshot;

// What the screen showed while the dialog waited: whole screens from given times on, and the
// text of every window on row 1 (its text is on row 2). The scripted keys come 100 ms apart,
// so one look in every 100 ms sees each wait for a key once.
struct Seen {
  // The times must rise: Tick compares the clock with the entry at index screens.size(), so a
  // later time is not looked at until the one before it has its screen. The members are static
  // because Tick is installed as a plain function with no object, so their contents outlast a
  // test.
  static inline std::vector<std::uint64_t> times;
  static inline std::vector<Snapshot> screens;
  static inline std::vector<std::string> windowTexts;
  static inline std::uint64_t lastLook = 0;

  static void Arm(std::vector<std::uint64_t> at = {}) {
    times = std::move(at);
    screens.clear();
    windowTexts.clear();
    // UINT64_MAX can't equal a slot number, so the first tick is looked at too. With 0, the slot
    // from 0 to 99 ms would be skipped.
    lastLook = UINT64_MAX;
    pc::SetTickHandler(Tick);
  }
  static void Tick() {
    // Keeps at most one screen a tick, the first at or after its time. This stands before the slot
    // check below, which would otherwise hold it to one look in 100 ms.
    if (screens.size() < times.size() && headless::NowMs() >= times[screens.size()]) {
      screens.push_back(zortest::TakeSnapshot());
    }
    const std::uint64_t look = headless::NowMs() / 100;
    if (look == lastLook) {
      return;
    }
    // The slot is used up even if no window is shown, so a window that appears later in the same
    // slot is first seen in the next one.
    lastLook = look;
    // A window's text is centred between its frame sides; the form's own line there starts
    // with the frame.
    std::string text = headless::RowSpan(2, 11, 58);
    // For a row of blanks both searches give npos: the first erase empties the text, and npos + 1
    // wraps to 0 for the second. The empty text is still recorded.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.starts_with("═")) {
      windowTexts.push_back(text);
    }
  }
};

// Reads a kept screen, where headless::RowSpan reads the live one. The bytes are gathered first
// and converted at the end, so count is in columns, not in UTF-8 bytes.
std::string Span(const Snapshot& screen, int row, int col, int count) {
  std::string cp866;
  for (int c = col; c < col + count; ++c) {
    cp866 += static_cast<char>(screen.at(zortest::CellIndex(row, c)).ch);
  }
  return pc::GlyphsToUtf8(cp866);
}

std::uint8_t AttrAt(const Snapshot& screen, int row, int col) {
  return screen.at(zortest::CellIndex(row, col)).attr;
}

template <std::size_t N>
void SetFolder(char (&folder)[N], const std::string& text) {
  // Clearing the array first supplies the terminator, and copying at most N - 1 bytes keeps it: a
  // longer text is cut.
  std::memset(folder, 0, N);
  std::memcpy(folder, text.data(), std::min(text.size(), N - 1));
}

using testsupport::ReadFile;

constexpr const char* kYampolskyDb[] = {"tyatest.dbf"};
constexpr const char* kYampolskyTexts[] = {"tyaques.mbt", "tyacommh.mbt", "tyacomml.mbt"};
constexpr const char* kLearyDb[] = {"lyrtest.dbf"};
constexpr const char* kLearyTexts[] = {"lyrques.mbt", "lyrcomm.mbt"};

template <std::size_t N>
void TouchAll(const std::string& folder, const char* const (&names)[N]) {
  // The folder is put straight before the name, so it needs its closing slash; an empty one means
  // the current folder.
  for (const char* name : names) {
    testsupport::WriteFile(folder + name, "");
  }
}

// The seven expected files, all in one folder.
void InstallFiles(const std::string& folder = "") {
  TouchAll(folder, kYampolskyDb);
  TouchAll(folder, kYampolskyTexts);
  TouchAll(folder, kLearyDb);
  TouchAll(folder, kLearyTexts);
}

// The keys that lead from field 1 to field n.
headless::Script& ToField(headless::Script& script, int n) {
  // Adds n - 1 presses of Down. The count starts at field 1, so a script that has already moved
  // down ends up further on: after one Down, n = 4 leads to field 5.
  for (int i = 1; i < n; ++i) {
    script.Key(key::kDown);
  }
  return script;
}

class SettingsDialog : public ::testing::Test {
 protected:
  static void Start(const headless::Script& script) {
    zortest::StartScreen(script);
    Seen::Arm();
  }
  // Runs the dialog and checks that it left the screen as it found it.
  static int Run() {
    // The pattern goes on before the snapshot, so that cells the dialog fails to put back show up
    // in the comparison.
    zortest::FillPattern();
    Snapshot before = zortest::TakeSnapshot();
    int result = zor::RunSettingsDialog();
    zortest::ExpectRestored(before);
    return result;
  }
  testsupport::WorkInTempFolder folder_;
};

TEST_F(SettingsDialog, DrawsTheFormFromTheSettings) {
  Start(headless::Script().Keys({key::kEsc, Ascii('+')}));
  // Replaces the arming done by Start. Time 0 keeps the screen of the first tick, before a key
  // arrives.
  Seen::Arm({0});
  zor::settings.soundOn = 1;
  zor::settings.colourMode = 'm';
  zor::settings.outputDevice = 0;
  zor::settings.userLevel = 1;
  zor::settings.answerSymbols = 3;
  SetFolder(zor::settings.tyaDbPath, "base/");
  SetFolder(zor::settings.lyrTextPath, pc::ToCp866("тексты/"));
  const zor::Settings before = zor::settings;
  EXPECT_EQ(Run(), zor::kSettingsAbandoned);
  EXPECT_EQ(std::memcmp(&zor::settings, &before, sizeof before), 0);

  ASSERT_EQ(Seen::screens.size(), 1u);
  const Snapshot& s = Seen::screens[0];
  const std::uint8_t frame = zor::scheme.formFrame;
  EXPECT_EQ(Span(s, 1, 8, 1), "╔");
  EXPECT_EQ(Span(s, 1, 29, 24), "  Проведение установок  ");
  EXPECT_EQ(AttrAt(s, 1, 30), zor::scheme.formTitle);
  EXPECT_EQ(Span(s, 20, 8, 1), "╚");
  EXPECT_EQ(Span(s, 20, 72, 1), "╝");
  EXPECT_EQ(AttrAt(s, 20, 72), frame);
  EXPECT_EQ(AttrAt(s, 21, 73), zor::ShadowOf(frame)) << "the shade";
  EXPECT_EQ(AttrAt(s, 2, 73), zor::ShadowOf(frame));
  const std::pair<int, const char*> lines[] = {
      {2, "╠═══ Путь к файлу с тестами (tyatest.dbf) : ════════════════════╣"},
      {4, "╟─── Путь к файлам (tyaques.mbt,tyacommh.mbt,tyacomml.mbt) : ───╢"},
      {6, "╠═══ Путь к файлу с тестами (lyrtest.dbf) : ════════════════════╣"},
      {8, "╟─── Путь к файлам (lyrques.mbt,lyrcomm.mbt) : ─────────────────╢"},
      {10, "╠═══════════════════════════ Звук ══════════════════════════════╣"},
      {12, "╟─────────────────────────── Цвет ──────────────────────────────╢"},
      {14, "╟─────────────────────────── Вывод ─────────────────────────────╢"},
      {16, "╟─────────────────────── Пользователь ──────────────────────────╢"},
      {18, "╠═════════════════ Символы вывода на экран : ═══════════════════╣"},
  };
  for (const auto& [row, text] : lines) {
    EXPECT_EQ(Span(s, row, 8, 65), text) << row;
    EXPECT_EQ(AttrAt(s, row, 40), frame) << row;
  }
  // Field 1 is being edited; the other folders wait in optionText.
  EXPECT_EQ(Span(s, 3, 25, 6), "base/ ");
  EXPECT_EQ(AttrAt(s, 3, 25), zor::scheme.optionActive);
  EXPECT_EQ(AttrAt(s, 3, 63), zor::scheme.optionActive);
  EXPECT_EQ(Span(s, 9, 25, 8), "тексты/ ");
  for (int row : {5, 7, 9}) {
    EXPECT_EQ(AttrAt(s, row, 25), zor::scheme.optionText) << row;
    EXPECT_EQ(AttrAt(s, row, 63), zor::scheme.optionText) << row;
  }
  struct Choice {
    int row, col;
    const char* text;
    bool chosen;
  };
  // The colours stand in the order n, m, c, u, so 'm' is the second one. The output device is 0
  // for the printer and 1 for the file. answerSymbols counts from 0, so 3 is the fourth pair, y
  // and n.
  const Choice choices[] = {
      {11, 25, " Выключен", false},
      {11, 45, " Включен ", true},
      {13, 17, "Черн/бел(с)", false},
      {13, 28, "   Цвет 1  ", true},
      {13, 39, "   Цвет 2  ", false},
      {13, 50, "Ваш цвет(с)", false},
      {15, 25, " Принтер ", true},
      {15, 45, "  Файл   ", false},
      {17, 25, "Неэксперт", false},
      {17, 45, " Эксперт ", true},
      {19, 30, " Да - 'y'     Нет - 'n' ", true},
  };
  for (const Choice& c : choices) {
    const int width = static_cast<int>(pc::ToCp866(c.text).size());
    EXPECT_EQ(Span(s, c.row, c.col, width), c.text);
    EXPECT_EQ(AttrAt(s, c.row, c.col), c.chosen ? zor::scheme.optionChosen : zor::scheme.optionText)
        << c.text;
  }
  EXPECT_EQ(Span(s, 24, 0, 80),
            "↑↓→←-управление.Выбранные клавиши 'ДА' и 'НЕТ'.<Enter>-закончить <ESC>- прервать");
  EXPECT_EQ(Seen::windowTexts,
            std::vector<std::string>{"Вы действительно хотите закончить (+/-) ?"});
  EXPECT_EQ(pc::GetCursorShape(), pc::CursorShape::kHidden) << "hidden after the folder field";
}

TEST_F(SettingsDialog, SavingStoresEveryFieldButTheLuscherFolders) {
  // Both places are needed: the two typed folders point to texts/, while the empty Leary folders
  // mean the current one.
  InstallFiles("texts/");
  InstallFiles();
  headless::Script script;
  script.Text("texts/").Key(key::kDown).Text("texts/");
  // The script is on field 2 by now, so three more Downs lead to field 5, the sound. Right turns
  // it on, the next Right takes the colour from 'c' to 'u', Left picks the printer and the last
  // Right the expert. Enter then asks whether to save.
  ToField(script, 4)
      .Keys({key::kRight, key::kDown, key::kRight, key::kDown, key::kLeft, key::kDown, key::kRight})
      .Keys({key::kEnter, Ascii('+')});
  Start(script);
  SetFolder(zor::settings.lusDbPath, "lus base/");
  SetFolder(zor::settings.lusTextPath, "lus texts/");
  const zor::ColourScheme schemeBefore = zor::scheme;
  EXPECT_EQ(Run(), zor::kSettingsSaved);
  EXPECT_STREQ(zor::settings.tyaDbPath, "texts/");
  EXPECT_STREQ(zor::settings.tyaTextPath, "texts/");
  EXPECT_STREQ(zor::settings.lyrDbPath, "");
  EXPECT_STREQ(zor::settings.lyrTextPath, "");
  EXPECT_STREQ(zor::settings.lusDbPath, "lus base/");
  EXPECT_STREQ(zor::settings.lusTextPath, "lus texts/");
  EXPECT_EQ(zor::settings.soundOn, 1);
  EXPECT_EQ(zor::settings.colourMode, 'u');
  EXPECT_EQ(zor::settings.outputDevice, 0);
  EXPECT_EQ(zor::settings.userLevel, 1);
  EXPECT_EQ(zor::settings.answerSymbols, 0);
  EXPECT_EQ(std::memcmp(&zor::scheme, &schemeBefore, sizeof schemeBefore), 0)
      << "new colours wait for the main screen";
  EXPECT_EQ(Seen::windowTexts, std::vector<std::string>{"Сохраним проведенные установки (+/-) ?"})
      << "with every file found, only the question";
}

TEST_F(SettingsDialog, EachMissingFileIsNamedBeforeTheQuestion) {
  TouchAll("lyr/", kLearyDb);
  TouchAll("lyr/", kLearyTexts);
  // The first Enter ends the editing and the next four close the four messages. Minus goes back to
  // the form, which Esc and plus then leave.
  Start(headless::Script()
            .Text("nowhere/")
            .Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, Ascii('-')})
            .After(100)
            .Keys({key::kEsc, Ascii('+')}));
  SetFolder(zor::settings.tyaTextPath, std::string(38, 'x') + "/");
  SetFolder(zor::settings.lyrDbPath, "lyr/");
  SetFolder(zor::settings.lyrTextPath, "lyr/");
  EXPECT_EQ(Run(), zor::kSettingsAbandoned);
  // Folder and file name are cut after 40 characters: 38 of x, the slash and the t. The three text
  // files share that beginning, so their messages look the same.
  const std::string shortened = std::string(38, 'x') + "/t";  // 40 characters of the name
  EXPECT_EQ(Seen::windowTexts, (std::vector<std::string>{
                                   "Нет файла : nowhere/tyatest.dbf",
                                   "Нет файла : " + shortened,
                                   "Нет файла : " + shortened,
                                   "Нет файла : " + shortened,
                                   "Сохраним проведенные установки (+/-) ?",
                                   "Вы действительно хотите закончить (+/-) ?",
                               }));
}

TEST_F(SettingsDialog, CheckingNamesTheMissingFilesInOrder) {
  TouchAll("a/", kYampolskyTexts);
  headless::Script script;
  for (int i = 0; i < 4; ++i) {
    script.Key(key::kEnter);
  }
  Start(script.Key(Ascii('+')));
  // The check is called here without the dialog. It takes the blanks out of the caller's own
  // arrays, so " a /" becomes "a/" and the three files there are found.
  char tyaDb[40] = "b/";
  char tyaText[40] = " a /";
  char lyrDb[40] = "";
  char lyrText[40] = "c/";
  EXPECT_TRUE(zor::CheckSettingsFiles(tyaDb, tyaText, lyrDb, lyrText));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_STREQ(tyaText, "a/") << "looked up and kept without blanks";
  EXPECT_EQ(Seen::windowTexts, (std::vector<std::string>{
                                   "Нет файла : b/tyatest.dbf",
                                   "Нет файла : lyrtest.dbf",
                                   "Нет файла : c/lyrques.mbt",
                                   "Нет файла : c/lyrcomm.mbt",
                                   "Сохраним проведенные установки (+/-) ?",
                               }));
}

TEST_F(SettingsDialog, OnlyPlusSaves) {
  // Enter counts as no for this question, although it closes the messages about missing files that
  // may come before it.
  for (pc::KeyCode answer : {key::kEnter, key::kEsc, Ascii('-')}) {
    InstallFiles();
    Start(headless::Script().Key(answer));
    char folder[4][40] = {};
    EXPECT_FALSE(zor::CheckSettingsFiles(folder[0], folder[1], folder[2], folder[3])) << answer;
    EXPECT_TRUE(headless::ScriptDone());
  }
}

TEST_F(SettingsDialog, DecliningToSaveStaysInTheFieldWithTheEdits) {
  InstallFiles("abc/");
  headless::Script script;
  // Typing replaces the old folder instead of adding to it, so nothing of old/ is left in the
  // saved path.
  script.Text(" ab c/");
  // Colour 'c' goes to 'u'; after "-" and after Esc "-" Right still works the colour field.
  ToField(script, 6)
      .Keys({key::kRight, key::kEnter, Ascii('-')})
      .Keys({key::kEsc, Ascii('-'), key::kRight, key::kEnter, Ascii('+')});
  Start(script);
  SetFolder(zor::settings.tyaDbPath, "old/");
  for (auto folder :
       {&zor::Settings::tyaTextPath, &zor::Settings::lyrDbPath, &zor::Settings::lyrTextPath}) {
    SetFolder(zor::settings.*folder, "abc/");
  }
  EXPECT_EQ(Run(), zor::kSettingsSaved);
  EXPECT_STREQ(zor::settings.tyaDbPath, "abc/") << "typed with blanks, looked up and kept without";
  EXPECT_EQ(zor::settings.colourMode, 'n');
  EXPECT_EQ(Seen::windowTexts, (std::vector<std::string>{
                                   "Сохраним проведенные установки (+/-) ?",
                                   "Вы действительно хотите закончить (+/-) ?",
                                   "Сохраним проведенные установки (+/-) ?",
                               }));
}

TEST_F(SettingsDialog, AbandoningKeepsTheSettingsAsTheyWere) {
  // Plus, Enter and Esc all confirm leaving, unlike the saving question, which takes plus alone.
  // By then the script has changed two folders, the sound and the colour, and the whole structure
  // must still equal its copy.
  for (pc::KeyCode confirm : {Ascii('+'), key::kEnter, key::kEsc}) {
    headless::Script script;
    script.Text("new/").Key(key::kDown).Text("other/");
    ToField(script, 4).Keys({key::kRight, key::kDown, key::kRight, key::kEsc, confirm});
    Start(script);
    SetFolder(zor::settings.tyaDbPath, "old/");
    const zor::Settings before = zor::settings;
    EXPECT_EQ(Run(), zor::kSettingsAbandoned) << confirm;
    EXPECT_EQ(std::memcmp(&zor::settings, &before, sizeof before), 0) << confirm;
  }
}

TEST_F(SettingsDialog, ColourChoicesWrapAtBothEnds) {
  InstallFiles();
  struct Case {
    char from;
    pc::KeyCode key;
    char to;
  };
  // The ring is n, m, c, u. The first two cases cross its ends, the others step between
  // neighbours.
  const Case cases[] = {
      {'n', key::kLeft, 'u'},  {'u', key::kRight, 'n'}, {'c', key::kLeft, 'm'},
      {'m', key::kRight, 'c'}, {'c', key::kRight, 'u'},
  };
  for (const Case& c : cases) {
    headless::Script script;
    ToField(script, 6).Keys({c.key, key::kEnter, Ascii('+')});
    Start(script);
    zor::settings.colourMode = c.from;
    EXPECT_EQ(Run(), zor::kSettingsSaved);
    EXPECT_EQ(zor::settings.colourMode, c.to) << c.from;
  }
}

// A value that matches no choice is replaced, and the replacement is saved even if its field is
// not visited. It need not be the first choice: device 9 becomes 1, the file, which stands second.
TEST_F(SettingsDialog, ValuesWithoutAChoiceStartFromOne) {
  InstallFiles();
  Start(headless::Script().Keys({key::kEnter, Ascii('+')}));
  Seen::Arm({0});
  zor::settings.soundOn = 5;
  zor::settings.colourMode = 'x';
  zor::settings.outputDevice = 9;
  zor::settings.userLevel = 3;
  zor::settings.answerSymbols = 7;
  EXPECT_EQ(Run(), zor::kSettingsSaved);
  EXPECT_EQ(zor::settings.soundOn, 0);
  EXPECT_EQ(zor::settings.colourMode, 'n') << "what an unknown letter shows";
  EXPECT_EQ(zor::settings.outputDevice, 1);
  EXPECT_EQ(zor::settings.userLevel, 0);
  EXPECT_EQ(zor::settings.answerSymbols, 0);
  ASSERT_EQ(Seen::screens.size(), 1u);
  EXPECT_EQ(AttrAt(Seen::screens[0], 13, 17), zor::scheme.optionChosen);
  EXPECT_EQ(Span(Seen::screens[0], 19, 30, 24), " Да - '↑'     Нет - '↓' ");
}

TEST_F(SettingsDialog, AnswerKeysComeFromTheList) {
  InstallFiles();
  // Up from field 1 to field 9; Enter opens the list at 200 ms, the third pair is taken at
  // 500 ms, the list opened again at 600 ms is left with Esc, and "x" is ignored.
  Start(headless::Script()
            .Keys({key::kUp, key::kEnter, key::kDown, key::kDown, key::kEnter})
            .Keys({key::kEnter, key::kEsc, Ascii('x'), key::kDown, key::kEnter, Ascii('+')}));
  // Keys come in steps of 100 ms, so 250 falls while the list is open and 510 just after the pick.
  // The Down that follows x leads on to field 1, because Enter on field 9 would open the list
  // again and not end the form.
  Seen::Arm({250, 510});
  EXPECT_EQ(Run(), zor::kSettingsSaved);
  EXPECT_EQ(zor::settings.answerSymbols, 2);

  ASSERT_EQ(Seen::screens.size(), 2u);
  const Snapshot& list = Seen::screens[0];
  EXPECT_NE(Span(list, 11, 0, 80).find("Выберите символы ответа ДА и НЕТ :"), std::string::npos)
      << headless::ScreenText();
  std::string rows;
  for (int row = 12; row < 20; ++row) {
    rows += Span(list, row, 0, 80) + "\n";
  }
  for (const char* pair :
       {" Да - '↑'     Нет - '↓' ", " Да - '▲'     Нет - '▼' ", " Да - '▀'     Нет - '▄' ",
        " Да - 'y'     Нет - 'n' ", " Да - 'д'     Нет - 'н' "}) {
    EXPECT_NE(rows.find(pair), std::string::npos) << pair << "\n" << rows;
  }
  const Snapshot& picked = Seen::screens[1];
  EXPECT_EQ(Span(picked, 19, 30, 24), " Да - '▀'     Нет - '▄' ");
  EXPECT_EQ(AttrAt(picked, 19, 30), zor::scheme.optionActive) << "the field keeps the focus";
  EXPECT_EQ(Span(picked, 24, 0, 16), "↑↓→←-управление.");
  EXPECT_EQ(Seen::windowTexts, std::vector<std::string>{"Сохраним проведенные установки (+/-) ?"});
}

TEST_F(SettingsDialog, FieldsFormARing) {
  InstallFiles();
  // PgDn and PgUp leave a folder field for the next one; in the sound field PgDn changes
  // nothing, Right turns the sound on. Five times Up lead round to field 9, Up again to the
  // user level, then Down twice round to field 1.
  Start(headless::Script()
            .Keys({key::kPgDn, key::kPgUp, key::kDown, key::kDown, key::kPgDn, key::kRight})
            .Keys({key::kUp, key::kUp, key::kUp, key::kUp, key::kUp, key::kUp, key::kRight})
            .Keys({key::kDown, key::kDown})
            .Text("d/")
            .Keys({key::kEnter, key::kEnter, Ascii('+')}));
  // The first keys lead through fields 1, 2, 3, 4 and 5, the six Ups through 4, 3, 2, 1, 9 and 8.
  // The folder d/ holds no files, so a message comes before the question, yet the settings can
  // still be saved.
  EXPECT_EQ(Run(), zor::kSettingsSaved);
  EXPECT_EQ(zor::settings.soundOn, 1);
  EXPECT_EQ(zor::settings.colourMode, 'c');
  EXPECT_EQ(zor::settings.userLevel, 1);
  EXPECT_STREQ(zor::settings.tyaDbPath, "d/");
  EXPECT_EQ(Seen::windowTexts,
            (std::vector<std::string>{"Нет файла : d/tyatest.dbf",
                                      "Сохраним проведенные установки (+/-) ?"}));
}

// The main loop around the dialog: zor from its start, the settings item chosen.
class SettingsFromTheMainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // folder_ is built before SetUp runs, so zor.ini and the seven files land in the temporary
    // folder. The saved file is also what the tests compare with afterwards.
    zortest::StartScreen(headless::Script());
    zor::SaveSettings();
    InstallFiles();
  }
  // The main menu is up by 250 ms with the settings item highlighted; the item is chosen at
  // 300 ms and `dialog` typed on the colour field from 900 ms on; the menu is seen again
  // 50 ms after the dialog's last key, and the program then leaves.
  static void RunZor(std::initializer_list<pc::KeyCode> dialog) {
    headless::Script script;
    script.Keys({key::kEnd, key::kUp, key::kEnter});
    ToField(script, 6).Keys(dialog).After(200).Keys({key::kEsc, Ascii('+')});
    // End, Up and Enter come at 100 to 300 ms and the five Downs at 400 to 800. With three dialog
    // keys the last one falls at 1100, and the second screen is kept at 1150. After(200) holds
    // back the closing Esc until that screen has been seen.
    const std::uint64_t lastDialogKey = 800 + 100 * dialog.size();
    headless::Install(script);
    Seen::Arm({250, lastDialogKey + 50});
    EXPECT_EQ(headless::Run([] { zor::ZorMain(); }), 0);
    EXPECT_TRUE(headless::ScriptDone());
    ASSERT_EQ(Seen::screens.size(), 2u);
  }
  testsupport::WorkInTempFolder folder_;
};

TEST_F(SettingsFromTheMainMenu, SavingRebuildsTheMainScreenInTheNewColours) {
  RunZor({key::kLeft, key::kEnter, Ascii('+')});  // 'c' to 'm'
  // The colour letter is the byte at index 1 of zor.ini.
  EXPECT_EQ(ReadFile("zor.ini").at(1), 'm');
  const Snapshot& before = Seen::screens[0];
  const Snapshot& after = Seen::screens[1];
  EXPECT_EQ(Span(after, 1, 31, 24), " Основное меню системы. ");
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(Span(after, row, 0, 80), Span(before, row, 0, 80)) << row;
  }
  struct Cell {
    int row, col;
    std::uint8_t was, is;
  };
  const Cell cells[] = {
      {0, 0, 0x71, 0x07},    // screen
      {1, 31, 0x74, 0x04},   // title
      {5, 30, 0x70, 0x03},   // menuItem
      {13, 30, 0x31, 0x71},  // menuSelected: the settings item is still highlighted
      {21, 3, 0x71, 0x07},   // the description line
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(AttrAt(before, c.row, c.col), c.was) << c.row << "," << c.col;
    EXPECT_EQ(AttrAt(after, c.row, c.col), c.is) << c.row << "," << c.col;
  }
}

TEST_F(SettingsFromTheMainMenu, AbandoningRestoresTheScreenUnchanged) {
  const std::string file = ReadFile("zor.ini");
  // The colour is changed before Esc, so an edit that leaked out of the dialog would recolour the
  // menu or alter zor.ini.
  RunZor({key::kLeft, key::kEsc, Ascii('+')});
  EXPECT_EQ(Seen::screens[1], Seen::screens[0]);
  EXPECT_EQ(ReadFile("zor.ini"), file);
}

TEST_F(SettingsFromTheMainMenu, DecliningToSaveRestoresTheScreenUnchanged) {
  const std::string file = ReadFile("zor.ini");
  // Minus goes back to the form with 'm' still chosen. Esc and plus then leave it, and that choice
  // must reach neither the screen nor the file.
  RunZor({key::kLeft, key::kEnter, Ascii('-'), key::kEsc, Ascii('+')});
  EXPECT_EQ(Seen::screens[1], Seen::screens[0]);
  EXPECT_EQ(ReadFile("zor.ini"), file);
}

}  // namespace
