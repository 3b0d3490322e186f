/*
 * Feeds class lists, as bytes in several encodings and layouts, to the importer and compares what
 * comes back: rows taken, lines refused with their reason, and the encoding, delimiter and heading
 * found. Rows flattens the taken lines into UTF-8 text and Refused builds the expected refusals,
 * so both sides can be compared whole. One test carries the rows on into a register on disk and
 * imports the same list again. The last test stands apart and checks which files are read at all.
 */
#include "core/records/respondent_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using core::ImportRefusal;
using core::RefusedLine;
using core::RespondentField;
using core::Sex;

constexpr std::string_view kHeading = "Фамилия;Имя;Отчество;Дата рождения;Пол;Класс\r\n";

// Fixes today's date for the tests that import. The case "a birth to come" depends on it:
// 14.12.2026 is refused because it is one day after the scripted date.
class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(headless::Script{}); }  // 2026-12-13
};

// What a screen would show of the rows taken: surname, name, patronymic, birth, sex, group.
std::vector<std::string> Rows(const core::ClassListImport& import) {
  // The line number goes in front so that a comparison also proves the counting: a skipped or
  // refused line still uses up its number. The names and the group are held in CP866 and need
  // converting, while the birth is plain digits.
  std::vector<std::string> rows;
  rows.reserve(import.rows.size());
  for (const core::ImportedLine& l : import.rows) {
    const core::Respondent& r = l.respondent;
    rows.push_back(std::to_string(l.line) + ":" +
                   pc::ToUtf8(r.surname + "|" + r.name + "|" + r.patronymic + "|") + r.birth +
                   (r.sex == Sex::kMale ? "|m|" : "|w|") + pc::ToUtf8(r.group));
  }
  return rows;
}

// A refusal of the whole line, such as a wrong field count or an open quote, has no field of its
// own and is expected with the default kSurname. Details that belong to one reason, such as the
// character or the earlier line, are set by the caller afterwards.
RefusedLine Refused(std::size_t line, ImportRefusal reason,
                    RespondentField field = RespondentField::kSurname) {
  RefusedLine r;
  r.line = line;
  r.reason = reason;
  r.field = field;
  return r;
}

TEST_F(ImportTest, EachBadLineIsRefusedWithItsReasonAndTheRestTaken) {
  // Matched by the case "in the register", where ЕЛКИНА, анна and 5.3.2010 meet this Ёлкина, Анна
  // and 20100305. Letter case, ё against е and the way the date is written make no difference, and
  // neither do the patronymic and the group, which this entry lacks.
  core::Respondent registered;
  registered.id = "4f1c2a9e-0000-4000-8000-000000000001";
  registered.surname = "Ёлкина"_cp;
  registered.name = "Анна"_cp;
  registered.birth = "20100305";
  const std::vector<core::Respondent> inRegister = {registered};
  const std::string good =
      "Петров;Иван;Ильич;31.12.2009;М;7А\n"
      "Сидорова;Мария;;2010-02-28;ж;7А\n";
  struct Case {
    const char* what;
    std::string line;
    RefusedLine expected;
  };
  std::string longSurname;
  // One letter more than the 30 a surname may have.
  for (int i = 0; i < 31; ++i) longSurname += "Щ";
  RefusedLine tooFew = Refused(4, ImportRefusal::kFieldCount);
  tooFew.fields = 5;
  // The line of this case has all six fields and then one more semicolon, which opens an empty
  // seventh field. A trailing delimiter is therefore counted and not dropped.
  RefusedLine tooMany = Refused(4, ImportRefusal::kFieldCount);
  tooMany.fields = 7;
  RefusedLine umlaut = Refused(4, ImportRefusal::kNoCp866Form, RespondentField::kName);
  // This is the Latin letter, which looks like the Cyrillic ё. CP866 has the Cyrillic one, so the
  // refusal has to name the character for the user to see what is wrong.
  umlaut.character = U'ë';
  RefusedLine guillemet = Refused(4, ImportRefusal::kNoCp866Form, RespondentField::kGroup);
  // The group in this case holds two characters without a CP866 form, « and ». The first one is
  // reported.
  guillemet.character = U'«';
  RefusedLine known = Refused(4, ImportRefusal::kInRegister);
  known.registeredId = registered.id;
  RefusedLine repeated = Refused(4, ImportRefusal::kRepeated);
  repeated.earlierLine = 3;
  const Case cases[] = {
      {"30 February", "Ким;Олег;;30.02.2010;м;7Б",
       Refused(4, ImportRefusal::kBadDate, RespondentField::kBirth)},
      {"a date of neither form", "Ким;Олег;;2010/02/03;м;7Б",
       Refused(4, ImportRefusal::kBadDate, RespondentField::kBirth)},
      {"a year of two digits", "Ким;Олег;;03.02.10;м;7Б",
       Refused(4, ImportRefusal::kBadDate, RespondentField::kBirth)},
      {"a birth to come", "Ким;Олег;;14.12.2026;м;7Б",
       Refused(4, ImportRefusal::kBadDate, RespondentField::kBirth)},
      {"an unknown sex", "Ким;Олег;;03.02.2010;мальчик;7Б",
       Refused(4, ImportRefusal::kUnknownSex, RespondentField::kSex)},
      {"no sex", "Ким;Олег;;03.02.2010;;7Б",
       Refused(4, ImportRefusal::kUnknownSex, RespondentField::kSex)},
      {"a surname of 31 letters", longSurname + ";Олег;;03.02.2010;м;7Б",
       Refused(4, ImportRefusal::kTooLong, RespondentField::kSurname)},
      {"a group of 21", "Ким;Олег;;03.02.2010;м;" + std::string(21, '7'),
       Refused(4, ImportRefusal::kTooLong, RespondentField::kGroup)},
      {"no first name", "Ким; ;;03.02.2010;м;7Б",
       Refused(4, ImportRefusal::kEmpty, RespondentField::kName)},
      {"a tab", "Ким;Олег;Ильич\tИльич;03.02.2010;м;7Б",
       Refused(4, ImportRefusal::kControlCode, RespondentField::kPatronymic)},
      {"a letter with no CP866 form", "Ким;Zoë;;03.02.2010;ж;7Б", umlaut},
      {"guillemets", "Ким;Олег;;03.02.2010;м;7«Б»", guillemet},
      {"bytes that are no UTF-8", "Ким;Олег;;03.02.2010;м;7\xC1",
       Refused(4, ImportRefusal::kBrokenEncoding, RespondentField::kGroup)},
      {"five fields", "Ким;Олег;03.02.2010;м;7Б", tooFew},
      {"seven fields", "Ким;Олег;;03.02.2010;м;7Б;", tooMany},
      {"an open quote", "\"Ким;Олег;;03.02.2010;м;7Б", Refused(4, ImportRefusal::kUnclosedQuote)},
      {"in the register", "ЕЛКИНА;анна;Петровна;5.3.2010;ж;8В", known},
      {"on an earlier line", "сидорова;Мария;Ивановна;28.02.2010;Ж;7Б", repeated},
  };
  for (const Case& c : cases) {
    const core::ClassListImport import =
        core::ImportClassList(std::string(kHeading) + good + c.line + "\r\n", inRegister);
    // Holds for the case with the stray byte \xC1 too: one broken line does not turn a file of
    // otherwise good UTF-8 into a Windows-1251 one.
    EXPECT_EQ(import.encoding, core::CsvEncoding::kUtf8) << c.what;
    EXPECT_TRUE(import.heading) << c.what;
    EXPECT_EQ(Rows(import), (std::vector<std::string>{"2:Петров|Иван|Ильич|20091231|m|7А",
                                                      "3:Сидорова|Мария||20100228|w|7А"}))
        << c.what;
    // Stops the test when nothing was refused, since the next line reads element 0.
    ASSERT_EQ(import.refused.size(), 1u) << c.what;
    EXPECT_EQ(import.refused[0], c.expected) << c.what;
  }
}

TEST_F(ImportTest, TheFormsASpreadsheetSavesAreTaken) {
  const std::string file =
      "\xEF\xBB\xBF"
      "Иванова,\"Анна\",\"Мария-\"\"Луиза\"\"\",5.3.2010,Жен.,\"7 \"\"Б\"\", группа 2\"\n"
      "\n"
      ",,,,,\n"
      "\xC2\xA0Ким\xC2\xA0,Олег,,2010-3-5,m,\n"
      "Ли,Ян,,2010-12-05,FEMALE,ОТК\n";
  const core::ClassListImport import = core::ImportClassList(file, {});
  EXPECT_EQ(import.encoding, core::CsvEncoding::kUtf8);
  EXPECT_EQ(import.delimiter, ',');
  EXPECT_FALSE(import.heading);
  EXPECT_TRUE(import.refused.empty());
  EXPECT_EQ(Rows(import), (std::vector<std::string>{
                              "1:Иванова|Анна|Мария-\"Луиза\"|20100305|w|7 \"Б\", группа 2",
                              "4:Ким|Олег||20100305|m|",
                              "5:Ли|Ян||20101205|w|ОТК",
                          }));
}

TEST_F(ImportTest, AFileThatIsNoUtf8IsWindows1251) {
  // "Фамилия;Имя" ... and "Ёжикова;Алла;;01.09.2011;Ж;1А" in Windows-1251.
  const std::string cp1251 =
      "\xD4\xE0\xEC\xE8\xEB\xE8\xFF;\xC8\xEC\xFF;\xCE\xF2\xF7\xE5\xF1\xF2\xE2\xEE;"
      "\xC4\xE0\xF2\xE0;\xCF\xEE\xEB;\xCA\xEB\xE0\xF1\xF1\r\n"
      "\xA8\xE6\xE8\xEA\xEE\xE2\xE0;\xC0\xEB\xEB\xE0;;01.09.2011;\xC6;1\xC0\r\n"
      "\xCA\xE8\xEC;\x98;;01.09.2011;\xC6;1\xC0\r\n"
      "\xCA\xE8\xEC;\x88;;01.09.2011;\xC6;1\xC0\r\n";
  // The last two lines fail for different reasons. Byte \x98 stands for no character in
  // Windows-1251, so the encoding is broken there; \x88 is a real character, the euro sign, but
  // CP866 has no place for it.
  const core::ClassListImport import = core::ImportClassList(cp1251, {});
  EXPECT_EQ(import.encoding, core::CsvEncoding::kCp1251);
  EXPECT_TRUE(import.heading);
  EXPECT_EQ(Rows(import), (std::vector<std::string>{"2:Ёжикова|Алла||20110901|w|1А"}));
  RefusedLine sign = Refused(4, ImportRefusal::kNoCp866Form, RespondentField::kName);
  sign.character = U'€';
  // Refusals come in the order of the lines, and comparing the whole vector checks that order as
  // well.
  EXPECT_EQ(import.refused,
            (std::vector<RefusedLine>{
                Refused(3, ImportRefusal::kBrokenEncoding, RespondentField::kName), sign}));
}

TEST_F(ImportTest, AUtf8FileWithOneLineOfAnotherEncodingRefusesThatLine) {
  const std::string file =
      "Ким;Олег;;01.09.2011;м;1А\n"
      "\xCA\xE8\xEC;\xDF\xED;;01.09.2011;\xCC;1\xC0\n"
      "Ли;Ян;;01.09.2011;м;1А\n";
  // The lines around the odd one hold Cyrillic in valid UTF-8, and that decides for the whole
  // file. In the second line the surname and the name are both broken; the refusal names the
  // surname, the first of them.
  const core::ClassListImport import = core::ImportClassList(file, {});
  EXPECT_EQ(import.encoding, core::CsvEncoding::kUtf8);
  EXPECT_EQ(Rows(import),
            (std::vector<std::string>{"1:Ким|Олег||20110901|m|1А", "3:Ли|Ян||20110901|m|1А"}));
  EXPECT_EQ(import.refused, (std::vector<RefusedLine>{Refused(2, ImportRefusal::kBrokenEncoding,
                                                              RespondentField::kSurname)}));
}

TEST_F(ImportTest, TheRowsTakenGoIntoTheRegister) {
  const testsupport::TempFolder folder{"import.test."};
  const std::string path = folder.Prefix() + core::kRegisterFileName;
  core::ClassListImport import = core::ImportClassList(
      std::string(kHeading) + "Ким;Олег;;01.09.2011;м;1А\nЛи;Ян;;01.09.2011;ж;1А\n", {});
  std::vector<core::Respondent> rows;
  for (const core::ImportedLine& l : import.rows) rows.push_back(l.respondent);
  // The add writes the new identities into rows. That is why rows can be compared with what is
  // read back, and why rows[1].id below is the identity in the register.
  ASSERT_EQ(core::AddRespondents(path, rows, nullptr).result, core::RegisterChange::kDone);
  const core::Register reg = core::ReadRegister(path, nullptr);
  EXPECT_EQ(reg.respondents, rows);
  // The same list again: every line is in the register now.
  import = core::ImportClassList(
      std::string(kHeading) + "Ким;Олег;;01.09.2011;м;1А\nЛи;Ян;;01.09.2011;ж;1А\n",
      reg.respondents);
  EXPECT_TRUE(import.rows.empty());
  ASSERT_EQ(import.refused.size(), 2u);
  EXPECT_EQ(import.refused[1].reason, ImportRefusal::kInRegister);
  // Both lines are refused in file order, so refused[1] is Ли, the second respondent stored.
  EXPECT_EQ(import.refused[1].registeredId, rows[1].id);
}

TEST(ClassListFile, OnlyARegularFileOfAClassListsSizeIsRead) {
  const testsupport::TempFolder folder{"import.test."};
  const std::string list = folder.Prefix() + "list.csv";
  testsupport::WriteFile(list, "Ким;Олег;;01.09.2011;м;1А\n");
  std::string bytes;
  ASSERT_TRUE(core::ReadClassListFile(list, bytes));
  EXPECT_EQ(bytes, "Ким;Олег;;01.09.2011;м;1А\n");
  const std::string fifo = folder.Prefix() + "pipe.csv";
  // A pipe without a writer would block a plain open for reading, so a reader that does not look
  // at the kind of file first would hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(core::ReadClassListFile(fifo, bytes));
  EXPECT_EQ(errno, EINVAL);
  const std::string big = folder.Prefix() + "big.csv";
  testsupport::WriteFile(big, "");
  // Grows the file to one byte over the limit without writing the contents out.
  std::filesystem::resize_file(big, core::kClassListMostBytes + 1);
  EXPECT_FALSE(core::ReadClassListFile(big, bytes));
  // errno tells the caller which refusal it was, and later calls may overwrite it, so each check
  // reads it straight after the call.
  EXPECT_EQ(errno, EFBIG);
  EXPECT_FALSE(core::ReadClassListFile(folder.Prefix() + "none.csv", bytes));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
