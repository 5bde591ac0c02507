#pragma once

#include <cstdint>
#include <span>

namespace wrn::jpeg {

// Whether a JPEG may be handed to stb_image, which trusts what it reads: every marker segment lies inside the
// file, and every Huffman table, those between the scans of a progressive picture too, holds at most 256
// symbols whose code lengths are not over-subscribed, the tables of a segment filling it exactly.
bool segmentsAreSound(std::span<const std::uint8_t> bytes);

} // namespace wrn::jpeg
