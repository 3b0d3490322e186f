// The register of respondents: respondents.dbf in the working folder, a dBase III table (code
// page 866) of the people tested, each under an identifier that never changes, so that the
// results of one person in every test can be found together.
//
//   RESP_ID    C 36  a random version 4 UUID, given when the respondent is added
//   SURNAME    C 30  the texts in CP866, blank-padded;
//   NAME       C 30  a surname and a first name are needed,
//   PATRONYMIC C 30  the patronymic may be blank
//   BIRTHDATE  D  8  YYYYMMDD, a day of the calendar, not after the day it was entered
//   SEX        C  1  "М" or "Ж" in CP866
//   GROUP_NAME C 20  a class, a department; may be blank
//   NOTE       C 60
//   ADDED      D  8  the day the respondent was added; a correction keeps it
//
// Stations share the file under the locks of the databases (dbf_table.h). A correction
// appends the corrected record under the same identifier, flags the old one and packs; a
// deletion flags and packs. Of the live records of one identifier the last counts: a
// correction stopped between its append and its flag leaves two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"

namespace core {

inline constexpr const char* kRegisterFileName = "respondents.dbf";

inline constexpr zor::DbfField kRegisterFields[] = {
    {"RESP_ID", 'C', 36},    {"SURNAME", 'C', 30},  {"NAME", 'C', 30},
    {"PATRONYMIC", 'C', 30}, {"BIRTHDATE", 'D', 8}, {"SEX", 'C', 1},
    {"GROUP_NAME", 'C', 20}, {"NOTE", 'C', 60},     {"ADDED", 'D', 8},
};
inline constexpr zor::DbfLayout kRegisterLayout{zor::DbfHeaderLength(kRegisterFields),
                                                zor::DbfRecordLength(kRegisterFields),
                                                zor::DbfHeads::kWellFormed};

enum class Sex { kMale, kFemale };

struct Respondent {
  std::string id;  // given by the add
  std::string surname;
  std::string name;
  std::string patronymic;
  std::string birth;  // YYYYMMDD
  Sex sex = Sex::kMale;
  std::string group;
  std::string note;
  std::string added;  // YYYYMMDD, given by the add
  bool operator==(const Respondent&) const = default;
};

// What is wrong with the data a user gave for a respondent, and in which field.
enum class RespondentField { kSurname, kName, kPatronymic, kBirth, kSex, kGroup, kNote };
enum class FieldProblem { kNone, kEmpty, kTooLong, kControlCode, kBadDate };
struct FieldCheck {
  FieldProblem problem = FieldProblem::kNone;
  RespondentField field = RespondentField::kSurname;
  bool operator==(const FieldCheck&) const = default;
};
// The first fault of the data, in the order of the fields: a surname and a first name are
// needed, every text must fit its field without control codes, the birth date must be a day
// of the calendar from 1900 to `today` (YYYYMMDD).
FieldCheck CheckRespondent(const Respondent& r, std::string_view today);
// Today's date as the register stores dates, YYYYMMDD.
std::string TodayAsDbfDate();

// Whether two entries are one person as far as the register can tell: the same surname,
// first name and birth date, letters compared without case and ё as е.
bool SamePerson(const Respondent& a, const Respondent& b);
// The positions of the entries that are the candidate's person, to be told before an add.
std::vector<std::size_t> FindDuplicates(std::span<const Respondent> entries,
                                        const Respondent& candidate);

// Why a register is not whole. A damaged register is read as far as it is whole and never
// written: every change of it is refused.
enum class RegisterDamage {
  kNone,
  kNotATable,       // no dBase III head, or no RESP_ID C 36: nothing is read
  kOtherFields,     // fields other than ours, or in another order: read by name
  kOtherCodePage,   // the head names a code page other than 866
  kRecordsMissing,  // the file is shorter than its count
  kBadRecords,      // live records that do not hold a respondent: left out
};

enum class RegisterRead {
  kRead,
  kMissing,  // no file: an empty register, which the first add makes
  kBusy,     // another station holds it, and the user chose not to wait
  kFailed,   // the fault says why
};

struct Register {
  RegisterRead result = RegisterRead::kRead;
  RegisterDamage damage = RegisterDamage::kNone;
  // In file order; of an identifier of two records, the later's data in the first's place.
  std::vector<Respondent> respondents;
  std::vector<std::uint32_t> badRecords;  // numbers (from 1) of the live records left out
  zor::DbfFault fault;
};

using RegisterWaitOn = bool (*)(const zor::DbfTable& table);

// The register at `path`, read under a shared lock.
Register ReadRegister(const std::string& path, RegisterWaitOn waitOn);
// The entry of the identifier, or nullptr.
const Respondent* FindRespondent(const Register& reg, std::string_view id);

enum class RegisterChange {
  kDone,
  kBusy,      // another station holds it, and the user chose not to wait: nothing changed
  kDamaged,   // the register is not whole (damage says why): nothing changed
  kInvalid,   // the data of a respondent are refused (check says why): nothing changed
  kNotFound,  // no live entry of the identifier
  kFailed,    // the fault says why
};
struct RegisterOutcome {
  RegisterChange result = RegisterChange::kDone;
  RegisterDamage damage = RegisterDamage::kNone;
  FieldCheck check;
  std::size_t added = 0;  // of an add: the respondents stored, the first ones given
  zor::DbfFault fault;
};

// Adds the respondents in order under one lock, the file made where there is none: each is
// trimmed, given a new identifier and today's date, and written back into the vector as
// stored. A failure leaves the ones before it stored. Duplicates are the caller's to find.
RegisterOutcome AddRespondents(const std::string& path, std::vector<Respondent>& respondents,
                               RegisterWaitOn waitOn);
// The respondent of `corrected.id` with the data of `corrected`; the identifier and the date
// added stay.
RegisterOutcome CorrectRespondent(const std::string& path, const Respondent& corrected,
                                  RegisterWaitOn waitOn);
RegisterOutcome DeleteRespondent(const std::string& path, std::string_view id,
                                 RegisterWaitOn waitOn);

// The record of an entry: the live flag and the fields, texts cut or padded to their widths.
std::string EncodeRespondent(const Respondent& r);

}  // namespace core
