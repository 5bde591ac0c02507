/*
 * Checks the way from the UI's quads to the renderer's sprites, and which textures are uploaded in
 * a frame. The first tests pass one quad at a time and compare edges, texture coordinates and
 * colour. The last one passes a set of pending slots with the frame's sprites, and looks at both
 * the upload list and what is left in the set.
 */
#include "app/game/ui_sprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using wrn::render::Sprite;
using wrn::ui::Quad;

// The texture spans 0.5 on both axes, which the formulas below count on. The colour's parts all
// differ, so swapped channels would show.
Quad quadOf(float left, float top, float right, float bottom, std::uint8_t edges) {
    Quad quad;
    quad.left = left;
    quad.top = top;
    quad.right = right;
    quad.bottom = bottom;
    quad.texLeft = 0.1f;
    quad.texTop = 0.2f;
    quad.texRight = 0.6f;
    quad.texBottom = 0.7f;
    quad.texture = 3;
    quad.color = {0.25f, 0.5f, 0.75f, 1.0f};
    quad.edges = edges;
    return quad;
}

// A quad and the edges its sprite must have after scaling by the given factor.
struct SnapCase {
    std::string name;
    float scale;
    Quad quad;
    float x0, y0, x1, y1;
};

TEST(UiSpritesTest, scalesAndSnapsEdgesMovingTheTextureInProportion) {
    // An edge without its flag moves outward: 10.3 * 1.5 = 15.45 becomes 15 on the left, 20.3 *
    // 1.5 = 30.45 becomes 31 on the right. With its flag it goes to the nearest pixel, so the
    // right edge becomes 30. Halves go away from zero: -10.25 * 2 = -20.5 becomes -21. At scale 1
    // nothing is snapped. Floats as large as 1e7 have no fraction left, so those edges must come
    // out unchanged.
    const SnapCase cases[] = {
        {"widenedWithoutFlags", 1.5f, quadOf(10.3f, 4.3f, 20.3f, 8.3f, 0), 15, 6, 31, 13},
        {"leftAndRightRounded", 1.5f, quadOf(10.3f, 4.3f, 20.3f, 8.3f, Quad::kLeft | Quad::kRight), 15, 6, 30, 13},
        {"topAndBottomRounded", 1.5f, quadOf(10.3f, 4.3f, 20.3f, 8.3f, Quad::kTop | Quad::kBottom), 15, 6, 31, 12},
        {"onlyScaledAtOne", 1.0f, quadOf(10.3f, 4.3f, 20.3f, 8.3f, 0), 10.3f, 4.3f, 20.3f, 8.3f},
        {"negativeWidened", 1.5f, quadOf(-20.3f, -8.3f, -10.3f, -4.3f, 0), -31, -13, -15, -6},
        {"negativeRoundedHalfAway", 2.0f, quadOf(-10.25f, -4.75f, -2.25f, 0.75f, 15), -21, -10, -5, 2},
        {"largeEdgesAreWhole", 2.0f, quadOf(1e7f, 2e7f, 3e7f, 4e7f, 0), 2e7f, 4e7f, 6e7f, 8e7f},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sprite> sprites;
        spritesFromQuads(std::vector<Quad>{c.quad}, c.scale, sprites);
        ASSERT_EQ(sprites.size(), 1u);
        const Sprite& s = sprites[0];
        EXPECT_FLOAT_EQ(s.x0, c.x0);
        EXPECT_FLOAT_EQ(s.y0, c.y0);
        EXPECT_FLOAT_EQ(s.x1, c.x1);
        EXPECT_FLOAT_EQ(s.y1, c.y1);
        // The texture follows the snapped edges at the scaled quad's texels per pixel.
        const float uPerPixel = 0.5f / ((c.quad.right - c.quad.left) * c.scale);
        const float vPerPixel = 0.5f / ((c.quad.bottom - c.quad.top) * c.scale);
        // In the first case 15 pixels span 0.5, or 0.0333 each. The left edge moved by 15 - 15.45
        // = -0.45, so u0 goes from 0.1 to 0.085.
        EXPECT_NEAR(s.u0, 0.1f + (c.x0 - c.quad.left * c.scale) * uPerPixel, 1e-5f);
        EXPECT_NEAR(s.u1, 0.6f + (c.x1 - c.quad.right * c.scale) * uPerPixel, 1e-5f);
        EXPECT_NEAR(s.v0, 0.2f + (c.y0 - c.quad.top * c.scale) * vPerPixel, 1e-5f);
        EXPECT_NEAR(s.v1, 0.7f + (c.y1 - c.quad.bottom * c.scale) * vPerPixel, 1e-5f);
        EXPECT_EQ(s.texture, 3);
        EXPECT_EQ(s.red, 0.25f);
        EXPECT_EQ(s.green, 0.5f);
        EXPECT_EQ(s.blue, 0.75f);
        EXPECT_EQ(s.alpha, 1.0f);
    }
}

// Texels per pixel would be a division by zero here, so the coordinates must come through
// untouched, compared exactly.
TEST(UiSpritesTest, aQuadWithoutWidthKeepsItsTexture) {
    std::vector<Sprite> sprites;
    spritesFromQuads(std::vector<Quad>{quadOf(10.3f, 4.3f, 10.3f, 4.3f, 0)}, 1.5f, sprites);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].u0, 0.1f);
    EXPECT_EQ(sprites[0].u1, 0.6f);
    EXPECT_EQ(sprites[0].v0, 0.2f);
    EXPECT_EQ(sprites[0].v1, 0.7f);
}

// A square picture of four bytes per pixel; width 0 makes the empty one that stands for a slot
// with nothing to upload.
wrn::tga::Pixels pixels(std::uint32_t width) { return {width, width, std::vector<std::uint8_t>(width * width * 4, 9)}; }

Sprite usingTexture(int texture) {
    Sprite sprite;
    sprite.texture = texture;
    return sprite;
}

TEST(UiSpritesTest, uploadsUsedTexturesFirstThenSixteenMoreInOrderDroppingEmptyOnes) {
    std::vector<wrn::tga::Pixels> textures;
    for (int slot = 0; slot < 40; ++slot)
        textures.push_back(pixels(slot == 5 || slot == 30 ? 0 : 2));
    // The set is ordered, so the spare slots are taken from the lowest up.
    std::set<int> pending;
    for (int slot = 0; slot < 40; ++slot)
        pending.insert(slot);
    pending.insert(50); // past the table

    // Used textures go in the order of the sprites, not of the slots, so 20 comes before 7. The
    // second 20 adds nothing, and -1 names no slot.
    const std::vector<Sprite> sprites = {usingTexture(30), usingTexture(20), usingTexture(-1), usingTexture(20),
                                         usingTexture(7)};
    std::vector<int> uploads;
    takeUploads(pending, sprites, textures, uploads);
    // 30 is empty and only taken out; then 16 spare slots from 0 up, 5 among them taken out without an upload.
    const std::vector<int> expected = {20, 7, 0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(uploads, expected);
    EXPECT_EQ(pending.count(30), 0u);
    EXPECT_EQ(pending.count(17), 1u);
    // Of 41 pending slots, 3 are taken for the sprites (30, 20 and 7) and 16 as spares (0 to 16
    // without 7), which leaves 22. Slot 50 is among them.
    EXPECT_EQ(pending.size(), 41u - 3u - 16u);

    // The upload list still holds the 17 entries from before, so a single entry afterwards shows
    // that it was cleared.
    pending = {2};
    takeUploads(pending, {}, textures, uploads);
    EXPECT_EQ(uploads, std::vector<int>{2}) << "the list starts afresh each frame";
}

} // namespace
} // namespace app
