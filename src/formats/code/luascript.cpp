/*
 * Splits a script resource into its name and Lua chunk, and rewrites a chunk so that its string
 * lengths take 8 bytes. `parse` checks the signature only; `nativeChunk` also checks the layout
 * bytes, copies the header and runs a `Converter` over the rest. The converter walks the function
 * tree with one reader and appends to one output, so its reads must follow the chunk's field order
 * exactly.
 */
#include "formats/code/luascript.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace wrn::luascript {
namespace {

constexpr std::array<std::uint8_t, 4> kSignature{0x1B, 'L', 'u', 'a'};
constexpr std::size_t kHeaderSize = 22;
constexpr std::size_t kWidthByte = 7;
// Bounds the recursion in `function`, so a corrupt chunk can't exhaust the stack.
constexpr int kMaxDepth = 200;
// Keeps a count times 4 within 64 MiB, which can't overflow even a 32-bit size_t.
constexpr std::uint32_t kMaxCount = 0x1000000;

// The header bytes 4 to 13 the runtime needs, with the string-length width (byte 7) checked on its own.
constexpr std::array<std::uint8_t, 10> kLayout{0x50, 1, 4, 0, 4, 6, 8, 9, 9, 8};

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

bool hasSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

// Copies one function and its nested functions, widening each string length to 8 bytes.
class Converter {
public:
    // Starts reading after the header, which the caller has already put in `out`.
    Converter(std::span<const std::uint8_t> chunk, std::size_t width, std::vector<std::uint8_t>& out)
        : reader{chunk, kHeaderSize}, width(width), out(out) {}

    // Nothing in the chunk gives a function's size, so each part has to be walked to find the
    // next. Each `count()` also writes the count it returns, which puts it ahead of its elements
    // in the output.
    void function(int depth) {
        if (depth > kMaxDepth) fail("luascript: functions nested too deeply");
        string();                       // source name
        copy(8);                        // line defined, upvalue and parameter counts, vararg flag, stack size
        copy(std::size_t(count()) * 4); // line info
        for (std::uint32_t n = count(); n > 0; --n) {
            string(); // local variable name
            copy(8);  // its start and end position
        }
        for (std::uint32_t n = count(); n > 0; --n)
            string(); // upvalue name
        for (std::uint32_t n = count(); n > 0; --n)
            constant();
        for (std::uint32_t n = count(); n > 0; --n)
            function(depth + 1);
        copy(std::size_t(count()) * 4); // code
    }

    const BinaryReader& input() const { return reader; }

private:
    void copy(std::size_t n) {
        auto bytes = reader.bytes(n);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }

    std::uint32_t count() {
        std::uint32_t value = reader.u32();
        if (value > kMaxCount) fail("luascript: count too large");
        appendWord(value);
        return value;
    }

    // Reads a length of either width and writes 8 bytes: a 4-byte length of 5 becomes 05 followed
    // by seven zeros, then the 5 characters. The check against the bytes left also makes the later
    // cast to size_t lossless.
    void string() {
        std::uint64_t length = reader.u32();
        if (width == 8) length |= std::uint64_t(reader.u32()) << 32;
        if (length > reader.left()) fail("luascript: string longer than the chunk");
        appendWord(static_cast<std::uint32_t>(length));
        appendWord(static_cast<std::uint32_t>(length >> 32));
        copy(static_cast<std::size_t>(length));
    }

    void constant() {
        std::uint8_t type = reader.u8();
        out.push_back(type);
        switch (type) {
        case 0:
            break; // nil
        case 3:
            copy(8);
            break; // number
        case 4:
            string();
            break; // string
        default:
            // The size of an unknown constant isn't known either, so the walk can't go on past it.
            fail("luascript: unknown constant type");
        }
    }

    void appendWord(std::uint32_t value) {
        const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                                static_cast<std::uint8_t>(value >> 16),
                                                static_cast<std::uint8_t>(value >> 24)};
        out.insert(out.end(), bytes.begin(), bytes.end());
    }

    BinaryReader reader;
    std::size_t width;
    std::vector<std::uint8_t>& out;
};

} // namespace

Script parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Script script;
    script.header = reader.u32();
    script.name = reader.text(reader.u32());
    // The chunk has no stored length; it runs to the end of the resource.
    auto chunk = bytes.subspan(reader.pos);
    if (!hasSignature(chunk)) fail("luascript: not a compiled Lua chunk");
    script.chunk.assign(chunk.begin(), chunk.end());
    return script;
}

std::vector<std::uint8_t> nativeChunk(std::span<const std::uint8_t> chunk) {
    std::vector<std::uint8_t> out;
    nativeChunk(chunk, out);
    return out;
}

// `chunk` must not view `out`, which is overwritten while the chunk is still being read. After a
// throw, `out` may hold part of a conversion.
void nativeChunk(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out) {
    if (chunk.size() < kHeaderSize || !hasSignature(chunk)) fail("luascript: not a compiled Lua chunk");
    // Byte 5 is compared with kLayout[1], and so on. The entry for byte 7 is just a placeholder.
    for (std::size_t at = 4; at < 14; ++at)
        if (at != kWidthByte && chunk[at] != kLayout[at - 4]) fail("luascript: unsupported chunk layout");
    std::uint8_t width = chunk[kWidthByte];
    if (width != 4 && width != 8) fail("luascript: unsupported size_t");

    // A guess at the growth, 4 bytes per string when lengths are 4 bytes wide; a low guess only
    // costs a reallocation.
    out.reserve(chunk.size() + chunk.size() / 4);
    out.assign(chunk.begin(), chunk.begin() + kHeaderSize);
    // The header has to declare the width that the converter writes.
    out[kWidthByte] = 8;
    Converter converter(chunk, width, out);
    converter.function(0);
    if (converter.input().left() != 0) fail("luascript: bytes after the chunk");
}

} // namespace wrn::luascript
