/*
 * Takes a CSV class list from a typed file name to new register entries. RunImport asks for the
 * name, reads the file, checks its lines against the respondents already loaded, shows the refused
 * ones and leaves the accepted ones to AddRows. Nothing is written before the user answers "+"
 * there. The caller's register is not changed, so after a true result it has to be read again.
 */
#include "psysession/class_import.h"

#include <cerrno>
#include <string>
#include <vector>

#include "core/records/respondent_import.h"
#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "psysession/lines_window.h"
#include "psysession/register_access.h"
#include "psysession/register_texts.h"
#include "zor/ui/line_editor.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace psysession {

namespace {

using zor::scheme;

constexpr int kMessageRow = 10;
constexpr int kNameTop = 8;
constexpr int kNameBottom = 12;
// Its length is also the longest name that can be typed, and it sizes the buffer in AskFileName.
constexpr std::string_view kFileMask = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

// The name typed in a window, in CP866 and without its blanks at the ends; empty after Esc.
std::string AskFileName() {
  // The frame ends at row 12 and column 72 and its shadow reaches row 13 and column 73, so the
  // saved area must cover both.
  zor::SavedRect saved = zor::SaveRect(kNameTop, 1, kNameBottom + 1, 78);
  zor::SavedRect hint = zor::SaveHintLine();
  zor::ShowHint(zor::Hint::kForm);
  zor::ShadeRect(kNameTop + 1, 9, kNameBottom + 1, 73, scheme.formFrame);
  zor::DrawDoubleFrame(kNameTop, 8, kNameBottom, 72, scheme.formFrame);
  zor::PutTitle(kNameTop, 8, 72, " Импорт списка класса "_cp, scheme.formTitle);
  zor::PutText(kNameTop + 1, 11, 0, scheme.formFrame,
               "Имя файла CSV (фамилия, имя, отчество, дата, пол, группа):"_cp);
  // One byte more than the mask, for the closing zero.
  char name[kFileMask.size() + 1] = {};
  zor::SetCursorShape(pc::CursorShape::kNormal);
  zor::KeyCode key = zor::EditLine(kNameTop + 3, 11, 'K', name, kFileMask, scheme.optionChosen,
                                   scheme.optionActive);
  // Other keys can end the editing too. The line is then opened again on the same buffer, so what
  // was typed is kept.
  while (key != pc::key::kEnter && key != pc::key::kEsc) {
    key = zor::EditLine(kNameTop + 3, 11, 'd', name, kFileMask, scheme.optionChosen,
                        scheme.optionActive);
  }
  zor::SetCursorShape(pc::CursorShape::kHidden);
  zor::RestoreHintLine(std::move(hint));
  zor::RestoreRect(std::move(saved), kNameTop, 1, kNameBottom + 1, 78);
  // A name of blanks alone comes out empty as well, and RunImport treats it like Esc.
  return key == pc::key::kEsc ? std::string() : std::string(zor::TrimBlanks(name));
}

// Shows the refused lines until Esc or Enter.
void ShowRefusals(const core::ClassListImport& import) {
  std::vector<std::string> lines;
  for (const core::RefusedLine& refused : import.refused) lines.push_back(RefusalText(refused));
  ShowLines(lines,
            std::string(" Отказано строк: "_cp) + std::to_string(import.refused.size()) + " ");
}

// Adds the rows the user agrees to; true when any was added.
bool AddRows(const core::ClassListImport& import) {
  const std::string count = std::to_string(import.rows.size());
  if (zor::AskKey(kMessageRow,
                  std::string("Добавить в регистр испытуемых: "_cp) + count + " (+/-) ?", "+-",
                  '+') != '+') {
    return false;
  }
  std::vector<core::Respondent> rows;
  rows.reserve(import.rows.size());
  for (const core::ImportedLine& line : import.rows) {
    rows.push_back(line.respondent);
  }
  const core::RegisterOutcome outcome =
      core::AddRespondents(RegisterPath(), rows, AskWaitOnRegister);
  // On failure TellOutcome has already given the reason. A write that stopped partway then also
  // tells how many entries got in.
  if (TellOutcome(outcome)) {
    zor::ShowMessage(kMessageRow, std::string("Добавлено испытуемых: "_cp) + count);
  } else if (outcome.added > 0) {
    zor::ShowMessage(kMessageRow,
                     std::string("Добавлены только первые: "_cp) + std::to_string(outcome.added));
  }
  // A partial add counts too: with 12 of 30 added the result is true, because the register on disk
  // has changed.
  return outcome.added > 0;
}

}  // namespace

bool RunImport(const core::Register& reg) {
  const std::string name = AskFileName();
  if (name.empty()) {
    return false;
  }
  std::string bytes;
  // The name was typed in CP866, while the file is opened by its UTF-8 form.
  if (!core::ReadClassListFile(pc::ToUtf8(name), bytes)) {
    // errno is used at once, before another call can overwrite it.
    zor::ShowMessage(kMessageRow, FileErrorText(errno) + ":", name);
    return false;
  }
  const core::ClassListImport import = core::ImportClassList(bytes, reg.respondents);
  // Refusals do not stop the import: the accepted lines are still offered, and a file with none
  // left ends at the next check.
  if (!import.refused.empty()) {
    ShowRefusals(import);
  }
  if (import.rows.empty()) {
    zor::ShowMessage(kMessageRow, "В файле нет испытуемых, которых можно добавить."_cp);
    return false;
  }
  return AddRows(import);
}

}  // namespace psysession
