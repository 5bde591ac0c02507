#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace wrn::test {

// Little-endian fixture bytes, field by field, for records without a builder of their own.
struct ByteBuilder {
    std::vector<std::uint8_t> bytes;

    ByteBuilder& u8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    ByteBuilder& u16(std::uint16_t value) { return u8(value & 0xFF).u8(value >> 8); }
    ByteBuilder& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    ByteBuilder& raw(const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // A u32 byte length, then the bytes.
    ByteBuilder& text32(std::string_view text) {
        u32(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

} // namespace wrn::test
