#pragma once

#include "formats/binary_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// What the lossless readers of the lot's keyed records share.
namespace wrn::lotrecords {

// A record that reads but is not in the form this program writes back.
struct NotWritten {};

enum class NameHeader { Zero, None };

// Checks the all-zero name header on construction (unless the record has none); every check that fails throws
// NotWritten, every short read the byte reader's error, and `keep` turns both into an empty result.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes, NameHeader header = NameHeader::Zero);

    std::uint32_t u32() { return in_.u32(); }
    std::uint8_t u8() { return in_.u8(); }
    std::uint16_t u16() { return in_.u16(); }
    std::int16_t i16() { return in_.i16(); }
    float f32() { return in_.f32(); }
    std::span<const std::uint8_t> bytes(std::size_t n) { return in_.bytes(n); }
    std::size_t left() const { return in_.left(); }

    // A 7-bit-prefixed text, kept only with the shortest prefix for its length.
    std::string text();
    // A u32-counted text.
    std::string fullText();

    // A u32 count checked against the bytes left at `elementSize` bytes an element.
    std::size_t count(std::size_t elementSize);

    void expect(std::uint32_t word) {
        if (in_.u32() != word) throw NotWritten{};
    }
    void expectText(std::string_view expected) {
        if (text() != expected) throw NotWritten{};
    }
    bool flag();
    // The record must end here.
    void finish() const {
        if (in_.left() != 0) throw NotWritten{};
    }

private:
    BinaryReader in_;
};

template <typename Read>
auto keep(std::span<const std::uint8_t> bytes, Read read, NameHeader header = NameHeader::Zero)
    -> std::optional<decltype(read(std::declval<Reader&>()))> {
    try {
        Reader reader(bytes, header);
        auto record = read(reader);
        reader.finish();
        return record;
    } catch (const NotWritten&) {
        return std::nullopt;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// 64 zero bytes, then the record's fields are appended.
BinaryWriter startRecord();

// A u32 byte count and the bytes; throws `tooLong` past what the count can hold.
void putFullText(BinaryWriter& writer, std::string_view text, const char* tooLong = "a text is too long to write");

} // namespace wrn::lotrecords
