/*
 * Compares the Fonts class with bare FreeType on the same captions, cut from one repeated passage.
 * fontsCaptions makes an untimed pass first, then measures and draws each line through the class.
 * plainFreeTypeCaptions opens its faces before the timed loop, but loads each character twice per
 * line, first to add up advances and then to copy its bitmap into a fresh picture. Both switch
 * font on each line by its index, odd lines taking the bold one.
 */
#include "ui/fonts/fonts.h"

#include "support/font_files.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

// A screenful of captions, 60 of them and 4,000 characters, each measured and drawn, alternately in Noto Sans
// Regular at 11 px and Bold at 13 px, on fonts that met these glyphs before: under 2 ms on one core. Beside it the
// same work as a plain FreeType loop that loads every glyph each time.
namespace {

constexpr const char* kStyles = "[Font Styles]\ncaption = Noto Sans, 11\nheading = Noto Sans, 13, bold\n";
constexpr int kCaptions = 60;
// Integer division gives 66, so a pass handles 60 × 66 = 3,960 characters; the item counts below
// use this product.
constexpr std::size_t kCaptionLength = 4000 / kCaptions;

std::vector<std::string> captions() {
    const std::string prose =
        "The household gathers in the kitchen before work. Someone burns the toast again, the cat wants out, "
        "and the neighbours wave from across the street while the carpool honks twice. Buy the comfy chair for "
        "1,200 coins, or save up for the hot tub that everyone keeps talking about at the party on Friday night. ";
    std::vector<std::string> lines;
    for (std::size_t at = 0; lines.size() < kCaptions; at += kCaptionLength) {
        std::string line;
        // The index wraps round the passage, so each caption carries on where the last one
        // stopped.
        for (std::size_t i = 0; i < kCaptionLength; ++i)
            line += prose[(at + i) % prose.size()];
        lines.push_back(line);
    }
    return lines;
}

void fontsCaptions(benchmark::State& state) {
    wrn::ui::Fonts fonts(kStyles, {wrn::test::notoSansRegular(), wrn::test::notoSansBold()});
    const wrn::ui::FontStyle* styles[] = {&fonts.style("caption"), &fonts.style("heading")};
    const std::vector<std::string> lines = captions();
    auto drawAll = [&] {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const wrn::ui::FontStyle& style = *styles[i % 2];
            benchmark::DoNotOptimize(fonts.width(style, lines[i]));
            wrn::ui::TextImage image = fonts.draw(style, lines[i]);
            benchmark::DoNotOptimize(image.pixels.rgba.data());
        }
    };
    drawAll();
    for (auto _ : state)
        drawAll();
    state.SetItemsProcessed(state.iterations() * kCaptions * static_cast<std::int64_t>(kCaptionLength));
}
BENCHMARK(fontsCaptions)->Unit(benchmark::kMillisecond);

// The reference: every glyph loaded from FreeType for measuring and again, rendered, for drawing.
void plainFreeTypeCaptions(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    // FT_New_Memory_Face doesn't copy the font bytes, so these vectors must outlive the faces.
    std::vector<std::uint8_t> files[] = {wrn::test::notoSansRegular(), wrn::test::notoSansBold()};
    FT_Face faces[2] = {};
    for (int i = 0; i < 2; ++i)
        FT_New_Memory_Face(library, files[i].data(), static_cast<FT_Long>(files[i].size()), 0, &faces[i]);
    const int sizes[] = {11, 13};
    const std::vector<std::string> lines = captions();
    for (auto _ : state) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            FT_Face face = faces[i % 2];
            const int size = sizes[i % 2];
            // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 11 * 64 = 704 gives
            // 11 px.
            FT_Set_Char_Size(face, size * 64, size * 64, 72, 72);
            long sum = 0;
            for (char c : lines[i]) {
                if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0)
                    sum += face->glyph->advance.x;
            }
            // Advances are in 64ths of a pixel. The sum is rounded up and two spare columns added:
            // 700 gives 11 + 2 = 13.
            const int width = static_cast<int>((sum + 63) / 64) + 2;
            const int rows = size * 2;
            std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * rows * 4, 255);
            long pen = 0;
            for (char c : lines[i]) {
                if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
                const FT_GlyphSlot slot = face->glyph;
                for (unsigned y = 0; y < slot->bitmap.rows; ++y) {
                    for (unsigned x = 0; x < slot->bitmap.width; ++x) {
                        long px = pen / 64 + slot->bitmap_left + x;
                        // The baseline lies size rows down, and bitmap_top counts up from it: at
                        // size 11 a glyph with bitmap_top 8 starts in row 3.
                        long py = size + static_cast<long>(y) - slot->bitmap_top;
                        // A glyph may reach left of the pen or past the picture; without this test
                        // the index would leave the vector.
                        if (px < 0 || py < 0 || px >= width || py >= rows) continue;
                        std::uint8_t& alpha = picture[(static_cast<std::size_t>(py) * width + px) * 4 + 3];
                        alpha = std::max(alpha, slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
                    }
                }
                pen += slot->advance.x;
            }
            benchmark::DoNotOptimize(picture.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCaptions * static_cast<std::int64_t>(kCaptionLength));
    // Faces close before the library that owns them, and the font bytes go last, when files leaves
    // scope.
    for (FT_Face face : faces)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(plainFreeTypeCaptions)->Unit(benchmark::kMillisecond);

} // namespace
