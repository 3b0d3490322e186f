#include "platform/terminal/terminal_keys.h"

#include <algorithm>
#include <array>

#include "platform/base/cp866.h"

namespace pc::term {

namespace {

constexpr char kEscByte = '\x1B';

// ---- first table: sequences to named keys --------------------------------------------------

struct LetterKey {
  char final;
  Key key;
};

// CSI letter finals (ESC [ A, ESC [ 1;5D, ...).
constexpr LetterKey kCsiLetters[] = {
    {'A', Key::kUp},   {'B', Key::kDown}, {'C', Key::kRight},   {'D', Key::kLeft},
    {'H', Key::kHome}, {'F', Key::kEnd},  {'Z', Key::kBackTab}, {'P', Key::kF1},
    {'Q', Key::kF2},   {'R', Key::kF3},   {'S', Key::kF4},
};

// SS3 finals (ESC O A, ESC O P, ESC O 5D).
constexpr LetterKey kSs3Letters[] = {
    {'A', Key::kUp},  {'B', Key::kDown}, {'C', Key::kRight}, {'D', Key::kLeft}, {'H', Key::kHome},
    {'F', Key::kEnd}, {'P', Key::kF1},   {'Q', Key::kF2},    {'R', Key::kF3},   {'S', Key::kF4},
};

// rxvt names Shift+arrows by ESC [ a..d and Ctrl+arrows by ESC O a..d.
constexpr LetterKey kRxvtArrows[] = {
    {'a', Key::kUp}, {'b', Key::kDown}, {'c', Key::kRight}, {'d', Key::kLeft}};

// The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
constexpr LetterKey kLinuxFKeys[] = {
    {'A', Key::kF1}, {'B', Key::kF2}, {'C', Key::kF3}, {'D', Key::kF4}, {'E', Key::kF5}};

struct NumberKey {
  int number;
  Key key;
};

// ESC [ n ~ (and rxvt's ESC [ n ^, ESC [ n $, ESC [ n @).
constexpr NumberKey kCsiNumbers[] = {
    {1, Key::kHome}, {2, Key::kIns},  {3, Key::kDel},  {4, Key::kEnd},  {5, Key::kPgUp},
    {6, Key::kPgDn}, {7, Key::kHome}, {8, Key::kEnd},  {11, Key::kF1},  {12, Key::kF2},
    {13, Key::kF3},  {14, Key::kF4},  {15, Key::kF5},  {17, Key::kF6},  {18, Key::kF7},
    {19, Key::kF8},  {20, Key::kF9},  {21, Key::kF10}, {23, Key::kF11}, {24, Key::kF12},
};

Key FindLetter(const auto& table, char final) {
  for (const LetterKey& k : table) {
    if (k.final == final) {
      return k.key;
    }
  }
  return Key::kNone;
}

Key FindNumber(int number) {
  for (const NumberKey& k : kCsiNumbers) {
    if (k.number == number) {
      return k.key;
    }
  }
  return Key::kNone;
}

// ---- second table: named keys to PC codes --------------------------------------------------

// What the PC keyboard service gives for each key alone, with Shift, Ctrl and Alt
// (0: that combination gives nothing).
struct PcKey {
  Key key;
  KeyCode plain, shift, ctrl, alt;
};

constexpr PcKey kPcKeys[] = {
    {Key::kUp, 0x4800, 0x4800, 0, 0},
    {Key::kDown, 0x5000, 0x5000, 0, 0},
    {Key::kRight, 0x4D00, 0x4D00, 0x7400, 0},
    {Key::kLeft, 0x4B00, 0x4B00, 0x7300, 0},
    {Key::kHome, 0x4700, 0x4700, 0x7700, 0},
    {Key::kEnd, 0x4F00, 0x4F00, 0x7500, 0},
    {Key::kPgUp, 0x4900, 0x4900, 0x8400, 0},
    {Key::kPgDn, 0x5100, 0x5100, 0x7600, 0},
    {Key::kIns, 0x5200, 0x5200, 0, 0},
    {Key::kDel, 0x5300, 0x5300, 0, 0},
    {Key::kBackTab, 0x0F00, 0x0F00, 0, 0},
    {Key::kF1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {Key::kF2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {Key::kF3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {Key::kF4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {Key::kF5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {Key::kF6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {Key::kF7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {Key::kF8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {Key::kF9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {Key::kF10, 0x4400, 0x5D00, 0x6700, 0x7100},
};

// Scan codes of the letter keys A-Z.
constexpr std::uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
};

// Alt with a letter gives the letter key's scan code and no character.
KeyCode AltOf(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    return static_cast<KeyCode>(kLetterScan[(c | 0x20) - 'a'] << 8);
  }
  if (c == '-') {
    return 0x8200;
  }
  if (c == '=') {
    return 0x8300;
  }
  return 0;
}

// The keys that send control characters: Ctrl+letter, and the few keys of their own.
constexpr std::array<KeyCode, 32> kControlKeys = [] {
  std::array<KeyCode, 32> t{};
  t[0x00] = 0x0300;  // Ctrl+2 (Ctrl+Space, Ctrl+@)
  for (int i = 1; i <= 26; ++i) {
    t[static_cast<std::size_t>(i)] = static_cast<KeyCode>((kLetterScan[i - 1] << 8) | i);
  }
  t[0x08] = key::kBackspace;
  t[0x09] = key::kTab;
  t[0x0D] = key::kEnter;
  t[0x0A] = key::kEnter;  // tmux sends the keypad's Enter as LF, the same byte as Ctrl+J
  t[0x1B] = key::kEsc;
  t[0x1C] = 0x2B1C;  // Ctrl+Backslash
  t[0x1D] = 0x1B1D;  // Ctrl+]
  t[0x1E] = 0x071E;  // Ctrl+6
  t[0x1F] = 0x0C1F;  // Ctrl+-
  return t;
}();

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte that starts none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Splits "1;5" into numbers; missing ones stay 0.
std::array<int, 3> Params(std::string_view p) {
  std::array<int, 3> out{};
  std::size_t n = 0;
  for (char c : p) {
    if (c == ';') {
      if (++n == out.size()) {
        break;
      }
    } else if (IsDigit(c)) {
      out[n] = std::min(out[n] * 10 + (c - '0'), 100000);
    }
  }
  return out;
}

std::uint8_t ModsOf(int param) {
  return param >= 2 ? static_cast<std::uint8_t>((param - 1) & 0x07) : 0;
}

void PushKey(KeyCode code, std::vector<Input>& out) {
  if (code != 0) {
    out.push_back(Input{true, code, {}});
  }
}

// The longest an escape sequence may grow before it is taken for garbage.
constexpr std::size_t kMaxSequence = 32;

}  // namespace

KeyCode PcCodeOf(Key key, std::uint8_t mods) {
  for (const PcKey& k : kPcKeys) {
    if (k.key != key) {
      continue;
    }
    bool ctrl = (mods & kCtrl) != 0;
    bool alt = (mods & kAlt) != 0;
    if (ctrl && alt) {
      return 0;
    }
    if (ctrl) {
      return k.ctrl;
    }
    if (alt) {
      return k.alt;
    }
    return (mods & kShift) != 0 ? k.shift : k.plain;
  }
  return 0;
}

KeyCode PcCodeOfChar(char32_t c) {
  if (c < 0x20) {
    return kControlKeys[c];
  }
  if (c == 0x7F) {
    return key::kBackspace;
  }
  return key::Typed(c);
}

std::uint64_t KeyDecoder::Deadline() const {
  return pending_.empty() ? kNoDeadline : lastByteMs_ + kEscDelayMs;
}

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t nowMs, std::vector<Input>& out) {
  if (bytes.empty()) {
    return;
  }
  Expire(nowMs, out);  // what waited longer than the delay stands alone
  pending_.append(bytes);
  lastByteMs_ = nowMs;
  Decode(false, out);
}

void KeyDecoder::Expire(std::uint64_t nowMs, std::vector<Input>& out) {
  if (!pending_.empty() && nowMs >= Deadline()) {
    Decode(true, out);
  }
}

void KeyDecoder::Decode(bool settle, std::vector<Input>& out) {
  std::size_t at = 0;
  while (at < pending_.size()) {
    std::size_t used = DecodeOne(std::string_view(pending_).substr(at), settle, out);
    if (used == 0) {
      break;
    }
    at += used;
  }
  pending_.erase(0, at);
}

// Decodes the key at the start of s; returns the bytes it took, 0 while it is incomplete.
// When settling, incomplete input is decided at once (a lone Esc is Esc, the rest dropped).
std::size_t KeyDecoder::DecodeOne(std::string_view s, bool settle, std::vector<Input>& out) {
  auto lead = static_cast<unsigned char>(s[0]);
  if (lead == 0x1B) {
    return DecodeEscape(s, settle, out);
  }
  if (lead < 0x80) {
    PushKey(PcCodeOfChar(lead), out);
    return 1;
  }
  std::size_t n = Utf8Length(lead);
  if (n == 0) {
    return 1;  // a stray byte: dropped
  }
  if (s.size() < n) {
    return settle ? s.size() : 0;
  }
  std::size_t i = 0;
  char32_t c = detail::DecodeUtf8(s.substr(0, n), i);
  if (i != n || c == 0xFFFFFFFF) {
    return 1;
  }
  PushKey(PcCodeOfChar(c), out);
  return n;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view s, bool settle, std::vector<Input>& out) {
  if (s.size() == 1) {
    if (!settle) {
      return 0;
    }
    PushKey(key::kEsc, out);
    return 1;
  }
  char next = s[1];
  if (next == '[' || next == 'O') {
    std::size_t used = next == '[' ? DecodeCsi(s, 0, out) : DecodeSs3(s, 0, out);
    if (used == 0 && settle) {
      return s.size();
    }
    return used;
  }
  if (next == kEscByte) {
    // ESC ESC [ ... is rxvt's Alt with a key; ESC ESC alone is Esc pressed twice.
    if (s.size() == 2 && !settle) {
      return 0;
    }
    if (s.size() > 2 && (s[2] == '[' || s[2] == 'O')) {
      std::string_view rest = s.substr(1);
      std::size_t used = s[2] == '[' ? DecodeCsi(rest, kAlt, out) : DecodeSs3(rest, kAlt, out);
      if (used == 0) {
        return settle ? s.size() : 0;
      }
      return used + 1;
    }
    PushKey(key::kEsc, out);
    return 1;
  }
  // Esc and a digit typed at once stand for the F-key of the digit (1-9, 0 for F10), for
  // terminals whose desktop keeps the F-keys for itself.
  if (IsDigit(next)) {
    PushKey(key::F(next == '0' ? 10 : next - '0'), out);
    return 2;
  }
  auto b = static_cast<unsigned char>(next);
  if (b < 0x80) {
    if (KeyCode alt = AltOf(next); alt != 0) {
      PushKey(alt, out);
      return 2;
    }
    // No Alt form: Esc and a key that came with it in one read (a slow link bunches them).
    PushKey(key::kEsc, out);
    return 1;
  }
  // Alt with a non-ASCII character: no PC key; the whole character is dropped.
  std::size_t n = Utf8Length(b);
  if (n == 0) {
    return 2;
  }
  if (s.size() < n + 1) {
    return settle ? s.size() : 0;
  }
  return n + 1;
}

// s starts with ESC [. Returns the bytes taken (0: incomplete).
std::size_t KeyDecoder::DecodeCsi(std::string_view s, std::uint8_t extraMods,
                                  std::vector<Input>& out) {
  if (s.size() < 3) {
    return 0;
  }
  if (s[2] == '[') {
    if (s.size() < 4) {
      return 0;
    }
    PushKey(PcCodeOf(FindLetter(kLinuxFKeys, s[3]), extraMods), out);
    return 4;
  }
  if (s[2] == 'M' || s[2] == '<') {
    return DecodeMouse(s, out);
  }
  std::size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) {
    ++i;
  }
  std::size_t paramEnd = i;
  // rxvt ends its Shift forms with '$', which is otherwise an intermediate byte.
  if (i < s.size() && s[i] == '$') {
    auto p = Params(s.substr(2, paramEnd - 2));
    PushKey(PcCodeOf(FindNumber(p[0]), kShift | extraMods), out);
    return i + 1;
  }
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) {
    ++i;
  }
  if (i >= s.size()) {
    return s.size() >= kMaxSequence ? s.size() : 0;
  }
  char final = s[i];
  if (final < 0x40 || final > 0x7E) {
    return i;  // broken off by another byte: dropped
  }
  std::size_t used = i + 1;
  if (i != paramEnd) {
    return used;  // intermediates: nothing a key sends
  }
  auto p = Params(s.substr(2, paramEnd - 2));
  Key key = Key::kNone;
  std::uint8_t mods = extraMods;
  switch (final) {
    case '~':
      key = FindNumber(p[0]);
      mods |= ModsOf(p[1]);
      break;
    case '^':
      key = FindNumber(p[0]);
      mods |= kCtrl;
      break;
    case '@':
      key = FindNumber(p[0]);
      mods |= kCtrl | kShift;
      break;
    default:
      key = FindLetter(kCsiLetters, final);
      if (key != Key::kNone) {
        mods |= ModsOf(p[1] != 0 ? p[1] : p[0]);
      } else {
        key = FindLetter(kRxvtArrows, final);
        if (key != Key::kNone) {
          mods |= kShift;
        }
      }
  }
  if (paramEnd > 2 && s[2] >= 0x3C) {
    key = Key::kNone;  // private parameters: not a key
  }
  PushKey(PcCodeOf(key, mods), out);
  return used;
}

// s starts with ESC O. Returns the bytes taken (0: incomplete).
std::size_t KeyDecoder::DecodeSs3(std::string_view s, std::uint8_t extraMods,
                                  std::vector<Input>& out) {
  std::size_t i = 2;
  while (i < s.size() && (IsDigit(s[i]) || s[i] == ';')) {
    ++i;
  }
  if (i >= s.size()) {
    return 0;
  }
  char final = s[i];
  if (final < 0x40 || final > 0x7E) {
    return i;
  }
  auto p = Params(s.substr(2, i - 2));
  std::uint8_t mods = extraMods | ModsOf(p[1] != 0 ? p[1] : p[0]);
  KeyCode code = 0;
  if (final == 'M') {
    code = mods == 0 ? key::kEnter : 0;  // Enter of the keypad
  } else if (Key k = FindLetter(kSs3Letters, final); k != Key::kNone) {
    code = PcCodeOf(k, mods);
  } else if (Key a = FindLetter(kRxvtArrows, final); a != Key::kNone) {
    code = PcCodeOf(a, mods | kCtrl);
  }
  PushKey(code, out);
  return i + 1;
}

// s starts with ESC [ M (X10: three bytes follow) or ESC [ < (SGR: b;x;y then M or m).
std::size_t KeyDecoder::DecodeMouse(std::string_view s, std::vector<Input>& out) {
  int buttons = 0;
  int col = 0;
  int row = 0;
  bool release = false;
  std::size_t used = 0;
  if (s[2] == 'M') {
    if (s.size() < 6) {
      return 0;
    }
    buttons = static_cast<unsigned char>(s[3]) - 32;
    col = static_cast<unsigned char>(s[4]) - 32;
    row = static_cast<unsigned char>(s[5]) - 32;
    release = (buttons & 3) == 3;
    used = 6;
  } else {
    std::size_t i = 3;
    while (i < s.size() && (IsDigit(s[i]) || s[i] == ';')) {
      ++i;
    }
    if (i >= s.size()) {
      return s.size() >= kMaxSequence ? s.size() : 0;
    }
    if (s[i] != 'M' && s[i] != 'm') {
      return i;
    }
    auto p = Params(s.substr(3, i - 3));
    buttons = p[0];
    col = p[1];
    row = p[2];
    release = s[i] == 'm';
    used = i + 1;
  }
  if ((buttons & 64) != 0) {
    return used;  // the wheel: no PC button
  }
  if ((buttons & 3) == 0) {
    pointer_.left = !release;
  } else if ((buttons & 3) == 3) {
    pointer_.left = false;  // X10 release, or motion with no button held
  }
  Pointer(col, row, out);
  return used;
}

void KeyDecoder::Pointer(int col, int row, std::vector<Input>& out) {
  pointer_.x = std::clamp((col - 1 - left) * 8, 0, kCols * 8 - 1);
  pointer_.y = std::clamp((row - 1 - top) * 8, 0, kRows * 8 - 1);
  out.push_back(Input{false, 0, pointer_});
}

}  // namespace pc::term
