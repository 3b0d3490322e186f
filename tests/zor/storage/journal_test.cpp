/*
 * Checks that a test run written to a journal file can be rebuilt from it, whole, cut short or
 * damaged. The tests record a run through the Record functions, read the file as bytes and hand
 * them to ReplayJournal, which fills a ReplayedRun and reports how many bytes formed whole
 * records. Others leave journals in the working folder and let TakeInterruptedJournals find them,
 * then continue, close or set them aside. The rule throughout is that replay stops at the first
 * record it cannot accept and keeps what came before it.
 */
#include "core/journal/journal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/journal/journal_blanks.h"
#include "core/records/blank_records.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/journal_layout.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which closes the file, so the
// bytes can be read by path as soon as this returns.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

const std::vector<std::string> kPersonal = {"Петров Пётр", "05.03.91", "13.12.26", "m"};
// The values differ from field to field so that a swapped pair would be noticed, and 70'000
// milliseconds does not fit in 16 bits. The two items also cover both values of the paused flag.
const core::BlankCompanion kBlank = {"0f8fad5b-d9cb-469f-a165-70867728950e",
                                     1'797'000'000,
                                     1'797'000'900,
                                     "station-7",
                                     2,
                                     1'797'100'000,
                                     {{1, '+', 1234, 2, false}, {2, '-', 70'000, 0, true}}};

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(headless::Script{}); }
  // The tests use bare names such as zor.jnl and count the journals found, so each needs a working
  // folder without journals left by another test.
  testsupport::WorkInTempFolder folder_;
};

// A Yampolsky simple run that answered `answers` questions, '+' on the odd ones.
std::vector<std::uint8_t> WriteYampolskyRun(int answers, bool storing) {
  zor::Journal j;
  EXPECT_TRUE(zor::BeginJournal({zor::TestKind::kYampolsky, zor::RunKind::kSimpleRun, 0, {}}, j));
  zor::RecordPersonal(&j, kPersonal);
  zor::RecordStage(&j, zor::RunStage::kFormDone);
  zor::RecordKeys(&j, pc::key::Ascii('y'), pc::key::Ascii('n'));
  // Questions are numbered from 1 while replayed answers are indexed from 0, so the '+' of
  // question 1 is found at answers[0], and even indexes hold '+'.
  for (int q = 1; q <= answers; ++q) {
    zor::RecordAnswer(&j, q, q % 2 == 1 ? '+' : '-', static_cast<unsigned>(q), 1000);
  }
  if (storing) {
    zor::RecordStoring(j, 3, std::string(zor::yampolsky_record::kSize, 'r'), kBlank);
  }
  const std::string path = j.log.path;
  core::CloseJournal(j);
  return FileBytes(path);
}

TEST_F(JournalTest, RunReadsBackAsRecorded) {
  const std::vector<std::uint8_t> bytes = WriteYampolskyRun(200, false);
  zor::ReplayedRun run;
  std::size_t whole = 0;
  ASSERT_EQ(zor::ReplayJournal(bytes, run, whole), zor::JournalCheck::kRun);
  // All bytes belong to whole records here; a smaller value would mean that replay had stopped
  // early, which is also what sets damaged.
  EXPECT_EQ(whole, bytes.size());
  EXPECT_FALSE(run.damaged);
  EXPECT_EQ(run.start.test, zor::TestKind::kYampolsky);
  EXPECT_EQ(run.start.kind, zor::RunKind::kSimpleRun);
  EXPECT_EQ(run.personal, kPersonal);
  EXPECT_EQ(zor::RespondentOf(run), "Петров Пётр");
  EXPECT_EQ(run.stage, zor::RunStage::kFormDone);
  EXPECT_EQ(run.yesKey, pc::key::Ascii('y'));
  EXPECT_EQ(run.noKey, pc::key::Ascii('n'));
  EXPECT_EQ(zor::AnswersGiven(run), 200);
  EXPECT_EQ(run.answers[0], '+');
  EXPECT_EQ(run.answers[199], '-');
  // Question 201 was not answered. Unanswered places hold a space, not a terminator, so the string
  // keeps its full length.
  EXPECT_EQ(run.answers[200], ' ');
  EXPECT_FALSE(run.storing);

  zor::YampolskyBlank blank;
  zor::RestoreBlank(run, blank);
  EXPECT_STREQ(blank.fullName, "Петров Пётр");
  EXPECT_EQ(blank.sex, 'm');
  EXPECT_EQ(std::string(blank.answers, 3), "+-+");
  // The last of the 257 questions: restoring a blank has to fill the unanswered places with spaces
  // up to the end.
  EXPECT_EQ(blank.answers[256], ' ');
}

// The file as laid out: the magic, then each record framed, its payload after the time.
TEST_F(JournalTest, FileHoldsTheRecordsInTheirLayout) {
  constexpr std::int64_t kAt = 1797163200;
  // Records carry the time they were written. With the calendar stopped at kAt all stamps are
  // known, and the files can be compared byte for byte.
  const testsupport::StoppedCalendar stopped(kAt);
  testsupport::LaidOutJournal want("ZOR-JNL1", kAt);
  // The records below must come in the order in which WriteYampolskyRun makes them. The first
  // number is the record's type; this one holds the test and the kind of run, and a simple run
  // adds no stored index or record.
  want.Add(1, [](core::PayloadWriter& w) {
    w.U8(0);
    w.U8(0);
  });
  want.Add(2, [](core::PayloadWriter& w) {
    // The number of fields comes before the texts, so a reader can tell how many to expect.
    w.U8(4);
    for (const std::string& f : kPersonal) w.Text(f);
  });
  want.Add(6, [](core::PayloadWriter& w) { w.U8(1); });
  // Keys are written in 16 bits, the yes key before the no key.
  want.Add(3, [](core::PayloadWriter& w) {
    w.U16(pc::key::Ascii('y'));
    w.U16(pc::key::Ascii('n'));
  });
  // An answer holds the question, the character, then the last two arguments of RecordAnswer, the
  // milliseconds at the end. The older form tested further down stops before the milliseconds.
  want.Add(4, [](core::PayloadWriter& w) {
    w.U16(1);
    w.U8('+');
    w.U32(1);
    w.U32(1000);
  });
  want.Add(4, [](core::PayloadWriter& w) {
    w.U16(2);
    w.U8('-');
    w.U32(2);
    w.U32(1000);
  });
  // The companion follows the stored record within the same payload, so one checksum covers both
  // and they are recovered or lost together.
  want.Add(7, [](core::PayloadWriter& w) {
    w.U32(3);
    w.Blob(std::string(zor::yampolsky_record::kSize, 'r'));
    w.Text(kBlank.id);
    w.U64(static_cast<std::uint64_t>(kBlank.started));
    w.U64(static_cast<std::uint64_t>(kBlank.finished));
    w.Text(kBlank.station);
    w.U16(kBlank.pauses);
    w.U64(static_cast<std::uint64_t>(kBlank.corrected));
    // The number of item rows, which has to agree with the two rows in kBlank written by the loop
    // below.
    w.U16(2);
    for (const core::ItemRow& item : kBlank.items) {
      w.U16(item.item);
      w.U8(static_cast<std::uint8_t>(item.answer));
      w.U32(item.ms);
      w.U16(item.changes);
      w.U8(item.paused ? 1 : 0);
    }
  });
  EXPECT_EQ(WriteYampolskyRun(2, true), want.bytes);
  EXPECT_TRUE(std::filesystem::exists("zor.jnl"));
}

TEST_F(JournalTest, StoringRecordEndsTheRun) {
  // All 257 questions are answered, so this is the journal of a run that got as far as storing its
  // blank.
  const std::vector<std::uint8_t> bytes = WriteYampolskyRun(257, true);
  zor::ReplayedRun run;
  std::size_t whole = 0;
  ASSERT_EQ(zor::ReplayJournal(bytes, run, whole), zor::JournalCheck::kRun);
  EXPECT_TRUE(run.storing);
  EXPECT_EQ(run.countBefore, 3U);
  EXPECT_EQ(run.storingRecord, std::string(zor::yampolsky_record::kSize, 'r'));
  EXPECT_EQ(run.companion, kBlank);
}

// A storing record as journals wrote it before blanks had companions still ends the run: its
// blank has no identity. One cut inside the companion's fields is refused.
TEST_F(JournalTest, StoringRecordWithoutCompanionStillReplays) {
  const std::string record(zor::yampolsky_record::kSize, 'r');
  struct Case {
    const char* what;
    bool withId;
    bool storing;
  };
  // The older form ends right after the record and is accepted with a default companion. With the
  // id present the remaining fields are required, so the second case loses its storing record,
  // while the run before it is still returned.
  for (const Case& c : {Case{"older form", false, true}, Case{"cut after the id", true, false}}) {
    zor::Journal j;
    ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kYampolsky, zor::RunKind::kSimpleRun, 0, {}}, j));
    zor::RecordPersonal(&j, kPersonal);
    core::PayloadWriter w = core::StampedPayload();
    w.U32(5);
    w.Blob(record);
    if (c.withId) {
      w.Text(kBlank.id);
    }
    // PutRecord frames the payload like any other record, so the checksum holds and the refusal
    // can come only from reading the fields.
    ASSERT_TRUE(core::PutRecord(&j, std::uint8_t{7}, w));
    const std::string path = j.log.path;
    core::CloseJournal(j);
    zor::ReplayedRun run;
    std::size_t whole = 0;
    ASSERT_EQ(zor::ReplayJournal(FileBytes(path), run, whole), zor::JournalCheck::kRun) << c.what;
    EXPECT_EQ(run.storing, c.storing) << c.what;
    EXPECT_EQ(run.storingRecord, c.storing ? record : "") << c.what;
    EXPECT_EQ(run.companion, core::BlankCompanion{}) << c.what;
    std::filesystem::remove(path);
  }
}

// Each time a run is taken up again counts a pause; its answers were done when the stage
// first said so.
TEST_F(JournalTest, ResumesAreCountedAndTheEndOfTheAnswersKept) {
  zor::Journal j;
  ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kSimpleRun, 0, {}}, j));
  zor::RecordPersonal(&j, kPersonal);
  zor::RecordResumed(&j);
  zor::RecordCards(&j, "0123", 500);
  // Moves the calendar on, so that the end of the answers gets a later second than the start; the
  // last check of this test depends on it.
  pc::SleepMs(5000);
  zor::RecordStage(&j, zor::RunStage::kAnswersDone);
  const std::int64_t done = pc::CalendarSeconds();
  pc::SleepMs(5000);
  zor::RecordResumed(&j);
  // Repeats the stage five seconds after the first time. answersDoneAt has to keep the first
  // moment, or the pause would count as time spent answering.
  zor::RecordStage(&j, zor::RunStage::kAnswersDone);
  const std::string path = j.log.path;
  core::CloseJournal(j);
  zor::ReplayedRun run;
  std::size_t whole = 0;
  ASSERT_EQ(zor::ReplayJournal(FileBytes(path), run, whole), zor::JournalCheck::kRun);
  EXPECT_EQ(run.pauses, 2U);
  EXPECT_EQ(run.answersDoneAt, done);
  EXPECT_LT(run.startedAt, done);
}

// Cut at every byte: the answers of the whole records come back, never one more, and a
// journal cut inside its first record is one that cannot be read.
TEST_F(JournalTest, TruncatedJournalRecoversItsWholeRecords) {
  const std::vector<std::uint8_t> bytes = WriteYampolskyRun(30, true);
  int lastAnswers = 0;
  // Runs up to and including the full length, so both the empty file and the undamaged one are
  // covered. A longer piece may never give fewer answers than a shorter one.
  for (std::size_t len = 0; len <= bytes.size(); ++len) {
    zor::ReplayedRun run;
    std::size_t whole = 0;
    const zor::JournalCheck check = zor::ReplayJournal(std::span(bytes).first(len), run, whole);
    ASSERT_LE(whole, len);
    const int answers = zor::AnswersGiven(run);
    EXPECT_GE(answers, lastAnswers) << len;
    EXPECT_LE(answers, 30) << len;
    lastAnswers = answers;
    for (int q = 0; q < answers; ++q) {
      ASSERT_EQ(run.answers[static_cast<std::size_t>(q)], q % 2 == 0 ? '+' : '-') << len;
    }
    if (check == zor::JournalCheck::kRun) {
      // A cut exactly between two records leaves nothing torn and cannot be told from a run that
      // stopped there, so damaged is set only when bytes remain after the last whole record.
      EXPECT_EQ(run.damaged, whole != len) << len;
    }
  }
  EXPECT_EQ(lastAnswers, 30);
}

// Bytes changed anywhere after the magic: no crash, and what comes back is a part of the run
// as it was recorded.
TEST_F(JournalTest, DamagedJournalNeverGivesOtherAnswers) {
  const std::vector<std::uint8_t> bytes = WriteYampolskyRun(40, false);
  // A fixed seed gives the same 4000 damaged files on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    std::vector<std::uint8_t> damaged = bytes;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
      // The offset starts at 8 to leave the magic "ZOR-JNL1" alone. A random value may equal the
      // byte it replaces, so some rounds change less than they count.
      damaged[8 + random() % (damaged.size() - 8)] = static_cast<std::uint8_t>(random());
    }
    if (random() % 3 == 0) {
      // About a third of the rounds are also cut short, to a length between the bare magic and one
      // byte less than the whole.
      damaged.resize(8 + random() % (damaged.size() - 8));
    }
    zor::ReplayedRun run;
    std::size_t whole = 0;
    const zor::JournalCheck check = zor::ReplayJournal(damaged, run, whole);
    ASSERT_LE(whole, damaged.size());
    if (check != zor::JournalCheck::kRun) {
      continue;
    }
    EXPECT_EQ(run.start.test, zor::TestKind::kYampolsky);
    // Goes over all places, not just the 40 that were answered: an answer appearing at index 40 or
    // above would be invented, which is worse than one lost.
    for (std::size_t q = 0; q < run.answers.size(); ++q) {
      if (run.answers[q] != ' ') {
        ASSERT_LT(q, 40U);
        ASSERT_EQ(run.answers[q], q % 2 == 0 ? '+' : '-');
      }
    }
    // Losing the personal data is allowed, since the damage may lie before or in that record;
    // getting back altered data is not.
    if (!run.personal.empty()) {
      EXPECT_EQ(run.personal, kPersonal);
    }
  }
}

// One byte changed anywhere in a journal of 60 answers, its personal data too: the journal is
// never taken for one that recorded nothing and removed; it is offered or set aside.
TEST_F(JournalTest, DamagedJournalIsNeverRemoved) {
  const std::vector<std::uint8_t> bytes = WriteYampolskyRun(60, false);
  // WriteYampolskyRun left its own file under this name; each round below writes its damaged copy
  // there and expects to find exactly one journal.
  std::filesystem::remove("zor.jnl");
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // XOR with a value other than 0 is sure to change the byte: 0x01 flips one bit, 0xFF all
    // eight. Unlike the random test, this one includes the magic.
    for (const int change : {0x01, 0xFF}) {
      std::vector<std::uint8_t> damaged = bytes;
      damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ change);
      WriteFile("zor.jnl", damaged);
      std::vector<zor::FoundJournal> found = zor::TakeInterruptedJournals();
      ASSERT_EQ(found.size(), 1U) << "byte " << at;
      EXPECT_NE(found[0].check, zor::JournalCheck::kNothing) << "byte " << at;
      // Looking for journals must not alter them; a damaged tail stays in the file until someone
      // decides to continue the run.
      EXPECT_EQ(FileBytes("zor.jnl"), damaged) << "byte " << at;
      core::CloseJournal(found[0].journal);
      std::filesystem::remove("zor.jnl");
    }
  }
}

// Records whose checksum holds but whose contents cannot be: the run ends before them.
TEST_F(JournalTest, RecordsOutsideTheTestEndTheRun) {
  struct Case {
    const char* what;
    void (*add)(zor::Journal*);
  };
  // The Record functions write these values without objecting, so replay has to do the checking.
  // The cases lie just outside the limits: questions run from 1 to 257, a name has at most 40
  // characters and this test has four personal fields.
  const Case cases[] = {
      {"question 0", [](zor::Journal* j) { zor::RecordAnswer(j, 0, '+', 1, 1000); }},
      {"question 258", [](zor::Journal* j) { zor::RecordAnswer(j, 258, '+', 1, 1000); }},
      {"answer x", [](zor::Journal* j) { zor::RecordAnswer(j, 5, 'x', 1, 1000); }},
      {"cards in a Yampolsky run", [](zor::Journal* j) { zor::RecordCards(j, "01", 500); }},
      {"three fields",
       [](zor::Journal* j) {
         zor::RecordPersonal(j, std::vector<std::string>{"a", "b", "c"});
       }},
      {"a name of 41",
       [](zor::Journal* j) {
         zor::RecordPersonal(j, std::vector<std::string>{std::string(41, 'a'), "", "", "m"});
       }},
      {"sex x",
       [](zor::Journal* j) {
         zor::RecordPersonal(j, std::vector<std::string>{"a", "", "", "x"});
       }},
  };
  for (const Case& c : cases) {
    zor::Journal j;
    ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kYampolsky, zor::RunKind::kSimpleRun, 0, {}}, j));
    zor::RecordAnswer(&j, 1, '+', 1, 1000);
    c.add(&j);
    // A valid record after the bad one. The count of 1 below shows that replay stops there and
    // does not skip ahead to this answer.
    zor::RecordAnswer(&j, 2, '+', 1, 1000);
    // Read while the journal is still open, so each record must have reached the file when its
    // Record function returns; a run that breaks off depends on the same.
    const std::vector<std::uint8_t> bytes = FileBytes(j.log.path);
    core::RetireJournal(j);
    zor::ReplayedRun run;
    std::size_t whole = 0;
    ASSERT_EQ(zor::ReplayJournal(bytes, run, whole), zor::JournalCheck::kRun) << c.what;
    EXPECT_TRUE(run.damaged) << c.what;
    EXPECT_EQ(zor::AnswersGiven(run), 1) << c.what;
    EXPECT_LT(whole, bytes.size()) << c.what;
  }
}

TEST_F(JournalTest, CorrectionNamesItsStoredRecord) {
  zor::LuscherBlank stored;
  std::strcpy(stored.fullName, "Сидорова");
  std::strcpy(stored.birthDate, "01.02.80");
  std::strcpy(stored.fillDate, "13.12.26");
  stored.sex = 'w';
  // Eight characters without a terminator, so cardOrder must be read with an explicit length, as
  // the check at the end does.
  std::memcpy(stored.cardOrder, "76543210", 8);
  std::string record(zor::luscher_record::kSize, ' ');
  zor::BlankToRecord(stored, record.data());

  zor::Journal j;
  ASSERT_TRUE(
      zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kCorrection, 4, record}, j));
  // No personal data is recorded in this run. The name and sex in the restored blank can therefore
  // come only from the stored record in the journal's start.
  zor::RecordCards(&j, "765", 500);
  const std::vector<std::uint8_t> bytes = FileBytes(j.log.path);
  core::CloseJournal(j);

  zor::ReplayedRun run;
  std::size_t whole = 0;
  ASSERT_EQ(zor::ReplayJournal(bytes, run, whole), zor::JournalCheck::kRun);
  EXPECT_EQ(run.start.storedIndex, 4U);
  EXPECT_EQ(run.start.storedRecord, record);
  EXPECT_EQ(zor::AnswersGiven(run), 3);
  zor::LuscherBlank blank;
  zor::RestoreBlank(run, blank);
  zor::LuscherBlank read;
  // The name is compared with what the record itself gives back, so anything the record format
  // does to a text affects both sides alike.
  zor::RecordToBlank(record.data(), read);
  EXPECT_STREQ(blank.fullName, read.fullName);
  EXPECT_EQ(blank.sex, 'w');
  EXPECT_EQ(std::string(blank.cardOrder, 3), "765");
}

TEST_F(JournalTest, LeftJournalsAreThoseNoOneHolds) {
  zor::Journal held;
  // Stays open until the end of the test. This is what marks the journal as in use, so it must be
  // neither listed nor removed, although it holds personal data.
  ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLeary, zor::RunKind::kDatabaseAdd, 0, {}}, held));
  zor::RecordPersonal(&held, std::vector<std::string>{"0", "Кто", "Кого", "", "", "w"});
  zor::Journal left;
  ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLeary, zor::RunKind::kDatabaseAdd, 0, {}}, left));
  zor::RecordPersonal(&left, std::vector<std::string>{"1", "Иванова", "Иванова", "", "", "w"});
  zor::RecordAnswer(&left, 60, '-', 3, 1000);
  core::CloseJournal(left);
  zor::Journal idle;  // began, recorded nothing
  ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLeary, zor::RunKind::kSimpleRun, 0, {}}, idle));
  const std::string idlePath = idle.log.path;
  // Closed with nothing but its start recorded, so there is nothing to offer and the search
  // removes the file.
  core::CloseJournal(idle);
  std::ofstream("zor-9.jnl") << "";  // empty: caught being made, or cut before its magic
  // Content that is not recognised is kept and reported as kUnknown, whereas the empty file above
  // holds nothing to lose and is deleted.
  std::ofstream("zor-8.jnl") << "not a journal";

  std::vector<zor::FoundJournal> found = zor::TakeInterruptedJournals();
  ASSERT_EQ(found.size(), 2U);
  EXPECT_EQ(found[0].journal.log.path, "zor-2.jnl");
  EXPECT_EQ(found[0].check, zor::JournalCheck::kRun);
  EXPECT_EQ(zor::RespondentOf(found[0].run), "Иванова");
  EXPECT_EQ(zor::AnswersGiven(found[0].run), 1);
  EXPECT_EQ(found[1].journal.log.path, "zor-8.jnl");
  EXPECT_EQ(found[1].check, zor::JournalCheck::kUnknown);
  EXPECT_FALSE(std::filesystem::exists(idlePath));
  EXPECT_FALSE(std::filesystem::exists("zor-9.jnl"));
  EXPECT_TRUE(std::filesystem::exists(held.log.path));

  // The one set aside keeps its records under a dated name; the journal is closed.
  ASSERT_TRUE(core::SetJournalAside(found[0].journal, 1797163200));
  EXPECT_TRUE(std::filesystem::exists("zor-aside-20261213-120000.jnl"));
  EXPECT_FALSE(std::filesystem::exists("zor-2.jnl"));
  zor::ReplayedRun run;
  std::size_t whole = 0;
  EXPECT_EQ(zor::ReplayJournal(FileBytes("zor-aside-20261213-120000.jnl"), run, whole),
            zor::JournalCheck::kRun);
  // Journals handed out by the search are open and belong to the caller, who has to close those
  // not set aside.
  core::CloseJournal(found[1].journal);
  core::CloseJournal(held);
}

// A journal taken up again goes on after its last whole record, the torn one dropped.
TEST_F(JournalTest, ContinuedJournalDropsItsTornTail) {
  std::vector<std::uint8_t> bytes = WriteYampolskyRun(10, false);
  // Three bytes less tear the record of answer 10, so nine answers remain and the rest of that
  // record is left as a tail.
  bytes.resize(bytes.size() - 3);
  WriteFile("zor.jnl", bytes);
  std::vector<zor::FoundJournal> found = zor::TakeInterruptedJournals();
  ASSERT_EQ(found.size(), 1U);
  EXPECT_TRUE(found[0].run.damaged);
  EXPECT_EQ(zor::AnswersGiven(found[0].run), 9);
  // The tail has to go before anything is written. A record added behind it would never be
  // reached, because replay stops at the torn piece.
  ASSERT_TRUE(core::ContinueJournal(found[0]));
  zor::RecordAnswer(&found[0].journal, 10, '-', 2, 1000);
  core::CloseJournal(found[0].journal);
  zor::ReplayedRun run;
  std::size_t whole = 0;
  ASSERT_EQ(zor::ReplayJournal(FileBytes("zor.jnl"), run, whole), zor::JournalCheck::kRun);
  EXPECT_FALSE(run.damaged);
  EXPECT_EQ(zor::AnswersGiven(run), 10);
}

// The times of the answers as the journal gives them back: an answer of the older form, without
// milliseconds, has no row; an answer given again counts a change; the first answer after the
// run was taken up again is marked; the cards' places likewise.
TEST_F(JournalTest, AnswerTimesReplayWithChangesAndPauses) {
  struct Case {
    zor::TestKind test;
    std::vector<core::ItemRow> rows;
  };
  // In the first case question 1 has no row, question 2 keeps its last answer and time with one
  // change, and question 3 is the first after the pause. In the second, place 2 went from '2' to
  // empty to '6', which counts as one change.
  const Case cases[] = {
      {zor::TestKind::kYampolsky, {{2, '+', 900, 1, false}, {3, '-', 4000, 0, true}}},
      {zor::TestKind::kLuscher, {{1, '5', 800, 0, false}, {2, '6', 300, 1, true}}},
  };
  for (const Case& c : cases) {
    zor::Journal j;
    ASSERT_TRUE(zor::BeginJournal({c.test, zor::RunKind::kSimpleRun, 0, {}}, j));
    if (c.test == zor::TestKind::kLuscher) {
      zor::RecordCards(&j, "5", 800);
      zor::RecordCards(&j, "52", 700);
      // Takes back the second card. Its 100 ms appear in no row, and place 1 keeps its 800 because
      // the card there did not change.
      zor::RecordCards(&j, "5", 100);
      zor::RecordResumed(&j);
      zor::RecordCards(&j, "56", 300);
    } else {
      // Written by hand, since RecordAnswer adds the milliseconds that the older form lacks.
      core::PayloadWriter older = core::StampedPayload();
      older.U16(1);
      older.U8('+');
      older.U32(3);
      ASSERT_TRUE(core::PutRecord(&j, std::uint8_t{4}, older));
      zor::RecordAnswer(&j, 2, '-', 1, 500);
      zor::RecordAnswer(&j, 2, '+', 1, 900);
      zor::RecordResumed(&j);
      zor::RecordAnswer(&j, 3, '-', 4, 4000);
    }
    const std::string path = j.log.path;
    core::CloseJournal(j);
    zor::ReplayedRun run;
    std::size_t whole = 0;
    ASSERT_EQ(zor::ReplayJournal(FileBytes(path), run, whole), zor::JournalCheck::kRun);
    EXPECT_EQ(core::ItemRowsOf(run.times), c.rows);
    if (c.test != zor::TestKind::kLuscher) {
      // The older answer to question 1 still counts as an answer, though it has no row of times.
      EXPECT_EQ(run.answers.substr(0, 3), "++-");
    }
    std::filesystem::remove(path);
  }
}

}  // namespace
