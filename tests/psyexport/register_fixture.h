// The export fixture's working folder with a register and a sittings table, both written by
// the core: Петрова sat the Yampolsky test twice (the later blank counts), Leary (self and
// ideal), vt3 and kmt; Орлова the Lüscher test and a Yampolsky blank no longer in its
// database; Ёлкин sat nothing. The Yampolsky blank 5 was stored outside any sitting.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/records/respondents.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/sitting_table.h"
#include "export_fixture.h"
#include "platform/base/cp866.h"

namespace register_fixture {

// The kmt blank's identifier is written twice, with the result itself and in the sittings table,
// and that joins the two. The gone blank's is written in the sittings table only.
inline constexpr const char* kKmtBlank = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
inline constexpr const char* kGoneBlank = "ffffffff-0000-4000-8000-000000000000";
inline constexpr const char* kSittingA = "aaaaaaaa-1111-4222-8333-444444444444";
inline constexpr const char* kSittingB = "bbbbbbbb-1111-4222-8333-444444444444";

// The kmt result's answers: "да" to the first five questions, "иногда" to the last three.
inline kmt::Answers KmtAnswers() {
  kmt::Answers answers;
  // Everything is set to "no" first, so that questions 5 to 12, counted from zero, keep it after
  // the two loops.
  answers.fill(kmt::Answer::kNo);
  for (std::size_t q = 0; q < 5; ++q) answers[q] = kmt::Answer::kYes;
  for (std::size_t q = 13; q < 16; ++q) answers[q] = kmt::Answer::kSometimes;
  return answers;
}

// Builds a respondent by the order of the fields, so a change of that order must be followed here.
// The first field, the id, is left empty for the register to give. The names, the group and the
// note go in as CP866; the birth date, all digits, is the same in both encodings.
inline core::Respondent Person(const char* surname, const char* name, const char* patronymic,
                               const char* birth, core::Sex sex, const char* group,
                               const char* note) {
  return {{},
          pc::ToCp866(surname),
          pc::ToCp866(name),
          pc::ToCp866(patronymic),
          birth,
          sex,
          pc::ToCp866(group),
          pc::ToCp866(note),
          {}};
}

// Writes the folder; the respondents as the register stored them, in its order.
inline std::vector<core::Respondent> WriteRegisterFolder(const std::string& folder) {
  export_fixture::WriteWorkingFolder(folder);
  // The order matters: the sitting rows below name a person by the index in this list.
  std::vector<core::Respondent> people = {
      Person("Петрова", "Анна", "Ивановна", "19910305", core::Sex::kFemale, "7Б", "левша, \"Аня\""),
      Person("Орлова", "Мария", "", "19880101", core::Sex::kFemale, "", ""),
      Person("Ёлкин", "Юрий", "Олегович", "20000101", core::Sex::kMale, "7Б", ""),
  };
  const std::string reg = folder + "/" + core::kRegisterFileName;
  // An old register is removed so that the new one holds these three alone; it is no error if
  // there is none. Adding them also gives each the id that the sitting rows need, so this comes
  // before those are written.
  std::filesystem::remove(reg);
  if (core::AddRespondents(reg, people, nullptr).result != core::RegisterChange::kDone) {
    // Thrown because gtest's ASSERT macros cannot be used in a function that returns a value.
    throw std::runtime_error("fixture: the register not written");
  }
  const kmt::StoredResult kmtResult{pc::ToCp866("Петрова Анна Ивановна"), "19910305", "20261213",
                                    'w', KmtAnswers()};
  const std::string kmtPath = folder + "/" + kmt::kResultsFileName;
  std::filesystem::remove(kmtPath);
  // Both files go, so that neither keeps rows of an earlier run.
  std::filesystem::remove(core::CompanionBlanksPath(kmtPath));
  // The end at 10:04:00 is also the stored time of this blank's sitting row below; the two are to
  // be changed together.
  const core::BlankCompanion kmtBlank{kKmtBlank,
                                      export_fixture::LocalSeconds("2026-12-13 10:00:00"),
                                      export_fixture::LocalSeconds("2026-12-13 10:04:00"),
                                      "kabinet-3",
                                      0,
                                      0,
                                      {}};
  if (kmt::AppendResult(kmtPath, kmtResult, kmtBlank, nullptr).result !=
      zor::TableAppend::kStored) {
    throw std::runtime_error("fixture: the kmt result not written");
  }
  struct Sat {
    const char* sitting;
    std::size_t who;
    core::SittingTest test;
    bool ideal;
    const char* blank;
    const char* stored;
  };
  using T = core::SittingTest;
  // In the order of storing. Sitting A comes back after sitting B, and Петрова's second Yampolsky
  // blank is months later than her first, so neither a sitting's rows nor a person's stand
  // together.
  const Sat rows[] = {
      {kSittingA, 0, T::kYampolsky, false, "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13",
       "2026-03-04 23:59:59"},
      {kSittingA, 0, T::kLeary, false, "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9",
       "2026-03-05 00:10:00"},
      {kSittingA, 0, T::kLeary, true, "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0",
       "2026-03-05 00:20:00"},
      {kSittingA, 0, T::kVt3, false, "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2", "2026-05-20 14:09:40"},
      {kSittingB, 1, T::kLuscher, false, "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1",
       "2026-04-01 12:03:30"},
      {kSittingB, 1, T::kYampolsky, false, kGoneBlank, "2026-04-01 12:30:00"},
      {kSittingA, 0, T::kYampolsky, false, "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d",
       "2026-12-13 09:31:15"},
      {kSittingA, 0, T::kKmt, false, kKmtBlank, "2026-12-13 10:04:00"},
  };
  const std::string sittings = folder + "/" + core::kSittingsFileName;
  std::filesystem::remove(sittings);
  // Counts on through the whole table and not within a sitting: A gets steps 1 to 4, then 7 and 8,
  // and B gets 5 and 6.
  int step = 1;
  for (const Sat& s : rows) {
    const core::SittingRow row{s.sitting,
                               people[s.who].id,
                               step++,
                               s.test,
                               s.ideal,
                               s.blank,
                               export_fixture::LocalSeconds(s.stored)};
    if (core::AppendSittingRow(sittings, row, nullptr).result != zor::TableAppend::kStored) {
      throw std::runtime_error("fixture: a sitting row not written");
    }
  }
  // Returned with the ids the register gave, which a caller could not know beforehand.
  return people;
}

}  // namespace register_fixture
