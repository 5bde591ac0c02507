/*
 * Derives numeric ids and keys from names with two bitwise CRCs. The CRCs take bytes as given, so
 * groupId and scenegraphKey lower-case the text first, which makes their results ignore ASCII
 * case.
 */
#include "formats/hash.h"

#include <algorithm>

namespace wrn::hash {

std::uint32_t crc24(std::string_view text) {
    std::uint32_t crc = 0xB704CE;
    for (char c : text) {
        crc ^= std::uint32_t(static_cast<std::uint8_t>(c)) << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= 0x864CFB;
        }
    }
    // The XOR leaves bit 24 set and later shifts push it higher, so this mask is what brings the
    // result back to 24 bits.
    return crc & 0xFFFFFF;
}

std::uint32_t crc32(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (char c : text) {
        crc ^= std::uint32_t(static_cast<std::uint8_t>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000 ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return crc;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::uint32_t groupId(std::string_view text) { return 0x7F000000 | crc24(lowered(text)); }

std::uint64_t scenegraphKey(std::string_view name) {
    std::string lower = lowered(name);
    std::uint64_t instanceHigh = crc32(lower);
    std::uint32_t instance = crc24(lower);
    // Compared with the lower-cased name, so entries of kWithoutHighByte must be in lower case to
    // match.
    bool keepsZeroHighByte =
        std::find(kWithoutHighByte.begin(), kWithoutHighByte.end(), lower) != kWithoutHighByte.end();
    if (!keepsZeroHighByte) instance |= 0xFF000000;
    return instance | instanceHigh << 32;
}

} // namespace wrn::hash
