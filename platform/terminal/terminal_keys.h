// Key decoding for the terminal backend: the bytes a terminal sends become PC key codes and
// pointer states. Pure code, no tty: the backend feeds it what it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/platform.h"

namespace pc::term {

// The keys a terminal names by escape sequences, before they become PC codes.
enum class Key : std::uint8_t {
  kNone,
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kBackTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// Modifier bits, as xterm counts them in its sequences (the parameter minus one).
inline constexpr std::uint8_t kShift = 1;
inline constexpr std::uint8_t kAlt = 2;
inline constexpr std::uint8_t kCtrl = 4;

// The PC code of a named key with modifiers; 0 when the PC keyboard has no such key.
KeyCode PcCodeOf(Key key, std::uint8_t mods);
// The PC code of a typed Unicode character: its CP866 code with the scan code of its key
// (Cyrillic on the Russian layout); 0 when it has no CP866 form.
KeyCode PcCodeOfChar(char32_t c);

// How long a lone Esc (or the start of a sequence) waits for the rest of its bytes.
inline constexpr std::uint64_t kEscDelayMs = 40;

struct Input {
  bool isKey = true;
  KeyCode key = 0;
  PointerState pointer;
  friend bool operator==(const Input&, const Input&) = default;
};

// Turns the byte stream of a terminal into keys and pointer states. Bytes may arrive split
// at any point; what cannot be decoded yet waits for more bytes or for kEscDelayMs of quiet.
struct KeyDecoder {
  // Takes bytes read at nowMs; appends what they complete to `out`.
  void Feed(std::string_view bytes, std::uint64_t nowMs, std::vector<Input>& out);
  // Settles the bytes held back once the quiet time has passed.
  void Expire(std::uint64_t nowMs, std::vector<Input>& out);
  // When the bytes held back settle by themselves; kNoDeadline when none are held.
  std::uint64_t Deadline() const;

  // The terminal's row and column (0-based) of the screen's top left corner: the pointer is
  // read relative to them.
  int top = 0;
  int left = 0;

 private:
  void Decode(bool settle, std::vector<Input>& out);
  std::size_t DecodeOne(std::string_view s, bool settle, std::vector<Input>& out);
  std::size_t DecodeEscape(std::string_view s, bool settle, std::vector<Input>& out);
  std::size_t DecodeCsi(std::string_view s, std::uint8_t extraMods, std::vector<Input>& out);
  std::size_t DecodeSs3(std::string_view s, std::uint8_t extraMods, std::vector<Input>& out);
  std::size_t DecodeMouse(std::string_view s, std::vector<Input>& out);
  void Pointer(int col, int row, std::vector<Input>& out);

  std::string pending_;
  std::uint64_t lastByteMs_ = 0;
  PointerState pointer_;
};

}  // namespace pc::term
