#pragma once

#include "scene/imposter/imposter_cache.h"

#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Cache files built field by field, and pictures to write, for the imposter cache tests.
namespace wrn::scene::cachetest {

inline constexpr ImposterCacheKey kKey{123456, -987654321012345};

// 16 bytes for each 4 x 4 block, worked out apart from the code under test.
inline std::uint32_t blockBytes(std::uint32_t width, std::uint32_t height) {
    return ((width + 3) / 4) * ((height + 3) / 4) * 16;
}

inline std::vector<std::uint8_t> filled(std::size_t count, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// A page as the baker hands it over: DXT5, one stored level, no texels.
inline Image page(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
    Image picture;
    picture.width = width;
    picture.height = height;
    picture.format = 8;
    picture.stored.push_back(filled(blockBytes(width, height), seed));
    return picture;
}

// One picture's fields as the file holds them, each free to be broken.
struct RawPicture {
    std::string name;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t format = 8;
    std::uint32_t byteCount = 16;
    std::vector<std::uint8_t> bytes = filled(16, 1);
    std::size_t nameLength = std::string::npos; // the name's own length unless set
};

inline RawPicture rawPage(std::string name, std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
    const std::uint32_t count = blockBytes(width, height);
    return {
        .name = std::move(name), .width = width, .height = height, .byteCount = count, .bytes = filled(count, seed)};
}

struct RawCache {
    std::string magic = "ZELIMPST";
    std::uint32_t version = 6;
    std::uint64_t size = kKey.size;
    std::int64_t writeTime = kKey.writeTime;
    std::vector<RawPicture> pictures;
    std::uint32_t count = 0xFFFFFFFF; // the pictures' own number unless set

    std::vector<std::uint8_t> bytes() const {
        test::ByteBuilder out;
        out.bytes.assign(magic.begin(), magic.end());
        out.u32(version);
        out.u32(static_cast<std::uint32_t>(size)).u32(static_cast<std::uint32_t>(size >> 32));
        const auto time = static_cast<std::uint64_t>(writeTime);
        out.u32(static_cast<std::uint32_t>(time)).u32(static_cast<std::uint32_t>(time >> 32));
        out.u32(count == 0xFFFFFFFF ? static_cast<std::uint32_t>(pictures.size()) : count);
        for (const RawPicture& picture : pictures) {
            out.u8(static_cast<std::uint8_t>(picture.nameLength == std::string::npos ? picture.name.size()
                                                                                     : picture.nameLength));
            out.bytes.insert(out.bytes.end(), picture.name.begin(), picture.name.end());
            out.u32(picture.width).u32(picture.height).u32(picture.format).u32(picture.byteCount);
            out.raw(picture.bytes);
        }
        return out.bytes;
    }
};

// Two pages in name order, as the writer lays them out.
inline RawCache twoPages() {
    RawCache cache;
    cache.pictures = {rawPage("terrain", 5, 5, 3), rawPage("walls_0", 8, 4, 9)};
    return cache;
}

inline std::map<std::string, Image> twoPageMap() { return {{"walls_0", page(8, 4, 9)}, {"terrain", page(5, 5, 3)}}; }

inline void expectSamePictures(const std::map<std::string, Image>& read, const std::map<std::string, Image>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (const auto& [name, picture] : written) {
        auto found = read.find(name);
        ASSERT_NE(found, read.end()) << name;
        EXPECT_EQ(found->second.width, picture.width) << name;
        EXPECT_EQ(found->second.height, picture.height) << name;
        EXPECT_EQ(found->second.format, 8) << name;
        ASSERT_EQ(found->second.stored.size(), 1u) << name;
        EXPECT_EQ(found->second.stored.front(), picture.stored.front()) << name;
        EXPECT_TRUE(found->second.pixels.empty()) << name;
        EXPECT_TRUE(found->second.mips.empty()) << name;
    }
}

} // namespace wrn::scene::cachetest
