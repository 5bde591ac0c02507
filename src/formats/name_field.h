#pragma once

#include "formats/binary_reader.h"

#include <string>

namespace wrn {

// Most object resources begin with a fixed 64-byte file name field, zero-padded.
inline constexpr std::size_t kNameFieldSize = 64;

// Reads the field and keeps its text up to the first zero byte (all 64 bytes when there is none).
std::string readNameField(BinaryReader& reader);

} // namespace wrn
