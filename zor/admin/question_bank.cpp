/*
 * Loads the question texts of a questionnaire from its text bank into memory. Both loaders follow
 * one path: OpenQuestions finds the bank through the folder setting and reads its index,
 * ReadWithProgress calls back for each question while showing its number, and the bank is closed.
 * The index has to be read before the texts are fetched. A failed open ends in a message and
 * false, with the caller's array untouched.
 */
#include "zor/admin/question_bank.h"

#include <string>
#include <string_view>

#include "core/banks/text_bank.h"
#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

// The folder setting with its blanks removed (in the settings themselves), then the name.
std::string BankPath(char* folder, std::string_view name) {
  RemoveBlanks(folder);
  // The two parts are joined as they are, so a folder that is set must end with its own separator.
  return std::string(folder) + std::string(name);
}

// Opens the bank and reads the index of its `count` questions; false after the message.
bool OpenQuestions(TextBank& bank, char* folder, std::string_view name, std::string_view error,
                   int count) {
  if (!OpenTextBank(bank, BankPath(folder, name))) {
    ShowMessage(2, error);
    return false;
  }
  ReadIndex(bank, count);
  return true;
}

// The progress window over rows 13-16 while `read(k)` fetches question k.
template <typename Read>
void ReadWithProgress(int count, Read read) {
  SavedRect saved = SaveRect(13, 0, 16, 79);
  DrawDoubleFrame(13, 3, 16, 76, scheme.loadBox);
  PutText(14, 5, 70, scheme.loadText, "Идет чтение из файла текстов вопросов. Ждите!"_cp);
  PutText(15, 5, 70, scheme.loadText, "Номер считываемого вопроса :"_cp);
  for (int k = 0; k < count; ++k) {
    // Questions count from 0 in the bank and from 1 on the screen.
    PutText(15, 36, 0, scheme.loadText, std::to_string(k + 1));
    read(k);
  }
  RestoreRect(std::move(saved), 13, 0, 16, 79);
}

}  // namespace

bool LoadYampolskyQuestions(YampolskyQuestions& questions) {
  TextBank bank;
  // The instruction's position serves as the question count: the questions take the entries from 0
  // up to it, and the instruction follows the last one.
  if (!OpenQuestions(bank, settings.tyaTextPath, "tyaques.mbt",
                     "Ошибка при открытии файла текстов вопросов (TYAQUES.MBT)."_cp,
                     kYampolskyInstruction)) {
    return false;
  }
  ReadWithProgress(kYampolskyInstruction, [&](int k) {
    std::vector<std::string> lines = ReadText(bank, k, kQuestionChars, kQuestionLines);
    QuestionLines& slots = questions[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // Slots without a line are emptied explicitly, so an array used before keeps no old text.
      // With two lines read, slots 0 and 1 are filled and the last is cleared.
      slots[i] = i < lines.size() ? std::move(lines[i]) : std::string();
    }
  });
  CloseTextBank(bank);
  return true;
}

bool LoadLearyStatements(LearyStatements& statements) {
  TextBank bank;
  if (!OpenQuestions(bank, settings.lyrTextPath, "lyrques.mbt",
                     "Ошибка при открытии файла текстов вопросов (LYRQUES.MBT)."_cp,
                     kLearyInstruction)) {
    return false;
  }
  ReadWithProgress(kLearyInstruction, [&](int k) {
    // A statement is a single line, so there are no slots to fill.
    statements[static_cast<std::size_t>(k)] = ReadFirstLine(bank, k, kQuestionChars);
  });
  CloseTextBank(bank);
  return true;
}

}  // namespace zor
