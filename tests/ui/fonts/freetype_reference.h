#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace wrn::test {

// A face opened straight through FreeType, for reference figures computed beside the code under test.
class ReferenceFace {
public:
    explicit ReferenceFace(std::vector<std::uint8_t> fontBytes) : bytes(std::move(fontBytes)) {
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType");
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
            FT_Done_FreeType(library);
            throw std::runtime_error("FreeType face");
        }
    }
    ~ReferenceFace() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    FT_Face get() const { return face; }

    void setSize(long charWidth, long charHeight) { FT_Set_Char_Size(face, charWidth, charHeight, 72, 72); }

    // (Σ advances + 63) / 64 of the default loads at the size set.
    int width(std::string_view ascii) {
        long sum = 0;
        for (char c : ascii) {
            if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0) sum += face->glyph->advance.x;
        }
        return static_cast<int>((sum + 63) / 64);
    }

    // The unscaled, unhinted outline's highest or lowest point of a character.
    long outlineY(char c, bool highest) {
        EXPECT_EQ(FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        const FT_Outline& outline = face->glyph->outline;
        long best = outline.points[0].y;
        for (int i = 1; i < outline.n_points; ++i)
            best = highest ? std::max(best, outline.points[i].y) : std::min(best, outline.points[i].y);
        return best;
    }

private:
    std::vector<std::uint8_t> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

} // namespace wrn::test
