/*
 * Erases what a folder holds about one person, given by name and birth day or by register ID, and
 * returns the exit code. AsksErase tells whether argv asks for this; RunErase then parses the
 * arguments, finishes an erasure left in the folder's journal and hands over to EraseRequested,
 * which finds, lists, confirms and erases. Code 0 means done or nothing found, 1 declined, failed
 * or incomplete, 2 a usage error.
 */
#include "psyexport/erase_run.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/locale_charset.h"
#include "psyexport/messages.h"

namespace psyexport {

namespace {

struct EraseArgs {
  std::string name, birth, respondent, vt3Dir;
  std::string folder = ".";
  bool yes = false;
};

void Say(const std::string& utf8) {
  const std::string text = pc::ForLocale(utf8 + "\n");
  std::fwrite(text.data(), 1, text.size(), stdout);
}

const core::ErasureVoice kVoice{Say, [](const std::string& utf8) { Tell(utf8); }};

std::optional<EraseArgs> ParseErase(int argc, char** argv) {
  EraseArgs args;
  bool folderGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string* value = arg == "--name"         ? &args.name
                         : arg == "--birth"      ? &args.birth
                         : arg == "--respondent" ? &args.respondent
                         : arg == "--vt3-dir"    ? &args.vt3Dir
                                                 : nullptr;
    if (value != nullptr) {
      if (i + 1 >= argc) return std::nullopt;
      *value = argv[++i];
    } else if (arg == "--yes") {
      args.yes = true;
    } else if (arg != "--erase") {
      // Values come only as the next argument here: "--name=X" matches no name above, begins with
      // "-" and makes the whole line a usage error.
      if (arg.starts_with("-") || folderGiven) return std::nullopt;
      args.folder = arg;
      folderGiven = true;
    }
  }
  const bool byName = !args.name.empty() && !args.birth.empty();
  // The first test refuses both ways of naming the person, or neither; the second refuses half a
  // pair. With --respondent 7 and --name X, byName is false, so the first test lets it by and the
  // second stops it.
  if (byName == !args.respondent.empty() || (!byName && !(args.name + args.birth).empty())) {
    return std::nullopt;
  }
  // Done after the loop, since the folder may be the last argument.
  if (args.vt3Dir.empty()) args.vt3Dir = args.folder;
  return args;
}

// "+" confirms; anything else, or no answer, does not.
bool Confirmed() {
  const std::string question = pc::ForLocale("Удалить всё перечисленное безвозвратно? (+/-) ");
  std::fwrite(question.data(), 1, question.size(), stdout);
  // The question has no line end, so unflushed it could stay in the buffer while getline waits.
  std::fflush(stdout);
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return answer == "+";
}

int EraseRequested(const EraseArgs& args) {
  std::string error;
  std::optional<core::ErasedPerson> person =
      args.respondent.empty() ? core::PersonOf(args.name, args.birth, error)
                              : core::RegisterPerson(args.folder, args.respondent, kVoice);
  if (!person) {
    if (!error.empty()) Tell(error);
    // PersonOf explains a bad name or day in `error`, hence 2; RegisterPerson is given kVoice
    // instead, so `error` stays empty and the code is 1.
    return error.empty() ? 1 : 2;
  }
  const core::ErasureFind found = core::FindPerson(*person, args.folder, args.vt3Dir, kVoice);
  if (found.Empty()) {
    Say("ничего о " + person->nameUtf8 + " в " + args.folder + " не найдено");
    return found.Left() ? 1 : 0;
  }
  Say("будет удалено о " + person->nameUtf8 + ":");
  for (const std::string& line : core::FoundLines(found)) Say("  " + line);
  if (!args.yes && !Confirmed()) {
    Say("ничего не удалено");
    return 1;
  }
  // The condition is the whole `&&`: even a complete EraseFound gives 1 when found.Left() is true.
  return core::EraseFound(*person, found, args.folder, args.vt3Dir, kVoice) && !found.Left() ? 0
                                                                                             : 1;
}

}  // namespace

bool AsksErase(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--erase") == 0) return true;
  }
  return false;
}

int RunErase(int argc, char** argv) {
  const std::optional<EraseArgs> args = ParseErase(argc, argv);
  if (!args) {
    Tell(
        "с --erase указываются --name ИМЯ --birth ГГГГ-ММ-ДД или --respondent ID, а также "
        "--yes, --vt3-dir КАТАЛОГ и папка");
    return 2;
  }
  if (!std::filesystem::is_directory(args->folder)) {
    Tell("нет папки " + args->folder);
    return 1;
  }
  // An erasure cut short is finished first, as it was confirmed.
  if (std::optional<core::ErasureJournal> left = core::ReadErasureJournal(args->folder)) {
    Say("доделывается прерванное удаление о " + left->person.nameUtf8);
    // No new question is asked, even without --yes. If finishing fails, the new request is not
    // begun.
    if (!core::FinishErasure(args->folder, *left, kVoice)) return 1;
    // The entry asked for was that erasure's, and is gone from the register now.
    if (!args->respondent.empty() && left->person.respondentId == args->respondent) return 0;
  }
  return EraseRequested(*args);
}

}  // namespace psyexport
