#pragma once

// Pieces the saved-object reader and writer share: signed counts, 16-bit lists and the two text forms.

#include "formats/binary_reader.h"
#include "formats/objects/xobj.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::xobj::detail {

// Whole and embedded records carry 7-bit text lengths; the archived form a u32 length in the tail.
enum class TextForm { SevenBit, U32 };

[[noreturn]] void fail(const char* message);

// A 32-bit count read as signed, so that 0x80000000 and above are refused as negative.
inline std::int64_t signedCount(BinaryReader& reader) { return reader.i32(); }

// One range check for the whole run of values.
void fill16(BinaryReader& reader, std::span<std::int16_t> values);
std::vector<std::int16_t> values16(BinaryReader& reader, std::size_t count);
// A signed 16-bit count, then that many values.
std::vector<std::int16_t> counted16(BinaryReader& reader);
std::string readText(BinaryReader& reader, TextForm form);

// The counts the writer stores; larger lists are refused as too long.
std::uint16_t count16(std::size_t size);
std::uint32_t count32(std::size_t size);
void putValues16(BinaryWriter& writer, std::span<const std::int16_t> values);
void putCounted16(BinaryWriter& writer, std::span<const std::int16_t> values);
void putText(BinaryWriter& writer, std::string_view text, TextForm form);

// Person records only; the person part always stores 7-bit texts.
PersonPart readPersonPart(BinaryReader& reader, std::uint32_t version);
void writePersonPart(BinaryWriter& writer, const PersonPart& person);

} // namespace wrn::xobj::detail
