/*
 * Turns the bytes of a minidump into plain values a test can compare. The header leads to a
 * directory of streams, and each entry's type picks how its stream is parsed; names, stacks and
 * annotation texts are then followed through offsets counted from the start of the bytes. Reads go
 * through one bounds-checked reader that throws, so a dump cut short ends in an exception and not
 * in a half-filled result.
 */
#include "support/minidump_reader.h"

#include <cstring>
#include <stdexcept>

namespace wrn::test {
namespace {

constexpr std::uint32_t kThreadList = 3;
constexpr std::uint32_t kModuleList = 4;
constexpr std::uint32_t kException = 6;
constexpr std::uint32_t kAnnotations = 0x57524E01;

// Borrows the bytes without copying them, so they must outlive the reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}
    // memcpy lets a value start at an unaligned offset. It comes out in the host's byte order: on
    // a little-endian machine the bytes 4D 44 4D 50 read as 0x504D444D.
    template <typename T> T at(std::uint64_t offset) const {
        if (offset + sizeof(T) > bytes.size()) throw std::runtime_error("minidump: a read past the end");
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    std::span<const std::uint8_t> range(std::uint64_t offset, std::uint64_t size) const {
        if (offset + size > bytes.size()) throw std::runtime_error("minidump: a range past the end");
        return bytes.subspan(offset, size);
    }
    // The prefix counts bytes, not characters: 8 gives 4 characters, starting at rva + 4. Each
    // unit is narrowed to one char, which keeps ASCII names as they are.
    std::string utf16(std::uint32_t rva) const {
        const auto size = at<std::uint32_t>(rva);
        std::string text;
        for (std::uint32_t i = 0; i < size / 2; ++i)
            text.push_back(static_cast<char>(at<std::uint16_t>(rva + 4 + i * 2)));
        return text;
    }
    std::string utf8(std::uint32_t rva) const {
        const auto size = at<std::uint32_t>(rva);
        const auto text = range(rva + 4, size);
        return {text.begin(), text.end()};
    }

private:
    std::span<const std::uint8_t> bytes;
};

} // namespace

Minidump readMinidump(std::span<const std::uint8_t> bytes) {
    const Reader in(bytes);
    if (in.at<std::uint32_t>(0) != 0x504D444D) throw std::runtime_error("minidump: no MDMP signature");
    const auto streams = in.at<std::uint32_t>(8);
    const auto directory = in.at<std::uint32_t>(12);
    Minidump dump;
    for (std::uint32_t i = 0; i < streams; ++i) {
        // Widening the index first keeps the product from wrapping at 32 bits.
        const std::uint64_t entry = directory + std::uint64_t(i) * 12;
        const auto type = in.at<std::uint32_t>(entry);
        const auto size = in.at<std::uint32_t>(entry + 4);
        const auto rva = in.at<std::uint32_t>(entry + 8);
        if (type == kException) {
            dump.exceptionThread = in.at<std::uint32_t>(rva);
            dump.signal = in.at<std::uint32_t>(rva + 8);
        } else if (type == kThreadList) {
            const auto count = in.at<std::uint32_t>(rva);
            for (std::uint32_t t = 0; t < count; ++t) {
                // Records of 48 bytes follow the 4-byte count, so thread 2 starts at rva + 100.
                const std::uint64_t thread = rva + 4 + std::uint64_t(t) * 48;
                MinidumpThread read;
                read.id = in.at<std::uint32_t>(thread);
                read.stackStart = in.at<std::uint64_t>(thread + 24);
                const auto stack = in.range(in.at<std::uint32_t>(thread + 36), in.at<std::uint32_t>(thread + 32));
                read.stack.assign(stack.begin(), stack.end());
                dump.threads.push_back(std::move(read));
            }
        } else if (type == kModuleList) {
            const auto count = in.at<std::uint32_t>(rva);
            // The name's offset sits 20 bytes into a 108-byte record: for module 1 it is read at
            // rva + 132.
            for (std::uint32_t m = 0; m < count; ++m)
                dump.modules.push_back(in.utf16(in.at<std::uint32_t>(rva + 4 + std::uint64_t(m) * 108 + 20)));
        } else if (type == kAnnotations) {
            const auto count = in.at<std::uint32_t>(rva);
            for (std::uint32_t a = 0; a < count; ++a) {
                const std::uint64_t pair = rva + 4 + std::uint64_t(a) * 8;
                // A repeated key keeps its last value.
                dump.annotations[in.utf8(in.at<std::uint32_t>(pair))] = in.utf8(in.at<std::uint32_t>(pair + 4));
            }
        } else {
            // Only here does the directory's size matter; the lists above go by their own counts.
            const auto text = in.range(rva, size);
            dump.texts[type] = std::string(text.begin(), text.end());
        }
    }
    return dump;
}

} // namespace wrn::test
