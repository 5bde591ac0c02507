/*
 * Builds one small valid PNG, then damages copies of it by cutting them or by overwriting a chunk
 * length. Each copy goes through chunksLieInside, and two of them also through image::decode, to
 * show that both give the same verdict.
 */
#include "formats/picture/picture.h"
#include "formats/picture/png_chunks.h"

#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putBe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

// Offset of the chunk's length field, four bytes before its type: IHDR's type is at 12, so this
// gives 8. The type must occur in the file, and the first match counts.
std::size_t chunkAt(const Bytes& bytes, std::string_view type) {
    std::string text(bytes.begin(), bytes.end());
    return text.find(type) - 4;
}

TEST(PngChunks, refusesChunksThatRunPastTheEnd) {
    Bytes png = test::stbPng(test::gradient(6, 5));
    std::size_t data = chunkAt(png, "IDAT");
    // Found by fuzzing: an IDAT claiming 1 GiB made stb grow its buffer to 2 GiB before finding the end.
    Bytes longData = png;
    putBe32(longData, data, 0x40000000);
    Bytes noEnd(png.begin(), png.begin() + std::ptrdiff_t(chunkAt(png, "IEND")));
    // Length and type take 8 bytes and IHDR's data 13, so the file stops at byte 29, where the
    // checksum would start.
    Bytes noChecksum(png.begin(), png.begin() + std::ptrdiff_t(chunkAt(png, "IHDR") + 8 + 13));
    struct Case {
        const char* name;
        Bytes file;
        bool inside;
    };
    std::vector<Case> cases = {
        {"stb's file", png, true},
        {"IEND without its checksum", Bytes(png.begin(), png.end() - 4), true},
        {"an IDAT longer than the file", longData, false},
        {"cut inside the IDAT", Bytes(png.begin(), png.begin() + std::ptrdiff_t(data + 10)), false},
        {"a chunk without its checksum", noChecksum, false},
        {"no IEND", noEnd, false},
        {"the signature alone", Bytes(png.begin(), png.begin() + 8), false},
        {"cut inside the signature", Bytes(png.begin(), png.begin() + 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chunksLieInside(c.file), c.inside) << c.name;
    // The 6 x 5 picture is well under the limit of 64, so its size can't be what causes the
    // refusal.
    EXPECT_FALSE(image::decode(longData, 64));
    EXPECT_TRUE(image::decode(Bytes(png.begin(), png.end() - 4), 64));
}

} // namespace
} // namespace wrn::png
