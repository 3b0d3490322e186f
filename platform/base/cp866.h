// CP866 text: the character set of every string the programs hold and show.
// Russian literals are written in UTF-8 and turned into CP866 at compile time with the
// _cp suffix, so widths and byte layouts count characters as the programs expect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace pc {

// What each of the 256 codes looks like on the PC screen: 0x01-0x1F and 0x7F are the PC
// glyphs (smileys, arrows, triangles), 0x80-0xFF the CP866 letters and box drawing.
// 0x00 shows as a blank. Kept sixteen codes a line, as code page tables are printed.
// clang-format off
inline constexpr std::array<char32_t, 256> kCp866Glyph = {
    // 0x00
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    // 0x10
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 0x20
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    // 0x30
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    // 0x40
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    // 0x50
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    // 0x60
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    // 0x70
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 0x80
    U'А',
    U'Б',
    U'В',
    U'Г',
    U'Д',
    U'Е',
    U'Ж',
    U'З',
    U'И',
    U'Й',
    U'К',
    U'Л',
    U'М',
    U'Н',
    U'О',
    U'П',
    // 0x90
    U'Р',
    U'С',
    U'Т',
    U'У',
    U'Ф',
    U'Х',
    U'Ц',
    U'Ч',
    U'Ш',
    U'Щ',
    U'Ъ',
    U'Ы',
    U'Ь',
    U'Э',
    U'Ю',
    U'Я',
    // 0xA0
    U'а',
    U'б',
    U'в',
    U'г',
    U'д',
    U'е',
    U'ж',
    U'з',
    U'и',
    U'й',
    U'к',
    U'л',
    U'м',
    U'н',
    U'о',
    U'п',
    // 0xB0
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    // 0xC0
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    // 0xD0
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0
    U'р',
    U'с',
    U'т',
    U'у',
    U'ф',
    U'х',
    U'ц',
    U'ч',
    U'ш',
    U'щ',
    U'ъ',
    U'ы',
    U'ь',
    U'э',
    U'ю',
    U'я',
    // 0xF0
    U'Ё',
    U'ё',
    U'Є',
    U'є',
    U'Ї',
    U'ї',
    U'Ў',
    U'ў',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'№',
    U'¤',
    U'■',
    U'\u00A0',
};
// clang-format on

// The CP866 code of a Unicode character, or -1 when it has none. ASCII control characters
// map to themselves; the PC glyphs map to their control codes.
constexpr int Cp866Of(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 1; i < 256; ++i) {
    if (i == 0x20) continue;
    if (kCp866Glyph[static_cast<std::size_t>(i)] == c) return i;
  }
  return -1;
}

namespace detail {

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFF FFFF on a malformed one.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0 || b >= 0xF8) return 0xFFFFFFFF;
  char32_t c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= s.size()) return 0xFFFFFFFF;
    auto n = static_cast<unsigned char>(s[i]);
    if ((n & 0xC0) != 0x80) return 0xFFFFFFFF;
    c = (c << 6) | (n & 0x3F);
    ++i;
  }
  return c;
}

consteval std::size_t CountChars(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) DecodeUtf8(s, i);
  return n;
}

template <std::size_t M>
struct Cp866Bytes {
  char bytes[M + 1]{};
};

// The UTF-8 bytes of a literal, handed over one by one by the literal operator.
template <char... Cs>
inline constexpr char kUtf8Text[] = {Cs..., '\0'};

template <char... Cs>
consteval auto ConvertLiteral() {
  constexpr std::string_view s{kUtf8Text<Cs...>, sizeof...(Cs)};
  Cp866Bytes<CountChars(s)> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = DecodeUtf8(s, i);
    int code = Cp866Of(c);
    if (code < 0) throw "character without a CP866 form in a _cp literal";
    out.bytes[o++] = static_cast<char>(code);
  }
  return out;
}

template <char... Cs>
struct Cp866Holder {
  static constexpr auto value = ConvertLiteral<Cs...>();
};

}  // namespace detail

// "Текст"_cp is a std::string_view of the CP866 bytes, terminated by a zero byte, made at
// compile time. The operator takes the literal's bytes as a pack (an extension of both
// compilers): clang 14 crashes printing a literal whose operator takes a class-type parameter,
// which it does to explain any expression with one that is not a constant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#ifdef __clang__
#pragma GCC diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename C, C... Cs>
constexpr std::string_view operator""_cp() {
  static_assert(std::is_same_v<C, char>, "_cp converts narrow UTF-8 literals");
  return {detail::Cp866Holder<Cs...>::value.bytes,
          sizeof detail::Cp866Holder<Cs...>::value.bytes - 1};
}
#pragma GCC diagnostic pop

// Run-time conversions, for files and tests. ToCp866 puts `missing` for every character
// without a CP866 form (and for malformed UTF-8); ToCp866Strict reports them instead.
std::string ToCp866(std::string_view utf8, char missing = '?');
std::optional<std::string> ToCp866Strict(std::string_view utf8);
// CP866 to UTF-8 as text: control codes stay control codes.
std::string ToUtf8(std::string_view cp866);
// CP866 to UTF-8 as the screen shows it: every code becomes its glyph.
std::string GlyphsToUtf8(std::string_view cp866);
void AppendUtf8(std::string& out, char32_t c);

// The codes that act on a terminal or printer instead of showing: 0x00-0x1F and DEL.
constexpr bool IsControlCode(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}
// The text with every control code made a blank, for data that must only show.
std::string BlankControlCodes(std::string_view text);

}  // namespace pc

using pc::operator""_cp;
