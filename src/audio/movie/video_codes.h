#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The coefficient codes of MPEG-1's DCT coefficient table (ISO/IEC 11172-2, Table B.14, the codes after a block's
// first), with end of block and escape, and a lookup of any 16-bit prefix.
namespace wrn::movie {

struct VideoCode {
    enum class Kind : std::uint8_t { none, end, escape, coefficient };
    Kind kind = Kind::none;
    std::uint8_t length = 0; // bits, without a coefficient's sign bit
    std::uint8_t run = 0;
    std::int16_t level = 0;
    std::uint16_t bits = 0; // the code, in its low `length` bits
};

struct VideoCodes {
    std::vector<VideoCode> entries;        // entry 0 is no code
    std::array<std::uint8_t, 65536> index; // of the entry each 16-bit prefix begins with
};

// Built once, shared by every decoder.
const VideoCodes& videoCodes();

} // namespace wrn::movie
