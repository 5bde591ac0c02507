/*
 * Checks that bytes sent to textures and buffers come back unchanged and that the bytes around the
 * written region stay as they were. Each test fills the whole resource or a neighbouring part with
 * one pattern, writes a second pattern into a region, builds the expected bytes on the CPU and
 * compares them with a download. Patterns are made from seeds, and using a new seed for each
 * upload makes a write to the wrong place visible. Float patterns are adjusted so that exact
 * comparison stays meaningful.
 */
#include "compat/sdl3_gpu_support.h"
#include "formats/picture/dxt.h"

#include <bit>
#include <string>

namespace {

using namespace wrn::test::gpu;

// Chooses how test data is made. Blocks differs from Bytes only in how the size is counted; Dxt5
// data comes out of the compressor.
enum class Texels { Bytes, Floats, Halves, Blocks, Dxt5 };

struct RoundTripFormat {
    const char* name;
    SDL_GPUTextureFormat format;
    std::uint32_t bytesPerTexel; // per 4 x 4 block for block formats
    Texels texels;
};

constexpr RoundTripFormat kRoundTripFormats[] = {
    {"RGBA8", SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 4, Texels::Bytes},
    {"BGRA8", SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM, 4, Texels::Bytes},
    {"R8", SDL_GPU_TEXTUREFORMAT_R8_UNORM, 1, Texels::Bytes},
    {"R32F", SDL_GPU_TEXTUREFORMAT_R32_FLOAT, 4, Texels::Floats},
    {"RGBA16F", SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, 8, Texels::Halves},
    {"RGB10A2", SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM, 4, Texels::Bytes},
    {"RGBA32F", SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, 16, Texels::Floats},
    {"BC1", SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM, 8, Texels::Blocks},
    {"BC2", SDL_GPU_TEXTUREFORMAT_BC2_RGBA_UNORM, 16, Texels::Blocks},
    {"BC3", SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM, 16, Texels::Dxt5},
};

// Finite floats and halves of every sign and many exponents, so that no NaN can be changed on the way.
Bytes floatBytes(std::size_t size, std::uint32_t seed) {
    // Example: the NaN 0xFFC00000 gives 511 when shifted by 23, and 511 % 56 = 7, so its exponent
    // becomes 107 and the result is 0xB5C00000.
    Bytes bytes = patternBytes(size, seed);
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &bytes[i], 4);
        // Sign and mantissa stay, and the exponent is moved into 100 to 155. It is never 0, which
        // would allow denormals, nor 255, which marks infinities and NaNs.
        bits = (bits & 0x807FFFFFu) | ((100u + (bits >> 23) % 56u) << 23);
        std::memcpy(&bytes[i], &bits, 4);
    }
    return bytes;
}

// The same idea for 16-bit floats: the NaN 0x7E00 gives 31 when shifted by 10, and 31 % 30 = 1, so
// the exponent becomes 2 and the result is 0x0A00.
Bytes halfBytes(std::size_t size, std::uint32_t seed) {
    Bytes bytes = patternBytes(size, seed);
    for (std::size_t i = 0; i + 2 <= size; i += 2) {
        std::uint16_t bits = 0;
        std::memcpy(&bits, &bytes[i], 2);
        // The 5-bit exponent ends up in 1 to 30, which leaves out 0 (denormals) and 31 (infinities
        // and NaNs).
        bits = static_cast<std::uint16_t>((bits & 0x83FFu) | ((1u + (bits >> 10) % 30u) << 10));
        std::memcpy(&bytes[i], &bits, 2);
    }
    return bytes;
}

Bytes texelsFor(const RoundTripFormat& format, std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
    const bool blocks = format.texels == Texels::Blocks || format.texels == Texels::Dxt5;
    // Block sizes round up to whole 4 x 4 blocks: a 4 x 4 BC1 level is one block of 8 bytes, and
    // an 8 x 8 one is four blocks, 32 bytes.
    const std::size_t size = blocks ? std::size_t{(w + 3) / 4} * ((h + 3) / 4) * format.bytesPerTexel
                                    : std::size_t{w} * h * format.bytesPerTexel;
    switch (format.texels) {
    case Texels::Floats:
        return floatBytes(size, seed);
    case Texels::Halves:
        return halfBytes(size, seed);
    case Texels::Dxt5:
        // The compressor takes 4 bytes per pixel, so its input is sized by w * h * 4 and not by
        // the block size worked out above.
        return wrn::dxt::compressDxt5(patternBytes(std::size_t{w} * h * 4, seed), w, h);
    default:
        return patternBytes(size, seed);
    }
}

// Says where in a texture the test writes. The side is that of level 0; the side of the chosen
// level is worked out from it.
struct Placement {
    const char* name;
    SDL_GPUTextureType type;
    std::uint32_t side;
    std::uint32_t layers;
    std::uint32_t levels;
    std::uint32_t level;
    std::uint32_t layer;
};

constexpr Placement kPlacements[] = {
    {"level 3 of a 2-D texture", SDL_GPU_TEXTURETYPE_2D, 32, 1, 6, 3, 0},
    {"layer 2 of an array", SDL_GPU_TEXTURETYPE_2D_ARRAY, 8, 3, 1, 0, 2},
    {"face 4 of a cube", SDL_GPU_TEXTURETYPE_CUBE, 8, 6, 1, 0, 4},
};

// Runs every format through every placement. The neighbour is uploaded first and read again last,
// so an upload that spills over or lands in the wrong level or layer shows up there.
TEST_F(GpuTest, everyFormatComesBackExactlyFromLevelsLayersAndFaces) {
    std::uint32_t seed = 1;
    for (const RoundTripFormat& format : kRoundTripFormats) {
        for (const Placement& place : kPlacements) {
            SCOPED_TRACE(std::string(format.name) + ", " + place.name);
            SDL_GPUTexture* texture =
                makeTexture(place.type, format.format, place.side, place.side, place.layers, place.levels);
            // Each level halves the side, never below 1: level 3 of a 32 texel texture is 32 >> 3
            // = 4 texels wide, a single block for block formats.
            const std::uint32_t side = std::max(place.side >> place.level, 1u);
            // Its neighbours first, so that the upload is seen to touch its own level or layer only.
            const std::uint32_t neighbour = place.level > 0 ? place.level - 1 : place.level;
            // The neighbour is the level above, or the previous layer when the placement is at
            // level 0. Such a placement needs a layer of at least 1, as 0 - 1 would wrap around.
            const std::uint32_t neighbourLayer = place.level > 0 ? place.layer : place.layer - 1;
            const std::uint32_t neighbourSide = std::max(place.side >> neighbour, 1u);
            const Bytes around = texelsFor(format, neighbourSide, neighbourSide, seed++);
            upload(texture, around, neighbourSide, neighbourSide, neighbour, neighbourLayer);
            const Bytes texels = texelsFor(format, side, side, seed++);
            upload(texture, texels, side, side, place.level, place.layer);
            EXPECT_EQ(download(texture, side, side, texels.size(), place.level, place.layer), texels);
            EXPECT_EQ(download(texture, neighbourSide, neighbourSide, around.size(), neighbour, neighbourLayer),
                      around);
            SDL_ReleaseGPUTexture(device, texture);
        }
    }
}

// Region bytes laid out as a transfer buffer holds them: `rowTexels` apart, from `offset`.
Bytes laidOut(const Bytes& packed, std::uint32_t w, std::uint32_t h, std::uint32_t rowTexels, std::uint32_t offset,
              std::uint32_t texelBytes) {
    // The last row has no padding after it. For 3 x 7 texels of 16 bytes in rows of 9 from offset
    // 512, that is 512 + (9 * 6 + 3) * 16 = 1424 bytes. The height must be at least 1, because h -
    // 1 is unsigned. Gaps hold 0xA5.
    Bytes bytes(offset + (std::size_t{rowTexels} * (h - 1) + w) * texelBytes, 0xA5);
    for (std::uint32_t row = 0; row < h; ++row) {
        std::memcpy(&bytes[offset + std::size_t{row} * rowTexels * texelBytes],
                    &packed[std::size_t{row} * w * texelBytes], std::size_t{w} * texelBytes);
    }
    return bytes;
}

// Writes 3 x 7 texel regions with different row lengths and offsets and compares the whole
// texture, then reads each region back in the same layout.
TEST_F(GpuTest, regionsOfAWideFloatTextureKeepTheBytesAroundThem) {
    constexpr std::uint32_t kWidth = 5;
    constexpr std::uint32_t kHeight = 1024;
    constexpr std::uint32_t kTexel = 16;
    struct Region {
        std::uint32_t x;
        std::uint32_t y;
        std::uint32_t rowTexels; // 0: packed
        std::uint32_t offset;
    };
    // At x = 2 the region ends exactly at the right edge, 2 + 3 = 5. Row lengths cover packed, the
    // texture's own width, one less than that and more than it.
    const Region regions[] = {{0, 0, 0, 0}, {2, 3, 0, 0}, {0, 0, 5, 512}, {2, 3, 9, 512}, {2, 3, 0, 512}, {0, 0, 4, 0}};
    std::uint32_t seed = 100;
    for (const Region& region : regions) {
        SCOPED_TRACE("region at " + std::to_string(region.x) + ", " + std::to_string(region.y) + ", rows of " +
                     std::to_string(region.rowTexels) + ", offset " + std::to_string(region.offset));
        SDL_GPUTexture* texture =
            makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT, kWidth, kHeight);
        const Bytes background = floatBytes(std::size_t{kWidth} * kHeight * kTexel, seed++);
        upload(texture, background, kWidth, kHeight);
        const Bytes packed = floatBytes(3 * 7 * kTexel, seed++);
        const std::uint32_t rowTexels = region.rowTexels == 0 ? 3 : region.rowTexels;
        const Bytes source = laidOut(packed, 3, 7, rowTexels, region.offset, kTexel);
        // The helper gets the data without its leading offset bytes, and the offset as a separate
        // argument.
        upload(texture, Bytes(source.begin() + region.offset, source.end()), 3, 7, 0, 0, region.x, region.y,
               region.rowTexels, region.offset);
        Bytes expected = background;
        for (std::uint32_t row = 0; row < 7; ++row) {
            // For the region at (2, 3), row 0 starts at (3 * 5 + 2) * 16 = byte 272 of the
            // texture.
            std::memcpy(&expected[((region.y + row) * kWidth + region.x) * kTexel], &packed[row * 3 * kTexel],
                        3 * kTexel);
        }
        EXPECT_EQ(download(texture, kWidth, kHeight, expected.size()), expected);
        // The region read back into the same layout.
        const Bytes read = download(texture, 3, 7, source.size() - region.offset, 0, 0, region.x, region.y,
                                    region.rowTexels, region.offset);
        for (std::uint32_t row = 0; row < 7; ++row) {
            // Only the 3 texels of each row are compared; the gaps between rows are not part of
            // the region. With rows of 9, row 1 starts at 9 * 16 = 144.
            const auto start = read.begin() + std::ptrdiff_t{row} * rowTexels * kTexel;
            EXPECT_EQ(Bytes(start, start + 3 * kTexel),
                      Bytes(packed.begin() + row * 3 * kTexel, packed.begin() + (row + 1) * 3 * kTexel))
                << "row " << row;
        }
        SDL_ReleaseGPUTexture(device, texture);
    }
}

// For block formats the region, position and row length are given in texels, but the data moves in
// whole blocks of 8 bytes.
TEST_F(GpuTest, blockRegionsWithWiderRowsComeBackAsBlocks) {
    SDL_GPUTexture* texture = makeTexture(SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREFORMAT_BC1_RGBA_UNORM, 16, 16);
    const Bytes background = patternBytes(4 * 4 * 8, 7);
    upload(texture, background, 16, 16);
    // Two blocks across, three down, at block (1, 1), from rows three blocks long.
    const Bytes packed = patternBytes(2 * 3 * 8, 8);
    Bytes source(3 * 3 * 8, 0);
    for (int row = 0; row < 3; ++row) {
        // A source row is three blocks, 24 bytes, of which the first two carry data. The third
        // stays zero and must not reach the texture.
        std::memcpy(&source[row * 24], &packed[row * 16], 16);
    }
    // 8 x 12 texels are two by three blocks, placed at texel (4, 4), with rows of 12 texels, which
    // is three blocks.
    upload(texture, source, 8, 12, 0, 0, 4, 4, 12);
    Bytes expected = background;
    for (int row = 0; row < 3; ++row) {
        // The texture is four blocks wide, so the first written block is (1 * 4 + 1) * 8 = byte
        // 40.
        std::memcpy(&expected[((1 + row) * 4 + 1) * 8], &packed[row * 16], 16);
    }
    EXPECT_EQ(download(texture, 16, 16, expected.size()), expected);
    SDL_ReleaseGPUTexture(device, texture);
}

// Source, destination and read-back each use a different offset (12, 100 and 44), so mixing any
// two of them up changes the result.
TEST_F(GpuTest, bufferUploadsAtOffsetsKeepTheBytesAround) {
    const SDL_GPUBufferCreateInfo info{SDL_GPU_BUFFERUSAGE_VERTEX | SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, 256, 0};
    SDL_GPUBuffer* buffer = SDL_CreateGPUBuffer(device, &info);
    ASSERT_NE(buffer, nullptr) << SDL_GetError();
    const Bytes background = patternBytes(256, 1);
    const Bytes piece = patternBytes(40, 2);
    SDL_GPUTransferBuffer* whole = filledTransfer(background);
    SDL_GPUTransferBuffer* part = filledTransfer(piece, 12);
    // 44 bytes of offset plus the 256 bytes of the buffer fill it exactly.
    SDL_GPUTransferBuffer* target = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, 300);
    // The order inside the pass matters: the whole buffer is filled, then part of it overwritten,
    // and only then is it read.
    copyPass([&](SDL_GPUCopyPass* pass) {
        const SDL_GPUTransferBufferLocation from{whole, 0};
        const SDL_GPUBufferRegion to{buffer, 0, 256};
        SDL_UploadToGPUBuffer(pass, &from, &to, false);
        const SDL_GPUTransferBufferLocation fromPart{part, 12};
        const SDL_GPUBufferRegion toPart{buffer, 100, 40};
        // Cycling is off, since it could give the buffer fresh storage and lose the background
        // written just before.
        SDL_UploadToGPUBuffer(pass, &fromPart, &toPart, false);
        const SDL_GPUBufferRegion read{buffer, 0, 256};
        const SDL_GPUTransferBufferLocation into{target, 44};
        SDL_DownloadFromGPUBuffer(pass, &read, &into);
    });
    Bytes expected = background;
    std::copy(piece.begin(), piece.end(), expected.begin() + 100);
    EXPECT_EQ(readTransfer(target, 44, 256), expected);
    EXPECT_EQ(hooks::describe(buffer).info.size, 256u);
    SDL_ReleaseGPUTransferBuffer(device, whole);
    SDL_ReleaseGPUTransferBuffer(device, part);
    SDL_ReleaseGPUTransferBuffer(device, target);
    SDL_ReleaseGPUBuffer(device, buffer);
}

} // namespace
