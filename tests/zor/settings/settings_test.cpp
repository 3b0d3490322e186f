/*
 * Checks how zor::settings passes between memory and zor.ini in the current folder. A test fills
 * or resets the shared settings object, saves or loads, and then compares the raw bytes of the
 * file or the fields in memory. A whole file is 245 bytes: five one-byte fields, then six folder
 * slots of 40 bytes at offsets 5, 45, 85, 125, 165 and 205. Messages wait for a key, so a test
 * scripts that key before the call and reads the text afterwards from a glimpse of the screen.
 */
#include "zor/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/planted_link.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_folder.h"
#include "zor/ui/screen.h"

namespace {

using zortest::GlimpseSpan;

using testsupport::ReadFile;
using testsupport::WriteFile;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    zortest::ResetZor();
    Start(headless::Script());
  }
  // Tests that expect a message call this again, because the key that closes it must be in the
  // script before zor runs; the call also arms a fresh glimpse.
  void Start(const headless::Script& script) {
    headless::Install(script);
    zor::ApplyColourScheme('u');
    zortest::ArmGlimpse();
  }
  // Every field away from its default.
  static void FillEveryField() {
    zor::settings.soundOn = 1;
    zor::settings.colourMode = 'n';
    zor::settings.outputDevice = 0;
    zor::settings.userLevel = 1;
    zor::settings.answerSymbols = 4;
    std::strcpy(zor::settings.tyaDbPath, "C:\\ZOR\\TYA\\");
    // The _cp literal gives CP866, one byte a letter, so this path takes 10 bytes and its
    // terminator an eleventh; as UTF-8 the six Cyrillic letters would take twelve bytes by
    // themselves.
    std::strcpy(zor::settings.tyaTextPath, std::string("D:\\ТЕКСТЫ\\"_cp).c_str());
    // With its terminator this fills a 40-byte slot exactly. strcpy checks no length, so keep test
    // folders to 39 characters or fewer.
    std::strcpy(zor::settings.lyrDbPath, std::string(39, 'L').c_str());
    std::strcpy(zor::settings.lyrTextPath, "");
    std::strcpy(zor::settings.lusDbPath, "E:\\LUS DB\\");
    std::strcpy(zor::settings.lusTextPath, "..\\lus\\");
  }
  // Sound off, scheme 'c', reports to a file, non-expert, arrows, every folder empty.
  static void ExpectDefaults() {
    EXPECT_EQ(zor::settings.soundOn, 0);
    EXPECT_EQ(zor::settings.colourMode, 'c');
    EXPECT_EQ(zor::settings.outputDevice, 1);
    EXPECT_EQ(zor::settings.userLevel, 0);
    EXPECT_EQ(zor::settings.answerSymbols, 0);
    for (const char* f :
         {zor::settings.tyaDbPath, zor::settings.tyaTextPath, zor::settings.lyrDbPath,
          zor::settings.lyrTextPath, zor::settings.lusDbPath, zor::settings.lusTextPath}) {
      EXPECT_STREQ(f, "");
    }
  }
  // GoogleTest builds a new fixture for each test, so the relative name zor.ini starts out unused
  // and no test sees a file saved by another.
  testsupport::WorkInTempFolder folder_;
};

TEST_F(SettingsFile, MissingFileGivesTheDefaultsAndAMessage) {
  Start(headless::Script().After(100).Key(pc::key::kEnter));
  // Nothing is left at its default here, so ExpectDefaults passes only if the load itself resets
  // every field.
  FillEveryField();
  zor::LoadSettings();
  EXPECT_TRUE(headless::ScriptDone()) << "the message waits for a key";
  EXPECT_EQ(GlimpseSpan(11, 11, 58), "Не найден файл ZOR.INI! Установки проводятся по умолчанию.");
  ExpectDefaults();
  EXPECT_FALSE(std::filesystem::exists("zor.ini")) << "loading creates no file";
}

TEST_F(SettingsFile, SavedFileIsExactlyTheLayoutAndLoadsBack) {
  FillEveryField();
  zor::SaveSettings();
  std::string bytes = ReadFile("zor.ini");
  ASSERT_EQ(bytes.size(), 245u);
  // The length is given because the third byte is zero: built from the bare literal, the string
  // would end after "\x01n".
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x01n\x00\x01\x04", 5));
  EXPECT_EQ(bytes.substr(5, 12), std::string("C:\\ZOR\\TYA\\\0", 12));
  EXPECT_EQ(bytes.substr(45, 11), std::string("D:\\ТЕКСТЫ\\"_cp) + '\0');
  EXPECT_EQ(bytes.substr(85, 40), std::string(39, 'L') + '\0');
  // An empty folder is recognised by a zero in the first byte of its slot; the 39 bytes after it
  // are not checked.
  EXPECT_EQ(bytes[125], '\0');
  EXPECT_EQ(bytes.substr(165, 11), std::string("E:\\LUS DB\\\0", 11));
  EXPECT_EQ(bytes.substr(205, 8), std::string("..\\lus\\\0", 8));

  // Wipes the values from memory, so that the ones compared below can only have come from the
  // file.
  zor::SetDefaultSettings();
  zor::LoadSettings();
  EXPECT_FALSE(zortest::LastGlimpse().taken) << "no message for a present file";
  EXPECT_EQ(zor::settings.soundOn, 1);
  EXPECT_EQ(zor::settings.colourMode, 'n');
  EXPECT_EQ(zor::settings.outputDevice, 0);
  EXPECT_EQ(zor::settings.userLevel, 1);
  EXPECT_EQ(zor::settings.answerSymbols, 4);
  EXPECT_STREQ(zor::settings.tyaDbPath, "C:\\ZOR\\TYA\\");
  EXPECT_EQ(std::string(zor::settings.tyaTextPath), "D:\\ТЕКСТЫ\\"_cp);
  EXPECT_EQ(std::string(zor::settings.lyrDbPath), std::string(39, 'L'));
  EXPECT_STREQ(zor::settings.lyrTextPath, "");
  EXPECT_STREQ(zor::settings.lusDbPath, "E:\\LUS DB\\");
  EXPECT_STREQ(zor::settings.lusTextPath, "..\\lus\\");
}

TEST_F(SettingsFile, ValuesOutOfRangeAreTakenAsTheyAre) {
  // A full-length file, so the odd values are the only thing unusual about it: offset 0 is
  // soundOn, 1 is colourMode and 4 is answerSymbols.
  std::string bytes(245, '\0');
  bytes[0] = 7;
  bytes[1] = 'q';
  bytes[4] = 9;
  WriteFile("zor.ini", bytes);
  zor::LoadSettings();
  EXPECT_EQ(zor::settings.soundOn, 7);
  EXPECT_EQ(zor::settings.colourMode, 'q');
  EXPECT_EQ(zor::settings.answerSymbols, 9);
}

TEST_F(SettingsFile, ShortFileKeepsTheDefaultsOfWhatItLacks) {
  struct Case {
    std::string file;
    std::uint8_t soundOn;
    char colourMode;
    std::uint8_t outputDevice, userLevel;
    const char* tyaDbPath;
  };
  // The files end after 0, 2, 5 and 10 bytes. With two bytes, sound and colour come from the file
  // while outputDevice stays at its default 1; with ten, the folder is the five characters
  // present, ended properly although the file has no terminator. The last literal is split because
  // C is a hex digit and would otherwise be read as part of \x02.
  const Case cases[] = {
      {"", 0, 'c', 1, 0, ""},
      {std::string("\x01m", 2), 1, 'm', 1, 0, ""},
      {std::string("\x01m\x00\x01\x02", 5), 1, 'm', 0, 1, ""},
      {std::string("\x01m\x00\x01\x02"
                   "C:\\TY",
                   10),
       1, 'm', 0, 1, "C:\\TY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.size());
    zor::SetDefaultSettings();
    // None of the files reaches the last slot, which starts at offset 205, so this text must be
    // cleared by the load and not merely left alone.
    std::strcpy(zor::settings.lusTextPath, "stale");
    WriteFile("zor.ini", c.file);
    zor::LoadSettings();
    EXPECT_EQ(zor::settings.soundOn, c.soundOn);
    EXPECT_EQ(zor::settings.colourMode, c.colourMode);
    EXPECT_EQ(zor::settings.outputDevice, c.outputDevice);
    EXPECT_EQ(zor::settings.userLevel, c.userLevel);
    EXPECT_STREQ(zor::settings.tyaDbPath, c.tyaDbPath);
    EXPECT_STREQ(zor::settings.lusTextPath, "");
  }
  EXPECT_FALSE(zortest::LastGlimpse().taken) << "a present file gives no message";
}

TEST_F(SettingsFile, FolderWithoutTerminatorIsCutAt39) {
  // Six slots of 40 bytes, 240 in all, without a single zero. Each folder must lose its fortieth
  // character to the terminator, or it would run on past its end. The literal is split because c
  // is a hex digit and would join \x00.
  std::string bytes = std::string(
                          "\x00"
                          "c\x01\x00\x00",
                          5) +
                      std::string(240, 'Z');
  WriteFile("zor.ini", bytes);
  zor::LoadSettings();
  EXPECT_EQ(std::string(zor::settings.tyaDbPath), std::string(39, 'Z'));
  EXPECT_EQ(std::string(zor::settings.lusTextPath), std::string(39, 'Z'));
}

// The zor.ini that a new working folder gets: the defaults, read back without a message.
TEST_F(SettingsFile, ShippedFileHoldsTheDefaultsAndLoadsQuietly) {
  const std::string shipped = ReadFile(ZOR_TEST_WORKDIR "/zor.ini");
  ASSERT_EQ(shipped.size(), 245u);
  EXPECT_EQ(shipped, std::string("\x00"
                                 "c\x01\x00\x00",
                                 5) +
                         std::string(240, '\0'));
  // LoadSettings reads from the current folder, so the shipped bytes are copied into the temporary
  // one.
  WriteFile("zor.ini", shipped);
  FillEveryField();
  zor::LoadSettings();
  EXPECT_FALSE(zortest::LastGlimpse().taken) << "no message for the shipped file";
  ExpectDefaults();
}

TEST_F(SettingsFile, UnwritableFileIsReported) {
  Start(headless::Script().After(100).Key(pc::key::kEsc));
  // A folder that already has the name cannot be replaced by a file, which makes the save fail.
  std::filesystem::create_directory("zor.ini");
  FillEveryField();
  zor::SaveSettings();
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(GlimpseSpan(17, 18, 45), "Простите,но записать установки не получается!");
  EXPECT_EQ(zor::settings.colourMode, 'n') << "the settings in memory stay";
}

// Two stations saving settings into one shared folder: each save puts a whole file in place of
// the old in one step, so a reader finds one or the other, never a mixture; a save that cannot
// be written whole (a full disk) leaves the old file as it was, reported.
TEST_F(SettingsFile, SavingReplacesTheFileWholeOrNotAtAll) {
  zor::SaveSettings();
  const std::string defaults = ReadFile("zor.ini");
  struct stat before {};
  ASSERT_EQ(::stat("zor.ini", &before), 0);
  FillEveryField();
  zor::SaveSettings();
  struct stat after {};
  ASSERT_EQ(::stat("zor.ini", &after), 0);
  // The old file still holds its inode while the new one is written, so a different number shows a
  // replacement and not a rewrite in place.
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the name";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1)
      << "nothing left beside it";
  const std::string filled = ReadFile("zor.ini");
  EXPECT_NE(filled, defaults);

  // Memory still holds the filled settings, so putting the defaults back on disk makes any partly
  // or wholly successful save visible.
  testsupport::WriteFile("zor.ini", defaults);
  Start(headless::Script().After(100).Key(pc::key::kEsc));
  {
    // The limit object exists only within this block, so it is destroyed before the checks read
    // the file and list the folder.
    testdisk::FileSizeLimit limit(100);  // short of the 245 bytes
    zor::SaveSettings();
  }
  EXPECT_EQ(GlimpseSpan(17, 18, 45), "Простите,но записать установки не получается!");
  EXPECT_EQ(ReadFile("zor.ini"), defaults);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

// A zor.ini that is another user's link: the saved settings take the link's name, the file it
// leads to stays as it was.
TEST_F(SettingsFile, SavingOverALinkReplacesTheLink) {
  const testsupport::PlantedLink planted(folder_.folder.path / "zor.ini");
  FillEveryField();
  zor::SaveSettings();
  // Writing through the link would have changed its target; replacing the name acts on the link
  // itself.
  EXPECT_TRUE(planted.Replaced());
  EXPECT_EQ(ReadFile("zor.ini").size(), 245u);
  EXPECT_EQ(ReadFile("zor.ini").substr(0, 5), std::string("\x01n\x00\x01\x04", 5));
  planted.ExpectTargetUnchanged();
}

}  // namespace
