#include <optional>

#include "kmt/self_test.h"
#include "platform/program_info.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  const pc::ProgramTexts texts{
      "kmt",
      "[--help | --version]",
      "Тест-самооценка общительности: шестнадцать вопросов, на каждый ответ Y (да),\n"
      "N (нет) или S (иногда) и Enter; затем текст результата. Программа ничего не\n"
      "записывает. Подробнее: man kmt.\n",
      {},
  };
  if (std::optional<int> status = pc::AnswerDashOption(argc, argv, texts)) {
    return *status;
  }
  return pc::RunOnTerminal([] { return kmt::KmtMain(); });
}
