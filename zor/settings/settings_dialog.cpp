/*
 * Runs a form of nine fields over a WorkingCopy of the global settings. RunSettingsDialog fills
 * the copy, draws it and hands control to one field editor at a time; the key the editor returns
 * moves the focus round the ring, asks about leaving, or starts the file check. The globals are
 * written only by StoreIntoSettings after the user agrees to save, so leaving needs no undo. The
 * kFields table ties each field to its place in the copy, and drawing, editing and unfocusing
 * branch on its kind.
 */
#include "zor/settings/settings_dialog.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "zor/settings/settings.h"
#include "zor/ui/line_editor.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/message_box.h"
#include "zor/ui/option_field.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

// The last byte of a stored folder is kept for the terminating zero. The mask below has one X for
// each column that can be typed into, which the assertion enforces.
constexpr int kFolderWidth = static_cast<int>(kFolderStored) - 1;
constexpr std::string_view kFolderMask = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
static_assert(kFolderMask.size() == kFolderWidth);
constexpr int kFolderCol = 25;

constexpr std::string_view kTitle = " Проведение установок "_cp;

struct SectionLine {
  int row;
  std::string_view text;
};
constexpr SectionLine kSectionLines[] = {
    {2, "╠═══ Путь к файлу с тестами (tyatest.dbf) : ════════════════════╣"_cp},
    {4, "╟─── Путь к файлам (tyaques.mbt,tyacommh.mbt,tyacomml.mbt) : ───╢"_cp},
    {6, "╠═══ Путь к файлу с тестами (lyrtest.dbf) : ════════════════════╣"_cp},
    {8, "╟─── Путь к файлам (lyrques.mbt,lyrcomm.mbt) : ─────────────────╢"_cp},
    {10, "╠═══════════════════════════ Звук ══════════════════════════════╣"_cp},
    {12, "╟─────────────────────────── Цвет ──────────────────────────────╢"_cp},
    {14, "╟─────────────────────────── Вывод ─────────────────────────────╢"_cp},
    {16, "╟─────────────────────── Пользователь ──────────────────────────╢"_cp},
    {18, "╠═════════════════ Символы вывода на экран : ═══════════════════╣"_cp},
};

constexpr OptionChoice kSoundChoices[] = {
    {11, 25, " Выключен"_cp},
    {11, 45, " Включен "_cp},
};
constexpr OptionChoice kColourChoices[] = {
    {13, 17, "Черн/бел(с)"_cp},
    {13, 28, "   Цвет 1  "_cp},
    {13, 39, "   Цвет 2  "_cp},
    {13, 50, "Ваш цвет(с)"_cp},
};
// Matched by index with kColourChoices: the form keeps the index, the settings keep the letter. A
// reordering must be made in both tables.
constexpr char kColourLetters[] = {'n', 'm', 'c', 'u'};
static_assert(std::size(kColourLetters) == std::size(kColourChoices));
constexpr OptionChoice kOutputChoices[] = {
    {15, 25, " Принтер "_cp},
    {15, 45, "  Файл   "_cp},
};
constexpr OptionChoice kLevelChoices[] = {
    {17, 25, "Неэксперт"_cp},
    {17, 45, " Эксперт "_cp},
};

constexpr int kPairRow = 19;
constexpr int kPairCol = 30;
// The index into this table is what answerSymbols stores, so moving an entry changes the meaning
// of settings files already saved.
constexpr std::string_view kAnswerPairs[] = {
    " Да - '↑'     Нет - '↓' "_cp, " Да - '▲'     Нет - '▼' "_cp, " Да - '▀'     Нет - '▄' "_cp,
    " Да - 'y'     Нет - 'n' "_cp, " Да - 'д'     Нет - 'н' "_cp,
};
constexpr int kPickRow = 10;
constexpr std::string_view kPickHeading = "Выберите символы ответа ДА и НЕТ :"_cp;

constexpr int kQuestionRow = 1;
constexpr std::string_view kAskAbandon = "Вы действительно хотите закончить (+/-) ?"_cp;
constexpr std::string_view kAskSave = "Сохраним проведенные установки (+/-) ?"_cp;
constexpr std::string_view kNoFile = "Нет файла : "_cp;
// Missing paths are cut or padded to this length, so every such message has the same width.
constexpr std::size_t kNoFileWidth = 40;

// The copy of the settings the form works on: the Yampolsky and Leary folders, and the index
// of the choice of every option field.
struct WorkingCopy {
  // Starts as all zeros, and CopyOfSettings copies at most kFolderWidth bytes into each row, so a
  // terminating zero remains even after a path of full length.
  char folders[4][kFolderStored] = {};
  int sound = 0;
  int colour = 0;
  int output = 0;
  int level = 0;
  int pair = 0;
};

// The order is shared with WorkingCopy::folders, the folder indices in kFields, the rows from
// FolderRow and the arguments of CheckSettingsFiles; all must change together.
constexpr char (Settings::*kFolderSettings[])[kFolderBuffer] = {
    &Settings::tyaDbPath,
    &Settings::tyaTextPath,
    &Settings::lyrDbPath,
    &Settings::lyrTextPath,
};
static_assert(std::size(kFolderSettings) == std::size(WorkingCopy{}.folders));

enum class Kind { kFolder, kOption, kPair };

// The nine fields in the order of the ring.
struct DialogField {
  // Decides which other members count: folder for kFolder, choices and chosen for kOption, none
  // for kPair, which works on WorkingCopy::pair directly.
  Kind kind;
  int folder;  // of a folder field: its index in the working copy
  std::span<const OptionChoice> choices;
  int WorkingCopy::*chosen;
};
// Table order is the order in which Down visits the fields, so it should follow the rows of the
// form from top to bottom.
constexpr DialogField kFields[] = {
    {Kind::kFolder, 0, {}, nullptr},
    {Kind::kFolder, 1, {}, nullptr},
    {Kind::kFolder, 2, {}, nullptr},
    {Kind::kFolder, 3, {}, nullptr},
    {Kind::kOption, 0, kSoundChoices, &WorkingCopy::sound},
    {Kind::kOption, 0, kColourChoices, &WorkingCopy::colour},
    {Kind::kOption, 0, kOutputChoices, &WorkingCopy::output},
    {Kind::kOption, 0, kLevelChoices, &WorkingCopy::level},
    {Kind::kPair, 0, {}, nullptr},
};
constexpr int kFieldCount = static_cast<int>(std::size(kFields));

// Puts the folders between the section lines at rows 2, 4, 6 and 8: folder 0 is on row 3, folder 3
// on row 9.
constexpr int FolderRow(int folder) {
  return 3 + 2 * folder;
}

// A value with no choice of its own starts the field from its default; a colour letter from
// the monochrome scheme, which is what such a letter shows.
WorkingCopy CopyOfSettings() {
  WorkingCopy w;
  for (std::size_t i = 0; i < std::size(kFolderSettings); ++i) {
    const char* folder = settings.*kFolderSettings[i];
    // The length is bounded, so a stored path longer than the field is cut instead of running past
    // the row of the copy.
    std::memcpy(w.folders[i], folder, ::strnlen(folder, kFolderWidth));
  }
  w.sound = settings.soundOn == 1 ? 1 : 0;
  // The index stays 0 when no letter matches.
  for (int i = 0; i < static_cast<int>(std::size(kColourLetters)); ++i) {
    if (kColourLetters[i] == settings.colourMode) {
      w.colour = i;
    }
  }
  // Any nonzero device selects the second choice, so an unexpected value such as 5 is saved back
  // as 1.
  w.output = settings.outputDevice == 0 ? 0 : 1;
  w.level = settings.userLevel == 1 ? 1 : 0;
  // Guards the table lookup in DrawPair: with five pairs, a stored 4 is kept and a stored 5
  // becomes 0.
  w.pair = settings.answerSymbols < std::size(kAnswerPairs) ? settings.answerSymbols : 0;
  return w;
}

// Expects indices within the choice tables, as CopyOfSettings and the field editors leave them;
// colour is used as an index without a check.
void StoreIntoSettings(const WorkingCopy& w) {
  for (std::size_t i = 0; i < std::size(kFolderSettings); ++i) {
    char* folder = settings.*kFolderSettings[i];
    // The whole buffer is cleared first, so a shorter new path is terminated and no tail of the
    // old one is left behind it.
    std::memset(folder, 0, kFolderBuffer);
    std::memcpy(folder, w.folders[i], ::strnlen(w.folders[i], kFolderWidth));
  }
  settings.soundOn = static_cast<std::uint8_t>(w.sound);
  settings.colourMode = kColourLetters[w.colour];
  settings.outputDevice = static_cast<std::uint8_t>(w.output);
  settings.userLevel = static_cast<std::uint8_t>(w.level);
  settings.answerSymbols = static_cast<std::uint8_t>(w.pair);
  // Makes the new sound choice take effect at once, without waiting for the settings to be read
  // again.
  SetSoundOn(settings.soundOn == 1);
}

void DrawPair(int pair, bool focused) {
  PutText(kPairRow, kPairCol, 0, focused ? scheme.optionActive : scheme.optionChosen,
          kAnswerPairs[pair]);
}

void DrawForm(WorkingCopy& w) {
  ShadeRect(2, 9, 21, 73, scheme.formFrame);
  DrawDoubleFrame(1, 8, 20, 72, scheme.formFrame);
  PutTitle(1, 8, 72, kTitle, scheme.formTitle);
  for (const SectionLine& line : kSectionLines) {
    PutText(line.row, 8, 0, scheme.formFrame, line.text);
  }
  // Every field is drawn without focus here; the editor of the focused field shows the focus once
  // RunSettingsDialog enters it.
  for (const DialogField& f : kFields) {
    switch (f.kind) {
      case Kind::kFolder:
        PutText(FolderRow(f.folder), kFolderCol, kFolderWidth, scheme.optionText,
                w.folders[f.folder]);
        break;
      case Kind::kOption:
        DrawOptionField(f.choices, w.*f.chosen, false);
        break;
      case Kind::kPair:
        DrawPair(w.pair, false);
        break;
    }
  }
}

// Enter picks another pair from the list and keeps the focus; Up, Down and Esc are returned.
KeyCode EditPair(int& pair) {
  for (;;) {
    DrawPair(pair, true);
    KeyCode key = pc::WaitKey();
    switch (key) {
      case pc::key::kUp:
      case pc::key::kDown:
      case pc::key::kEsc:
        return key;
      case pc::key::kEnter: {
        std::int64_t picked =
            PickFromList(kPickRow, kPickHeading, kAnswerPairs, static_cast<std::uint32_t>(pair));
        // A negative result means nothing was picked, and the old pair stays.
        if (picked >= 0) {
          pair = static_cast<int>(picked);
        }
        break;
      }
      default:
        break;
    }
  }
}

// Edits the field in place in the working copy and returns the key that ended the editing, which
// RunSettingsDialog interprets.
KeyCode EditField(const DialogField& f, WorkingCopy& w) {
  switch (f.kind) {
    case Kind::kFolder: {
      // The text cursor is shown only while a path is being typed; the other fields mark their
      // state by colour.
      SetCursorShape(pc::CursorShape::kNormal);
      KeyCode key = EditLine(FolderRow(f.folder), kFolderCol, 'K', w.folders[f.folder], kFolderMask,
                             scheme.optionChosen, scheme.optionActive);
      SetCursorShape(pc::CursorShape::kHidden);
      return key;
    }
    case Kind::kOption:
      return EditOptionField(f.choices, w.*f.chosen);
    // Leaves the switch for the shared return below, which gives the function a result on every
    // path.
    case Kind::kPair:
      break;
  }
  return EditPair(w.pair);
}

// Redraws an option or pair field in its unfocused colours when the focus moves on. Folder fields
// are not redrawn here.
void Unfocus(const DialogField& f, const WorkingCopy& w) {
  if (f.kind == Kind::kOption) {
    DrawOptionField(f.choices, w.*f.chosen, false);
  } else if (f.kind == Kind::kPair) {
    DrawPair(w.pair, false);
  }
}

}  // namespace

bool CheckSettingsFiles(char* tyaDbPath, char* tyaTextPath, char* lyrDbPath, char* lyrTextPath) {
  struct Expected {
    char* folder;
    std::string_view name;
  };
  // A folder is listed once for each file expected in it, so the Yampolsky text folder comes three
  // times and can give three messages.
  const Expected expected[] = {
      {tyaDbPath, "tyatest.dbf"},    {tyaTextPath, "tyaques.mbt"}, {tyaTextPath, "tyacommh.mbt"},
      {tyaTextPath, "tyacomml.mbt"}, {lyrDbPath, "lyrtest.dbf"},   {lyrTextPath, "lyrques.mbt"},
      {lyrTextPath, "lyrcomm.mbt"},
  };
  for (const Expected& e : expected) {
    RemoveBlanks(e.folder);
    // Nothing is put between folder and name, so a folder must end with its own separator:
    // "tests/" gives "tests/tyatest.dbf", but "tests" gives "teststyatest.dbf". An empty folder
    // means the current directory.
    const std::string path = std::string(e.folder) + std::string(e.name);
    std::error_code error;
    // With the error argument a failed lookup returns false instead of throwing, so a path that
    // cannot be examined is reported as missing too.
    if (!std::filesystem::is_regular_file(path, error)) {
      std::string text(kNoFile);
      text += path.substr(0, kNoFileWidth);
      text.resize(kNoFile.size() + kNoFileWidth, ' ');
      ShowMessage(kQuestionRow, text);
    }
  }
  // The default answer is '-', so saving takes an explicit '+'.
  return AskKey(kQuestionRow, kAskSave, "+-", '-') == '+';
}

int RunSettingsDialog() {
  WorkingCopy w = CopyOfSettings();
  // The area takes in the form, its shadow down to row 21 and the question row, so one restore
  // clears them all. It must be saved before anything is drawn.
  SavedRect form = SaveRect(1, 1, 21, 78);
  SavedRect hint = SaveHintLine();
  ShowHint(Hint::kYesNoKeys);
  DrawForm(w);

  int focus = 0;
  bool saved = false;
  bool done = false;
  while (!done) {
    const DialogField& f = kFields[focus];
    int next = focus;
    switch (EditField(f, w)) {
      case pc::key::kEsc:
        // If the user declines, done stays false and next still equals focus, so the same field is
        // edited again with its values kept.
        done = AskKey(kQuestionRow, kAskAbandon, "+-", '+') == '+';
        break;
      case pc::key::kEnter:
        // Blanks are removed from the working copy itself, so the paths stay stripped even if the
        // user then refuses to save and goes on editing.
        saved = CheckSettingsFiles(w.folders[0], w.folders[1], w.folders[2], w.folders[3]);
        done = saved;
        break;
      case pc::key::kUp:
        // Adding kFieldCount before subtracting keeps the value from going negative: from field 0
        // it is (0 + 9 - 1) % 9 = 8, the last field.
        next = (focus + kFieldCount - 1) % kFieldCount;
        break;
      default:  // Down, and in a folder field PgUp and PgDn
        next = (focus + 1) % kFieldCount;
        break;
    }
    if (next != focus) {
      Unfocus(f, w);
    }
    focus = next;
  }

  RestoreRect(std::move(form), 1, 1, 21, 78);
  RestoreHintLine(std::move(hint));
  if (!saved) {
    return kSettingsAbandoned;
  }
  // Changes only the settings in memory; writing them to the file is left to the caller, which
  // learns of it from kSettingsSaved.
  StoreIntoSettings(w);
  return kSettingsSaved;
}

}  // namespace zor
