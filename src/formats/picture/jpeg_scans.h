#pragma once

#include <cstdint>
#include <span>

namespace wrn::jpeg {

// Whether stb_image decodes every scan of a JPEG from bits that are really there, from tables that were
// defined, into every block it later shows. Its bit reader goes wrong once a block needs bits past the marker
// that ends a scan's data (the bit count goes negative and the next shift is by more than 32), and it reads
// Huffman tables, quantisation tables and coefficients nobody wrote. This is a dry run of stb's own
// marker and scan handling, baseline and progressive, with the tables and restart interval in force at each
// scan. The JPEG must already have passed segmentsAreSound, and its size the picture's limits.
bool scansAreWhole(std::span<const std::uint8_t> bytes);

} // namespace wrn::jpeg
