#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn {

// Most resources begin with a 64-byte file name, zero-padded: the name header.
inline constexpr std::size_t kNameHeaderSize = 64;

namespace binary_detail {
[[noreturn]] void throwEndOfData();
[[noreturn]] void throwBadCount(std::int64_t count);
[[noreturn]] void throwBadStringLength();
[[noreturn]] void throwClassNameTooLong();
} // namespace binary_detail

// A little-endian cursor that never reads past the end of its span. Every format reader goes through it, so
// a short or corrupt resource always fails with one of its three messages.
struct BinaryReader {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;

    std::size_t left() const { return data.size() - pos; }

    std::uint8_t u8() {
        need(1);
        return data[pos++];
    }

    std::uint16_t u16() {
        need(2);
        std::uint16_t value = static_cast<std::uint16_t>(data[pos] | data[pos + 1] << 8);
        pos += 2;
        return value;
    }

    std::uint32_t u32() {
        need(4);
        std::uint32_t value = std::uint32_t(data[pos]) | std::uint32_t(data[pos + 1]) << 8 |
                              std::uint32_t(data[pos + 2]) << 16 | std::uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return value;
    }

    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }

    std::span<const std::uint8_t> bytes(std::size_t n) {
        need(n);
        auto view = data.subspan(pos, n);
        pos += n;
        return view;
    }

    void skip(std::size_t n) {
        need(n);
        pos += n;
    }

    std::string text(std::size_t n) {
        auto view = bytes(n);
        return std::string(reinterpret_cast<const char*>(view.data()), view.size());
    }

    // The name header's text up to its first zero byte (all 64 bytes when there is none).
    std::string nameHeader() {
        auto field = bytes(kNameHeaderSize);
        const void* zero = std::memchr(field.data(), 0, field.size());
        std::size_t length = zero ? static_cast<const std::uint8_t*>(zero) - field.data() : field.size();
        return std::string(reinterpret_cast<const char*>(field.data()), length);
    }
    void skipNameHeader() { skip(kNameHeaderSize); }

    std::string cString() {
        const std::uint8_t* start = data.data() + pos;
        const void* zero = left() == 0 ? nullptr : std::memchr(start, 0, left());
        if (!zero) binary_detail::throwEndOfData();
        std::size_t length = static_cast<const std::uint8_t*>(zero) - start;
        std::string result(reinterpret_cast<const char*>(start), length);
        pos += length + 1;
        return result;
    }

    // The count is 7 bits a byte, least significant first, at most five bytes.
    std::string varString() {
        std::uint64_t count = 0;
        for (int index = 0;; ++index) {
            std::uint8_t byte = u8();
            count |= std::uint64_t(byte & 0x7F) << (7 * index);
            if (!(byte & 0x80)) break;
            if (index == 4) binary_detail::throwBadStringLength();
        }
        if (count > left()) binary_detail::throwEndOfData();
        return text(static_cast<std::size_t>(count));
    }

    // Callers check a stored count before reserving for it, so corrupt data can't ask for more memory than
    // the bytes left could hold.
    std::size_t checkedCount(std::int64_t count, std::size_t elementSize) const {
        std::size_t size = elementSize == 0 ? 1 : elementSize;
        if (count < 0 || static_cast<std::uint64_t>(count) > left() / size) binary_detail::throwBadCount(count);
        return static_cast<std::size_t>(count);
    }

private:
    void need(std::size_t n) const {
        if (n > left()) binary_detail::throwEndOfData();
    }
};

// A little-endian appender; format writers append raw bytes and padding to `bytes` directly.
struct BinaryWriter {
    std::vector<std::uint8_t> bytes;

    void u16(std::uint16_t value) { put<2>(value); }
    void u32(std::uint32_t value) { put<4>(value); }
    void i16(std::int16_t value) { put<2>(static_cast<std::uint16_t>(value)); }
    void i32(std::int32_t value) { put<4>(static_cast<std::uint32_t>(value)); }
    void f32(float value) { put<4>(std::bit_cast<std::uint32_t>(value)); }

    void text(std::string_view value) {
        std::uint64_t count = value.size();
        do {
            std::uint8_t group = count & 0x7F;
            count >>= 7;
            bytes.push_back(count ? group | 0x80 : group);
        } while (count);
        bytes.insert(bytes.end(), value.begin(), value.end());
    }

    // Several lot records store class names with a one-byte length; below 128 that is the same as `text`.
    void className(std::string_view value) {
        if (value.size() >= 128) binary_detail::throwClassNameTooLong();
        text(value);
    }

private:
    // One resize per value: four separate appends each check the capacity and cost several times as much.
    template <int kBytes> void put(std::uint32_t value) {
        std::size_t at = bytes.size();
        bytes.resize(at + kBytes);
        for (int i = 0; i < kBytes; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
};

} // namespace wrn
