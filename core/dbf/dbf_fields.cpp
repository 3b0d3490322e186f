/*
 * Builds the head of a dBase III file from a list of fields, and checks heads and descriptors
 * against what is expected. DbfHeadBytes lays out the header, descriptors and terminator, and
 * MakeEmptyDbf turns that into a whole file without records. IsWellFormedHead looks at structure
 * and lengths alone, while DescribesField compares one descriptor with one field, so telling
 * layouts apart needs both.
 */
#include "core/dbf/dbf_fields.h"

#include <algorithm>
#include <cstring>

namespace zor {

namespace {

constexpr std::size_t kNameBytes = 11;
constexpr std::size_t kTypeByte = 11;
constexpr std::size_t kOffsetByte = 12;
constexpr std::size_t kLengthByte = 16;

}  // namespace

std::string DbfHeadBytes(std::span<const DbfField> fields, DbfHeader header,
                         DbfFieldOffsets offsets) {
  header.headerLength = DbfHeaderLength(fields);
  header.recordLength = DbfRecordLength(fields);
  // The zero fill ends and pads the names, and is what leaves the offsets zero under kLeftOut.
  std::string out(header.headerLength, '\0');
  std::uint8_t head[kDbfHeaderSize];
  EncodeDbfHeader(header, head);
  std::memcpy(out.data(), head, sizeof head);
  // Set after the header is copied in, which would overwrite it.
  out[kDbfCodePageByte] = static_cast<char>(kDbfCodePage866);
  std::size_t at = kDbfDescriptorSize;
  // Counted from the first field, without the deletion flag: fields of 10 and 8 bytes get offsets
  // 0 and 10.
  std::uint32_t offset = 0;
  for (const DbfField& f : fields) {
    std::memcpy(out.data() + at, f.name, std::strlen(f.name));
    out[at + kTypeByte] = f.type;
    if (offsets == DbfFieldOffsets::kWritten) {
      for (std::size_t i = 0; i < 4; ++i) {
        out[at + kOffsetByte + i] = static_cast<char>(offset >> (8 * i));
      }
    }
    out[at + kLengthByte] = static_cast<char>(f.length);
    offset += f.length;
    at += kDbfDescriptorSize;
  }
  out[at] = static_cast<char>(kDbfHeadTerminator);
  return out;
}

std::string MakeEmptyDbf(std::span<const DbfField> fields, int year, int month, int day) {
  DbfHeader header;
  // The year is kept in one byte, so 2026 becomes 126.
  header.year = static_cast<std::uint8_t>(year - 1900);
  header.month = static_cast<std::uint8_t>(month);
  header.day = static_cast<std::uint8_t>(day);
  std::string out = DbfHeadBytes(fields, header, DbfFieldOffsets::kLeftOut);
  out.push_back(static_cast<char>(kDbfEndMarker));
  return out;
}

bool IsWellFormedHead(std::span<const std::uint8_t> head, std::uint16_t recordLength) {
  if (head.size() < kDbfHeaderSize) {
    return false;
  }
  const DbfHeader header = DecodeDbfHeader(head.data());
  if (header.headerLength != head.size() || header.recordLength != recordLength) {
    return false;
  }
  // The terminator takes the place of the descriptor after the last one.
  std::size_t terminator = head.size() - 1;
  // With two fields the terminator is at 96. A head of 98 bytes ending in 0x00 starts at 97, off
  // the 32-byte grid, and steps back to 96.
  if (terminator % kDbfDescriptorSize != 0 && head[terminator] == 0x00) {
    --terminator;
  }
  if (terminator < 2 * kDbfDescriptorSize || terminator % kDbfDescriptorSize != 0 ||
      head[terminator] != kDbfHeadTerminator) {
    return false;
  }
  // Starts at 1 for the deletion flag. The sum is 32 bits wide because many long fields could wrap
  // a 16-bit one round to a matching length.
  std::uint32_t length = 1;
  for (std::size_t at = kDbfDescriptorSize; at < terminator; at += kDbfDescriptorSize) {
    // A reader of the descriptors would stop at a terminator in their place.
    if (head[at] == kDbfHeadTerminator) {
      return false;
    }
    length += head[at + kLengthByte];
  }
  return length == recordLength;
}

bool DescribesField(std::span<const std::uint8_t, kDbfDescriptorSize> descriptor,
                    const DbfField& field, std::uint32_t offset) {
  // Padded with zeros and compared over all 11 bytes, so a longer name with the same beginning
  // does not match.
  std::uint8_t name[kNameBytes] = {};
  std::copy_n(field.name, std::min(std::strlen(field.name), kNameBytes), name);
  std::uint32_t at = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    at |= std::uint32_t{descriptor[kOffsetByte + i]} << (8 * i);
  }
  return std::equal(name, name + kNameBytes, descriptor.begin()) &&
         descriptor[kTypeByte] == static_cast<std::uint8_t>(field.type) &&
         descriptor[kLengthByte] == field.length && at == offset;
}

}  // namespace zor
