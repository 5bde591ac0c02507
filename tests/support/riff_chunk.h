#pragma once

#include "formats/binary_reader.h"

#include <cstdint>
#include <vector>

namespace wrn::test {

// A RIFF chunk: its four-letter id, its size, its bytes and a pad byte to an even size.
void riffChunk(BinaryWriter& writer, const char* id, const std::vector<std::uint8_t>& content);

} // namespace wrn::test
