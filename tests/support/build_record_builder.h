#pragma once

#include "formats/binary_reader.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace wrn::test {

// Builds lot and neighborhood records field by field: the 64-byte prefix and class head where they have one,
// then the body.
struct BuildRecordBuilder {
    BinaryWriter out;

    // A zero prefix unless `prefixByte` marks its first byte.
    BuildRecordBuilder& prefix(std::uint8_t prefixByte = 0) {
        out.bytes.resize(out.bytes.size() + 64, 0);
        out.bytes[out.bytes.size() - 64] = prefixByte;
        return *this;
    }
    BuildRecordBuilder& head(std::uint32_t classId, std::uint32_t version, std::string_view className = {}) {
        prefix();
        u32(classId).u32(version);
        if (!className.empty()) name(className);
        return *this;
    }
    // One length byte, then the name.
    BuildRecordBuilder& name(std::string_view className) {
        out.bytes.push_back(static_cast<std::uint8_t>(className.size()));
        out.bytes.insert(out.bytes.end(), className.begin(), className.end());
        return *this;
    }
    BuildRecordBuilder& u8s(std::initializer_list<std::uint8_t> values) {
        out.bytes.insert(out.bytes.end(), values.begin(), values.end());
        return *this;
    }
    BuildRecordBuilder& u8(std::uint8_t value) {
        out.bytes.push_back(value);
        return *this;
    }
    BuildRecordBuilder& u16(std::uint16_t value) {
        out.u16(value);
        return *this;
    }
    BuildRecordBuilder& u32(std::uint32_t value) {
        out.u32(value);
        return *this;
    }
    BuildRecordBuilder& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    BuildRecordBuilder& f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }
    // A 7-bit length prefix, shortest form, then the bytes.
    BuildRecordBuilder& text(std::string_view value) {
        out.text(value);
        return *this;
    }
    // A u32 byte count, then the bytes.
    BuildRecordBuilder& countedText(std::string_view value) {
        u32(static_cast<std::uint32_t>(value.size()));
        out.bytes.insert(out.bytes.end(), value.begin(), value.end());
        return *this;
    }
    BuildRecordBuilder& zeros(std::size_t count) {
        out.bytes.resize(out.bytes.size() + count, 0);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return out.bytes; }
};

} // namespace wrn::test
