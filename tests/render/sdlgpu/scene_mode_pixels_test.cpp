/*
 * Draws single triangles through the scene pipelines and compares the pixels and depths read back
 * with a result worked out on the CPU. A table gives the blending, colour and depth writes and
 * line drawing of each mode, and one function turns a table row into the expected texel. Pipelines
 * come in a window set and a picture set, which differ in how they blend alpha, and each set
 * repeats the modes for culled, two-sided, static and skinned drawing. The remaining tests cover
 * coplanar lines, alpha on a transparent target and writing a picture to PNG.
 */
#include "render/sdlgpu/scene_target.h"
#include "support/stb_pictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace wrn::render {
namespace {

using Pixels = test::SceneTarget;

// The factors the table uses for blending; weight gives the number each one stands for.
enum Factor { kZero, kOne, kSourceAlpha, kLessSourceAlpha };

// What each scene mode must do, written out independently of the pipeline makers.
struct Mode {
    bool blended;
    Factor colourSource, colourDestination, alphaSource, alphaDestination;
    bool writesColour;
    bool writesDepth;
    bool lines;
};

// A row's place is its mode number, and the fields follow Mode: blended, the two colour factors,
// the two alpha factors, then colour writes, depth writes and lines. Rows that don't blend still
// carry one and zero, which blended() doesn't read. The alpha factors hold for the window set; for
// the picture set the colour factors are used in their place.
constexpr Mode kModes[SdlGpuRenderer::kSceneModes] = {
    {false, kOne, kZero, kOne, kZero, true, true, false},
    {true, kSourceAlpha, kLessSourceAlpha, kOne, kLessSourceAlpha, true, false, false},
    {true, kSourceAlpha, kOne, kZero, kOne, true, false, false},
    {true, kOne, kOne, kZero, kOne, true, false, false},
    {true, kSourceAlpha, kLessSourceAlpha, kOne, kLessSourceAlpha, true, true, false},
    {false, kOne, kZero, kOne, kZero, true, false, false},
    {true, kOne, kSourceAlpha, kZero, kOne, true, false, false},
    {false, kOne, kZero, kOne, kZero, false, true, false},
    {false, kOne, kZero, kOne, kZero, true, false, true},
    {true, kSourceAlpha, kLessSourceAlpha, kOne, kLessSourceAlpha, true, true, false},
    {false, kOne, kZero, kOne, kZero, true, false, true},
};

float weight(Factor factor, float sourceAlpha) {
    switch (factor) {
    case kZero:
        return 0;
    case kOne:
        return 1;
    case kSourceAlpha:
        return sourceAlpha;
    case kLessSourceAlpha:
        return 1 - sourceAlpha;
    }
    // Not reached for the four factors, but the function has to return something after the switch.
    return 0;
}

// The texel a mode leaves over `destination` (as read back), in the window set or, with alpha factors equal to the
// colour factors, the picture set.
Pixels::Texel blended(const Mode& mode, const Pixels::Colour& source, const Pixels::Texel& destination,
                      bool pictureSet) {
    // A mode without colour writes leaves the target as it was, whatever its factors say.
    if (!mode.writesColour) return destination;
    Pixels::Texel out{};
    for (std::size_t c = 0; c < 4; ++c) {
        const float d = static_cast<float>(destination[c]) / 255.0f;
        float value = source[c];
        if (mode.blended) {
            // Alpha has its own factors in the window set alone. With source alpha 0.6 over alpha
            // 0, mode 1 gives 1 x 0.6 = 0.6 there, and 0.6 x 0.6 = 0.36 in the picture set.
            const bool alpha = c == 3 && !pictureSet;
            const Factor s = alpha ? mode.alphaSource : mode.colourSource;
            const Factor t = alpha ? mode.alphaDestination : mode.colourDestination;
            value = weight(s, source[3]) * source[c] + weight(t, source[3]) * d;
        }
        // Sums can pass one and the target can't store that, so the value is clamped before it is
        // rounded. Mode 3 in the picture set adds alpha 0.6 and 0.5, and the 1.1 ends as 255.
        out[c] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
    return out;
}

// Reports the first channel that is off by more than the tolerance. Callers allow 1, as the GPU
// may round a half the other way.
testing::AssertionResult near(const Pixels::Texel& seen, const Pixels::Texel& wanted, int tolerance) {
    for (std::size_t c = 0; c < 4; ++c) {
        if (std::abs(int(seen[c]) - int(wanted[c])) > tolerance) {
            return testing::AssertionFailure() << "channel " << c << ": " << int(seen[c]) << " for " << int(wanted[c]);
        }
    }
    return testing::AssertionSuccess();
}

// Counter-clockwise (front-facing) in clip space, and the same triangle wound the other way; at depth 0.5.
constexpr Pixels::Triangle kFront{{{-0.75f, -0.75f, 0.5f}, {0.75f, -0.75f, 0.5f}, {-0.75f, 0.75f, 0.5f}}};
// The second and third corners are exchanged, which turns the winding and leaves the covered
// pixels the same.
constexpr Pixels::Triangle kBack{{{-0.75f, -0.75f, 0.5f}, {-0.75f, 0.75f, 0.5f}, {0.75f, -0.75f, 0.5f}}};
// Covers the whole target in the same plane.
constexpr Pixels::Triangle kCovering{{{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}}};
// Its corners in pixels, row 0 at the top.
constexpr std::array<std::array<float, 2>, 3> kCorners{{{8, 56}, {56, 56}, {8, 8}}};
// The slanted edge runs from (8, 8) to (56, 56) and the triangle lies below it, where y is larger
// than x. This pixel's centre is at least 11 pixels from every edge, so lines can't reach it.
constexpr int kInsideX = 19, kInsideY = 44;   // well inside
constexpr int kOutsideX = 51, kOutsideY = 12; // well outside

constexpr Pixels::Colour kSource{0.5f, 0.3f, 0.1f, 0.6f};
constexpr Pixels::Colour kDestination{0.2f, 0.4f, 0.6f, 0.5f};
// Differs from the triangles' 0.5, so a depth write can be seen. The expected results also need
// 0.5 to pass the depth test against 0.25, which makes the larger depth the nearer one.
constexpr float kClearDepth = 0.25f;

// t is the place of the nearest point along the segment, held to 0..1 so that points beyond an end
// measure to that end. The ends must differ, or the division is by zero. From (19.5, 44.5) to the
// bottom edge t is 552 / 2304, about 0.24, and the distance 11.5.
float distanceToSegment(float x, float y, const std::array<float, 2>& a, const std::array<float, 2>& b) {
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - a[0] - t * dx, y - a[1] - t * dy);
}

float distanceToEdges(int x, int y) {
    // A pixel is measured from its centre, half a pixel in from its corner.
    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
    return std::min({distanceToSegment(cx, cy, kCorners[0], kCorners[1]),
                     distanceToSegment(cx, cy, kCorners[1], kCorners[2]),
                     distanceToSegment(cx, cy, kCorners[2], kCorners[0])});
}

// The pixels a draw changed from the cleared picture.
std::vector<std::array<int, 2>> changed(const Pixels::Picture& picture, const Pixels::Texel& cleared) {
    std::vector<std::array<int, 2>> found;
    for (int y = 0; y < int(Pixels::kSide); ++y)
        for (int x = 0; x < int(Pixels::kSide); ++x)
            if (!near(picture.at(x, y), cleared, 1)) found.push_back({x, y});
    return found;
}

class SceneModePixels : public Pixels {
protected:
    void SetUp() override {
        Pixels::SetUp();
        // Draws name their triangle by its place in this list: 0 is counter-clockwise, 1 is
        // clockwise and 2 covers the target. The winding loop below passes its counter straight on
        // as that number.
        setTriangles({kFront, kBack, kCovering});
        // Read back from a target without any draws, not computed, so it carries the GPU's own
        // rounding. Alpha 0.5 is 127.5 and may be stored as either neighbour.
        cleared = drawn(kDestination, kClearDepth, {}).at(kOutsideX, kOutsideY);
    }

    const SdlGpuRenderer::PassPipelines& set(bool pictureSet) const {
        return pictureSet ? renderer->pictureSet() : renderer->windowSet();
    }

    Texel cleared{};
};

TEST_F(SceneModePixels, everyModeBlendsCullsAndWritesDepthAsTabledInBothSetsAndBothHalves) {
    for (const bool pictureSet : {false, true}) {
        for (int skinned = 0; skinned < 2; ++skinned) {
            for (int twoSided = 0; twoSided < 2; ++twoSided) {
                for (int mode = 0; mode < SdlGpuRenderer::kSceneModes; ++mode) {
                    // Eleven modes for culled drawing are followed by eleven for two-sided, and
                    // the static 22 by the skinned 22. Mode 4, two-sided and skinned, is 4 + 11 +
                    // 22 = 37.
                    const auto index = static_cast<std::size_t>(mode + 11 * twoSided + 22 * skinned);
                    SDL_GPUGraphicsPipeline* pipeline = set(pictureSet).scene[index];
                    SCOPED_TRACE(std::string(pictureSet ? "picture" : "window") + " set, " +
                                 (skinned ? "skinned" : "static") + (twoSided ? ", two-sided" : ", culled") +
                                 ", mode " + std::to_string(mode));
                    // The picture set has no pipeline here, so there is nothing to draw with.
                    if (mode == 5 && pictureSet) {
                        EXPECT_EQ(pipeline, nullptr);
                        continue;
                    }
                    const Mode& want = kModes[mode];
                    for (int winding = 0; winding < 2; ++winding) {
                        SCOPED_TRACE(winding == 0 ? "counter-clockwise" : "clockwise");
                        const Picture seen =
                            drawn(kDestination, kClearDepth, {{pipeline, winding, kSource, skinned == 1}});
                        // Outside the triangle neither colour nor depth may change, so these
                        // compare exactly and need no tolerance.
                        EXPECT_EQ(seen.at(kOutsideX, kOutsideY), cleared);
                        EXPECT_EQ(seen.depthAt(kOutsideX, kOutsideY), kClearDepth);
                        // A clockwise triangle disappears in the culled half. Line modes are
                        // expected to draw in either winding, even there.
                        const bool culled = winding == 1 && twoSided == 0 && !want.lines;
                        if (want.lines) {
                            // With lines the middle of the triangle stays empty.
                            EXPECT_EQ(seen.at(kInsideX, kInsideY), cleared);
                            EXPECT_EQ(seen.depthAt(kInsideX, kInsideY), kClearDepth);
                            const auto touched = changed(seen, cleared);
                            // The three edges are 48, 48 and about 68 pixels long, so more than 40
                            // changed pixels can't come from a few stray ones. The distance check
                            // below then ties each of them to an edge.
                            EXPECT_GT(touched.size(), 40u);
                            for (const auto& [x, y] : touched) {
                                EXPECT_LE(distanceToEdges(x, y), 1.5f) << x << ", " << y;
                                EXPECT_TRUE(near(seen.at(x, y), blended(want, kSource, cleared, pictureSet), 1));
                            }
                            continue;
                        }
                        const Texel wanted = culled ? cleared : blended(want, kSource, cleared, pictureSet);
                        EXPECT_TRUE(near(seen.at(kInsideX, kInsideY), wanted, 1));
                        // The triangle's 0.5 is stored when it was drawn by a mode that writes
                        // depth; otherwise the cleared value stays.
                        const float depth = culled || !want.writesDepth ? kClearDepth : 0.5f;
                        EXPECT_NEAR(seen.depthAt(kInsideX, kInsideY), depth, 1e-5f);
                    }
                }
            }
        }
    }
}

TEST_F(SceneModePixels, modeFiveIsMadeOnlyForTheWindow) {
    for (int half = 0; half < 4; ++half) {
        // The four halves put mode 5 at 5, 16, 27 and 38. The mirror frame's pipelines leave the
        // same places empty.
        const auto index = static_cast<std::size_t>(5 + 11 * half);
        EXPECT_NE(renderer->windowSet().scene[index], nullptr);
        EXPECT_EQ(renderer->pictureSet().scene[index], nullptr);
        EXPECT_EQ(renderer->mirrorFrameScene()[index], nullptr);
    }
}

TEST_F(SceneModePixels, aTranslucentDrawOntoATransparentPictureLeavesAlphaSquaredWhereTheWindowKeepsIt) {
    const Colour transparent{0, 0, 0, 0};
    const Picture window = drawn(transparent, kClearDepth, {{renderer->windowSet().scene[1], 0, kSource}});
    const Picture picture = drawn(transparent, kClearDepth, {{renderer->pictureSet().scene[1], 0, kSource}});
    const auto alpha = [](float a) { return static_cast<std::uint8_t>(std::lround(a * 255.0f)); };
    // Colour is the source times its alpha: 0.5, 0.3 and 0.1 by 0.6 give 0.3, 0.18 and 0.06 in
    // both sets. The destination adds nothing, as it is zero, so the sets differ in alpha alone.
    EXPECT_TRUE(near(window.at(kInsideX, kInsideY), {alpha(0.3f), alpha(0.18f), alpha(0.06f), alpha(0.6f)}, 1));
    EXPECT_TRUE(near(picture.at(kInsideX, kInsideY), {alpha(0.3f), alpha(0.18f), alpha(0.06f), alpha(0.36f)}, 1));
}

TEST_F(SceneModePixels, aCoplanarLineShowsOverAFilledTriangleWithModeEightAndHidesWithModeTen) {
    constexpr Colour kRed{1, 0, 0, 1};
    constexpr Colour kGreen{0, 1, 0, 1};
    constexpr Texel kRedTexel{255, 0, 0, 255};
    for (const bool pictureSet : {false, true}) {
        SCOPED_TRACE(pictureSet ? "picture set" : "window set");
        const auto& scene = set(pictureSet).scene;
        // The filled triangle covers the target, so every pixel of the line lies over its depth.
        const Picture shown = drawn(kDestination, kClearDepth, {{scene[0], 2, kGreen}, {scene[8], 0, kRed}});
        // Fill and line lie at the same depth of 0.5 and the fill is drawn first in both pictures,
        // so the mode of the line alone decides whether it shows.
        const Picture hidden = drawn(kDestination, kClearDepth, {{scene[0], 2, kGreen}, {scene[10], 0, kRed}});
        int shownRed = 0, hiddenRed = 0;
        for (int y = 0; y < int(kSide); ++y) {
            for (int x = 0; x < int(kSide); ++x) {
                // The comparison adds 1 for each pixel that is exactly red. No tolerance is
                // needed, as these modes don't blend and the colours are full or empty channels.
                shownRed += shown.at(x, y) == kRedTexel;
                hiddenRed += hidden.at(x, y) == kRedTexel;
            }
        }
        EXPECT_GT(shownRed, 40);
        EXPECT_EQ(hiddenRed, 0);
        // Inside the outline the fill still shows, so the red pixels are lines and not a filled
        // triangle.
        EXPECT_EQ(shown.at(kInsideX, kInsideY), (Texel{0, 255, 0, 255}));
    }
}

TEST_F(SceneModePixels, aDrawnModeWrittenAsPngReadsBackAsItsPixels) {
    const auto& scene = renderer->windowSet().scene;
    // The background keeps its alpha of 0.5, so the file has to carry partly transparent pixels as
    // well as opaque ones.
    Picture picture =
        drawn(kDestination, kClearDepth, {{scene[0], 0, {0.1f, 0.5f, 0.9f, 1}}, {scene[8], 0, {1, 0.8f, 0, 1}}});
    // The surface uses the picture's memory without copying it, so the picture has to outlive it.
    // A row is kSide pixels of 4 bytes.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(int(kSide), int(kSide), SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), int(kSide * 4));
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    const std::filesystem::path path = copy / "mode.png";
    EXPECT_TRUE(SDL_SavePNG(surface, path.string().c_str())) << SDL_GetError();
    SDL_DestroySurface(surface);
    // Binary mode and stream buffer iterators give the bytes unchanged; formatted reading would
    // skip those that look like white space.
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A decoder other than SDL's reads the file, so a mistake shared by SDL's writer and reader
    // can't go unseen. PNG loses nothing, and the pixels must match exactly.
    const auto decoded = test::stbDecode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, kSide);
    EXPECT_EQ(decoded->height, kSide);
    EXPECT_EQ(decoded->rgba, picture.rgba);
}

} // namespace
} // namespace wrn::render
