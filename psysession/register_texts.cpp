/*
 * Turns the codes of the form's check, the register's reading, the import and the file calls into
 * Russian sentences for the screens. The functions keep no state: each picks a text by its code,
 * and where a field is concerned takes the field's name from one table through Quoted. Join puts
 * the pieces together as bytes, so the parts handed to it have to be in CP866 already.
 */
#include "psysession/register_texts.h"

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "platform/base/cp866.h"

namespace psysession {

namespace {

using core::FieldProblem;
using core::ImportRefusal;
using core::RegisterDamage;
using core::RespondentField;

// In the order of RespondentField.
constexpr std::string_view kFieldNames[] = {
    "Фамилия"_cp, "Имя"_cp,    "Отчество"_cp,   "Дата рождения"_cp,
    "Пол"_cp,     "Группа"_cp, "Примечание"_cp,
};

// The views are read only during the call, so temporaries such as the result of Quoted or Number
// may stand in the braces.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) {
    text.append(p);
  }
  return text;
}

// The enum's value is the index into kFieldNames, so a field added or moved in
// core::RespondentField needs the same change in the table.
std::string Quoted(RespondentField field) {
  return Join({"\"", kFieldNames[static_cast<int>(field)], "\""});
}

std::string Number(std::size_t n) {
  return std::to_string(n);
}

}  // namespace

std::string FieldCheckText(const core::FieldCheck& check) {
  switch (check.problem) {
    case FieldProblem::kNone:
      break;
    case FieldProblem::kEmpty:
      return Join({"Заполните поле "_cp, Quoted(check.field), " !"});
    case FieldProblem::kTooLong:
      return Join({"Слишком длинное поле "_cp, Quoted(check.field), " !"});
    case FieldProblem::kControlCode:
      return Join({"Недопустимый символ в поле "_cp, Quoted(check.field), " !"});
    case FieldProblem::kBadDate:
      return std::string("Неверная дата рождения (дд.мм.гггг) !"_cp);
  }
  // An empty text stands for a check that found no problem.
  return {};
}

std::string DamageText(RegisterDamage damage, const std::vector<std::uint32_t>& bad) {
  switch (damage) {
    case RegisterDamage::kNone:
      break;
    case RegisterDamage::kNotATable:
      return std::string("файл не является таблицей регистра"_cp);
    case RegisterDamage::kOtherFields:
      return std::string("поля таблицы изменены другой программой"_cp);
    case RegisterDamage::kOtherCodePage:
      return std::string("таблица в другой кодовой странице"_cp);
    case RegisterDamage::kRecordsMissing:
      return std::string("файл короче, чем сказано в его заголовке"_cp);
    case RegisterDamage::kBadRecords: {
      std::string text("неверные записи"_cp);
      // Lists at most the first five numbers: records 3 and 8 give " 3, 8", the first one set off
      // by a blank and the later ones by a comma.
      for (std::size_t i = 0; i < bad.size() && i < 5; ++i) {
        text += Join({i == 0 ? " " : ", ", Number(bad[i])});
      }
      // Exactly five records are listed in full; from the sixth on, dots tell that the list goes
      // on.
      return bad.size() > 5 ? text + " ..." : text;
    }
  }
  return {};
}

std::string RefusalText(const core::RefusedLine& refused) {
  char head[32];
  std::snprintf(head, sizeof head, "%5zu: ", refused.line);
  std::string text = Join({"Строка"_cp, head});
  switch (refused.reason) {
    case ImportRefusal::kBrokenEncoding:
      return Join({text, "неверная кодировка в поле "_cp, Quoted(refused.field)});
    case ImportRefusal::kNoCp866Form: {
      char code[16];
      // The character has no CP866 form and so cannot be shown itself; its code point is printed
      // with at least four hex digits, as U+20AC for 0x20AC.
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused.character));
      return Join({text, "знак "_cp, code, " не для регистра, поле "_cp, Quoted(refused.field)});
    }
    case ImportRefusal::kUnclosedQuote:
      return Join({text, "не закрыта кавычка"_cp});
    case ImportRefusal::kFieldCount:
      return Join({text, "полей "_cp, Number(refused.fields), ", а нужно 6"_cp});
    case ImportRefusal::kEmpty:
      return Join({text, "пустое поле "_cp, Quoted(refused.field)});
    case ImportRefusal::kTooLong:
      return Join({text, "слишком длинное поле "_cp, Quoted(refused.field)});
    case ImportRefusal::kControlCode:
      return Join({text, "управляющий знак в поле "_cp, Quoted(refused.field)});
    case ImportRefusal::kBadDate:
      return Join({text, "неверная дата рождения"_cp});
    case ImportRefusal::kUnknownSex:
      return Join({text, "неизвестный пол"_cp});
    case ImportRefusal::kInRegister:
      return Join({text, "уже есть в регистре"_cp});
    case ImportRefusal::kRepeated:
      // Names the earlier line that this one repeats, so that the user can compare the two.
      return Join({text, "повтор строки "_cp, Number(refused.earlierLine)});
  }
  return text;
}

std::string FileErrorText(int err) {
  switch (err) {
    case ENOENT:
      return std::string("Файл не найден"_cp);
    case EACCES:
    case EPERM:
      return std::string("Нет доступа к файлу"_cp);
    case EISDIR:
    case EINVAL:
      return std::string("Это не обычный файл"_cp);
    case EFBIG:
      return std::string("Файл больше 4 Мбайт"_cp);
    case ENOSPC:
      return std::string("Нет места на диске"_cp);
    default:
      // An errno without words of its own is shown by its number. The cast expects a positive
      // code, since a negative one would turn into a huge number.
      return Join({"Ошибка файла, код "_cp, Number(static_cast<std::size_t>(err))});
  }
}

}  // namespace psysession
