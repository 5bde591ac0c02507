/*
 * Saves small surfaces with SDL_SavePNG and checks what is on disk afterwards: the pixels after a
 * good save, the older file after a refused one, and nothing at the work name, the target's name
 * plus .partial. paddedRows makes the pixels, and readFile hands the saved bytes to stbDecode or
 * to a plain comparison. The tests share one folder name and the injected failures, so the fixture
 * cleans up both between them.
 */
#include <SDL3/SDL.h>
#include <gpu_layer_test.h>

#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace hooks = wrn::sdl3::gpu_test;

using Bytes = std::vector<std::uint8_t>;

class SdlPng : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("wrn_png_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // An injected failure that no save used up would otherwise strike a later test.
        hooks::clearFailures();
        // Removing entries needs write permission on the folder that holds them, so the
        // permissions come first.
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }

    // A file that can't be opened reads as empty, so comparing with expected content fails for a
    // missing file too.
    static Bytes readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

// Three pixels per row, rows 16 bytes apart: the last four bytes of each row are padding that must not show.
Bytes paddedRows(int width, int height, int pitch) {
    // Padding keeps 0xEE, which is 238. For 3 by 2 pixels the largest pixel byte is 1 * 40 + 11 *
    // 7 + 1 = 118, so padding that leaked into a picture can't pass for a pixel.
    Bytes bytes(static_cast<std::size_t>(pitch) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; ++x) {
            bytes[static_cast<std::size_t>(y) * pitch + x] = static_cast<std::uint8_t>(y * 40 + x * 7 + 1);
        }
    }
    return bytes;
}

TEST_F(SdlPng, writesRgba32AndArgbSurfacesThatDecodeToTheirBytes) {
    constexpr int kWidth = 3;
    constexpr int kHeight = 2;
    constexpr int kPitch = 16;
    Bytes pixels = paddedRows(kWidth, kHeight, kPitch);
    // Both rounds save to the same name, so the second one also has to replace an existing file.
    for (const SDL_PixelFormat format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888}) {
        SCOPED_TRACE(format == SDL_PIXELFORMAT_RGBA32 ? "RGBA32" : "ARGB8888");
        SDL_Surface* surface = SDL_CreateSurfaceFrom(kWidth, kHeight, format, pixels.data(), kPitch);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        const fs::path file = folder / "shot.png";
        ASSERT_TRUE(SDL_SavePNG(surface, file.string().c_str())) << SDL_GetError();
        SDL_DestroySurface(surface);
        const auto decoded = wrn::test::stbDecode(readFile(file));
        ASSERT_TRUE(decoded.has_value());
        ASSERT_EQ(decoded->width, 3u);
        ASSERT_EQ(decoded->height, 2u);
        Bytes expected;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = &pixels[static_cast<std::size_t>(y) * kPitch + x * 4];
                if (format == SDL_PIXELFORMAT_RGBA32) {
                    expected.insert(expected.end(), p, p + 4);
                } else { // B, G, R, A in memory
                    // The decoded picture is R, G, B, A, so red and blue trade places: the first
                    // pixel's bytes 1, 8, 15, 22 are expected as 15, 8, 1, 22. The alpha must come
                    // through without changing the colours.
                    expected.insert(expected.end(), {p[2], p[1], p[0], p[3]});
                }
            }
        }
        EXPECT_EQ(decoded->rgba, expected);
        EXPECT_FALSE(fs::exists(folder / "shot.png.partial"));
    }
}

TEST_F(SdlPng, aRefusedSaveReturnsFalseAndLeavesTheEarlierFile) {
    Bytes pixels = paddedRows(3, 2, 12);
    const fs::path file = folder / "kept.png";
    { std::ofstream(file, std::ios::binary) << "earlier"; }
    struct Case {
        const char* name;
        SDL_PixelFormat format;
        // Empty where the format alone must get the save refused.
        std::optional<hooks::Call> inject;
    };
    const Case cases[] = {{"another format", static_cast<SDL_PixelFormat>(0x16161804u), {}},
                          {"a failing write", SDL_PIXELFORMAT_RGBA32, hooks::Call::PngWrite},
                          {"a failing sync", SDL_PIXELFORMAT_RGBA32, hooks::Call::PngSync}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        SDL_Surface* surface = SDL_CreateSurfaceFrom(3, 2, entry.format, pixels.data(), 12);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        if (entry.inject) {
            hooks::failNth(*entry.inject, 1, "disk full");
        }
        // Emptied first, so the text found after the save can't be left over from an earlier
        // round.
        SDL_SetError("");
        EXPECT_FALSE(SDL_SavePNG(surface, file.string().c_str()));
        EXPECT_NE(std::string(SDL_GetError()), "");
        EXPECT_EQ(readFile(file), Bytes({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
        EXPECT_FALSE(fs::exists(folder / "kept.png.partial"));
        SDL_DestroySurface(surface);
    }
    // A folder that can't be written to.
    const fs::path locked = folder / "locked";
    fs::create_directories(locked);
    // Read and exec without write still lets exists() look inside, but new entries are refused.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    SDL_Surface* surface = SDL_CreateSurfaceFrom(3, 2, SDL_PIXELFORMAT_RGBA32, pixels.data(), 12);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(SDL_SavePNG(surface, (locked / "shot.png").string().c_str()));
        EXPECT_FALSE(fs::exists(locked / "shot.png"));
    }
    // No folder of this name is made, and the error has to mention it.
    EXPECT_FALSE(SDL_SavePNG(surface, (folder / "missing" / "shot.png").string().c_str()));
    EXPECT_NE(std::string(SDL_GetError()).find("missing"), std::string::npos) << SDL_GetError();
    fs::permissions(locked, fs::perms::owner_all);
    SDL_DestroySurface(surface);
}

// A file or link a stopped run left at the work name is replaced, never written through.
TEST_F(SdlPng, aLinkAtTheWorkNameIsReplacedNotFollowed) {
    Bytes pixels = paddedRows(3, 2, 12);
    const fs::path outside = folder / "outside";
    { std::ofstream(outside, std::ios::binary) << "outside"; }
    const fs::path file = folder / "shot.png";
    // The link leads to a real file, so a save that wrote through it would change the text in
    // outside.
    fs::create_symlink(outside, folder / "shot.png.partial");
    SDL_Surface* surface = SDL_CreateSurfaceFrom(3, 2, SDL_PIXELFORMAT_RGBA32, pixels.data(), 12);
    ASSERT_TRUE(SDL_SavePNG(surface, file.string().c_str())) << SDL_GetError();
    SDL_DestroySurface(surface);
    EXPECT_EQ(readFile(outside), Bytes({'o', 'u', 't', 's', 'i', 'd', 'e'}));
    // Renaming the old link into place would leave a link here.
    EXPECT_FALSE(fs::is_symlink(file));
    const auto decoded = wrn::test::stbDecode(readFile(file));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3u);
    // symlink_status looks at the link itself, so a leftover link counts as existing whatever
    // became of its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "shot.png.partial")));
}

} // namespace
