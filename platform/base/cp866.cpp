/*
 * Converts strings between UTF-8 and CP866. Towards CP866, each decoded character goes through
 * Lookup, and the two callers differ in what they do when it has no code. Towards UTF-8,
 * kCp866Glyph gives the character and AppendUtf8 writes its bytes.
 */
#include "platform/base/cp866.h"

namespace pc {

// The size of c decides the number of bytes, one to four, with six bits in each byte after the
// first. U+0416 (Ж) becomes D0 96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// Reverse of the glyph table for the codes above ASCII, built once.
struct ReverseTable {
  std::array<std::pair<char32_t, unsigned char>, 256> entries{};
  std::size_t count = 0;
  ReverseTable() {
    for (int i = 1; i < 256; ++i) {
      // Printable ASCII is left out because Lookup answers it directly; 160 entries remain, the PC
      // glyphs of the control codes among them.
      if (i >= 0x20 && i < 0x7F) continue;
      entries[count++] = {kCp866Glyph[static_cast<std::size_t>(i)], static_cast<unsigned char>(i)};
    }
  }
  int Find(char32_t c) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (entries[i].first == c) return entries[i].second;
    }
    return -1;
  }
};

int Lookup(char32_t c) {
  static const ReverseTable table;
  // ASCII comes first, so a control character keeps its own code, while a glyph such as ☺ is found
  // in the table and gives 0x01.
  if (c < 0x80) return static_cast<int>(c);
  return table.Find(c);
}

}  // namespace

std::optional<std::string> ToCp866Strict(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // Moves i past the sequence. A malformed one decodes to 0xFFFFFFFF, which the table does not
    // hold, so it ends as a missing character.
    int code = Lookup(detail::DecodeUtf8(utf8, i));
    if (code < 0) return std::nullopt;
    out += static_cast<char>(code);
  }
  return out;
}

std::string ToCp866(std::string_view utf8, char missing) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    int code = Lookup(detail::DecodeUtf8(utf8, i));
    out += code < 0 ? missing : static_cast<char>(code);
  }
  return out;
}

std::string ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char ch : cp866) {
    auto b = static_cast<unsigned char>(ch);
    // Codes below 0x80 pass unchanged, so 0x7F stays DEL here, where GlyphsToUtf8 makes it ⌂.
    AppendUtf8(out, b < 0x80 ? b : kCp866Glyph[b]);
  }
  return out;
}

std::string GlyphsToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 3);
  for (char ch : cp866) AppendUtf8(out, kCp866Glyph[static_cast<unsigned char>(ch)]);
  return out;
}

std::string BlankControlCodes(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (IsControlCode(static_cast<unsigned char>(c))) c = ' ';
  }
  return shown;
}

}  // namespace pc
