// The register of respondents at 100,000 entries: the reading of respondents.dbf, the index
// made from it, and every key of surnames typed letter by letter into the search, of all
// groups and of one; the worst key may take at most 10 ms. The answers are checked against a
// plain scan of the entries: all of them in the quick mode, every 16th in the full run.
//   register_bench [--quick] [FOLDER]   (a scratch folder in /tmp when none is given)
// --quick does the same at 2,000 entries, so that a broken benchmark shows in the tests; only
// the full run holds the keys to the bound.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/records/companions.h"
#include "core/records/respondent_search.h"
#include "core/records/respondents.h"
#include "core/text/letter_case.h"
#include "platform/base/cp866.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBoundMs = 10.0;

struct Plan {
  std::uint32_t entries;
  std::size_t typed;         // surnames typed letter by letter
  std::size_t checkedEvery;  // of the answers timed, every n-th is checked against a scan
};

std::uint32_t g_seed = 12345;
std::uint32_t Next() {
  g_seed = g_seed * 1'103'515'245U + 12'345U;
  return g_seed >> 8;
}

template <std::size_t N>
std::string_view Pick(const std::string_view (&from)[N]) {
  return from[Next() % N];
}

// Surnames of a root, two middles and an ending, so that a prefix of a few letters narrows
// the list as it does in a real register.
std::string Surname(bool female) {
  static const std::string_view kRoots[] = {
      "Иван"_cp,   "Петр"_cp,  "Сидор"_cp,  "Кузнец"_cp, "Смирн"_cp, "Попов"_cp, "Волк"_cp,
      "Сокол"_cp,  "Лебед"_cp, "Козл"_cp,   "Ёлк"_cp,    "Мороз"_cp, "Орл"_cp,   "Зайц"_cp,
      "Медвед"_cp, "Белк"_cp,  "Жук"_cp,    "Гром"_cp,   "Тихон"_cp, "Щерб"_cp,  "Яковл"_cp,
      "Фёдор"_cp,  "Ушак"_cp,  "Ростов"_cp, "Нович"_cp,  "Макар"_cp, "Дьяч"_cp,  "Чернышёв"_cp};
  static const std::string_view kMiddles[] = {""_cp,    "ан"_cp, "ен"_cp, "ищ"_cp, "ат"_cp,
                                              "ушк"_cp, "ов"_cp, "ел"_cp, "ин"_cp, "ар"_cp};
  static const std::string_view kMale[] = {"ов"_cp, "ин"_cp, "ский"_cp, "ев"_cp, "енко"_cp};
  static const std::string_view kFemale[] = {"ова"_cp, "ина"_cp, "ская"_cp, "ева"_cp, "енко"_cp};
  std::string s(Pick(kRoots));
  s += Pick(kMiddles);
  s += Pick(kMiddles);
  s += female ? Pick(kFemale) : Pick(kMale);
  return s;
}

core::Respondent Made() {
  static const std::string_view kNames[] = {"Анна"_cp, "Иван"_cp, "Мария"_cp, "Пётр"_cp,
                                            "Олег"_cp, "Юлия"_cp, "Ян"_cp,    "Алёна"_cp};
  static const std::string_view kGroups[] = {"5А"_cp, "5Б"_cp,  "6А"_cp,  "7В"_cp,  "8А"_cp,
                                             "9Б"_cp, "10А"_cp, "11Б"_cp, "ОТК"_cp, ""_cp};
  core::Respondent r;
  const bool female = Next() % 2 == 0;
  r.id = core::NewBlankId();
  r.surname = Surname(female);
  r.name = Pick(kNames);
  char birth[16];
  std::snprintf(birth, sizeof birth, "%04u%02u%02u", 1990 + Next() % 30, 1 + Next() % 12,
                1 + Next() % 28);
  r.birth = birth;
  r.sex = female ? core::Sex::kFemale : core::Sex::kMale;
  r.group = Pick(kGroups);
  r.added = "20261213";
  return r;
}

// The register file of the entries, as the adds would leave it.
void WriteRegister(const std::string& path, const std::vector<core::Respondent>& entries) {
  std::string bytes = zor::MakeEmptyDbf(core::kRegisterFields, 2026, 12, 13);
  bytes.pop_back();
  for (const core::Respondent& r : entries) bytes += core::EncodeRespondent(r);
  bytes += static_cast<char>(zor::kDbfEndMarker);
  const auto count = static_cast<std::uint32_t>(entries.size());
  std::memcpy(bytes.data() + 4, &count, 4);
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The answer a plain scan gives: the entries of the prefix and group in list order.
std::vector<std::uint32_t> Scanned(const std::vector<core::Respondent>& entries,
                                   const core::RespondentIndex& index, std::string_view prefix,
                                   std::optional<std::string_view> group) {
  const std::string folded = zor::FoldText(prefix);
  std::vector<std::uint32_t> found;
  for (std::uint32_t n : index.order) {
    const core::Respondent& r = entries[n];
    if (zor::FoldText(r.surname).starts_with(folded) &&
        (!group || zor::FoldText(r.group) == zor::FoldText(*group))) {
      found.push_back(n);
    }
  }
  return found;
}

long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Keys {
  std::vector<double> ms;
  std::size_t found = 0;
  bool wrong = false;
};

// Each surname typed letter by letter, every key searched in all groups and in the typist's.
Keys TypeKeys(const std::vector<core::Respondent>& entries, const core::RespondentIndex& index,
              const Plan& plan) {
  Keys keys;
  for (std::size_t t = 0; t < plan.typed; ++t) {
    const core::Respondent& who = entries[Next() % entries.size()];
    for (std::size_t length = 1; length <= who.surname.size(); ++length) {
      const std::string_view prefix(who.surname.data(), length);
      for (const std::optional<std::string_view> group :
           {std::optional<std::string_view>(), std::optional<std::string_view>(who.group)}) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::uint32_t> found = core::SearchRespondents(index, prefix, group);
        keys.ms.push_back(MsSince(start));
        keys.found += found.size();
        if (keys.ms.size() % plan.checkedEvery == 0) {
          keys.wrong = keys.wrong || found != Scanned(entries, index, prefix, group);
        }
      }
    }
  }
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
  const Plan plan = quick ? Plan{2'000, 20, 1} : Plan{100'000, 200, 16};
  const int folderArg = quick ? 2 : 1;
  fs::path folder = argc > folderArg ? fs::path(argv[folderArg])
                                     : fs::temp_directory_path() /
                                           ("register-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / core::kRegisterFileName).string();

  std::vector<core::Respondent> made;
  made.reserve(plan.entries);
  for (std::uint32_t i = 0; i < plan.entries; ++i) made.push_back(Made());
  WriteRegister(path, made);

  auto start = std::chrono::steady_clock::now();
  const core::Register reg = core::ReadRegister(path, nullptr);
  const double readMs = MsSince(start);
  start = std::chrono::steady_clock::now();
  const core::RespondentIndex index = core::IndexRespondents(reg.respondents);
  const double indexMs = MsSince(start);
  const Keys keys = TypeKeys(reg.respondents, index, plan);
  fs::remove_all(folder);

  std::vector<double> sorted = keys.ms;
  std::sort(sorted.begin(), sorted.end());
  const double worst = sorted.back();
  std::printf("register of %u respondents (%ju bytes)\n", plan.entries,
              static_cast<std::uintmax_t>(plan.entries) * core::kRegisterLayout.recordLength);
  std::printf("  read %.1f ms, index %.1f ms, peak memory %ld kB\n", readMs, indexMs, PeakKb());
  std::printf("  %zu keys: median %.3f ms, 99%% %.3f ms, worst %.3f ms (bound %.0f), %zu found\n",
              sorted.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], worst,
              kBoundMs, keys.found);
  if (reg.result != core::RegisterRead::kRead || reg.damage != core::RegisterDamage::kNone ||
      reg.respondents != made) {
    std::printf("FAIL: the register read back is not the one written\n");
    return 1;
  }
  if (keys.wrong || keys.found == 0) {
    std::printf("FAIL: a key found other entries than a scan\n");
    return 1;
  }
  if (!quick && worst >= kBoundMs) {
    std::printf("FAIL: a key took %.3f ms\n", worst);
    return 1;
  }
  return 0;
}
