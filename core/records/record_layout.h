// The layout of a database record as a table of fields, each tied to the member of the
// in-memory blank it holds, so that one table gives the positions, the dBase descriptors and
// both conversions.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

namespace zor {

// How a member of a blank is held in its record.
enum class FieldForm {
  kText,   // characters, blank-padded; read back whole, trailing blanks kept
  kDate,   // a dBase date YYYYMMDD, DD.MM.YY in the blank
  kChar,   // the one character as it is
  kMarks,  // answers or card digits, blank-padded; read up to a NUL byte, blanks after it
};

// A member of a blank as its bytes: a text with the room for its terminator, or one character.
template <class Blank>
using MemberBytes = std::span<char> (*)(Blank&);

template <class Member>
struct MemberOf;
template <class Blank, class Field>
struct MemberOf<Field Blank::*> {
  using Of = Blank;
};

template <auto Member>
constexpr std::span<char> BytesOf(typename MemberOf<decltype(Member)>::Of& blank) {
  auto& field = blank.*Member;
  if constexpr (std::is_array_v<std::remove_reference_t<decltype(field)>>) {
    return field;
  } else {
    return {&field, 1};
  }
}

// Whether two rows hold the same member. While compiling, the bytes they give of one blank
// are compared: a sanitizing build cannot compare the functions' addresses there.
template <class Blank>
constexpr bool SameMember(MemberBytes<Blank> a, MemberBytes<Blank> b) {
  if (std::is_constant_evaluated()) {
    Blank blank;
    return a(blank).data() == b(blank).data();
  }
  return a == b;
}

// One field of a record: its first byte, its width, its dBase field, and the member of the
// blank it holds. A member wider than a dBase character field goes on in the next row.
template <class Blank>
struct RecordField {
  std::size_t at;
  std::size_t width;
  const char* dbfName;
  FieldForm form;
  MemberBytes<Blank> member;
};

// The record size of a layout, where its last field ends.
template <class Blank, std::size_t N>
constexpr std::size_t RecordSize(const RecordField<Blank> (&layout)[N]) {
  return layout[N - 1].at + layout[N - 1].width;
}

// The first byte of a member in its record.
template <class Blank, std::size_t N>
consteval std::size_t RecordAt(const RecordField<Blank> (&layout)[N], MemberBytes<Blank> member) {
  for (const RecordField<Blank>& f : layout) {
    if (SameMember(f.member, member)) {
      return f.at;
    }
  }
  throw "not a member of the layout";
}

// Whether row `i` goes on with the member of the row before.
template <class Blank, std::size_t N>
constexpr bool GoesOn(const RecordField<Blank> (&layout)[N], std::size_t i) {
  return i > 0 && SameMember(layout[i - 1].member, layout[i].member);
}

// The width of the member that starts in row `i`, over the rows it goes on in.
template <class Blank, std::size_t N>
constexpr std::size_t MemberWidth(const RecordField<Blank> (&layout)[N], std::size_t i) {
  std::size_t width = layout[i].width;
  for (std::size_t j = i + 1; j < N && SameMember(layout[j].member, layout[i].member); ++j) {
    width += layout[j].width;
  }
  return width;
}

// Whether the fields follow each other from byte 1 without a gap, and each member holds its
// width, with at most a terminator after it.
template <class Blank, std::size_t N>
constexpr bool Covers(const RecordField<Blank> (&layout)[N]) {
  Blank blank;
  std::size_t at = 1;
  for (std::size_t i = 0; i < N; ++i) {
    if (layout[i].at != at) {
      return false;
    }
    at += layout[i].width;
    const std::size_t room = layout[i].member(blank).size();
    const std::size_t width = MemberWidth(layout, i);
    if (!GoesOn(layout, i) && room != width && room != width + 1) {
      return false;
    }
  }
  return true;
}

}  // namespace zor
