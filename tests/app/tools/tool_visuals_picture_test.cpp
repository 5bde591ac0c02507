/*
 * Draws the sample lot twice with one camera, before and after a tool's box and lit tiles are
 * added, and judges the change by counting pixels. The scene is uploaded first; the visuals are
 * then placed and handed on as changes, so the test covers that path as well as the drawing. The
 * colour helpers allow wide margins, since shading and blending keep the pixels from being exact.
 */
#include "../lot/lot_picture.h"

#include "app/live_lot/lot_life.h"
#include "app/lot/lot_changes.h"
#include "app/start/window_renderer.h"
#include "platform/platform_session.h"
#include "support/built_paths.h"
#include "support/live_lot_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace app {
namespace {

namespace fs = std::filesystem;

using ToolVisualsPicture = wrn::test::PlatformSession;
using lotpicture::Colour;
using lotpicture::pixelAt;

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 400;

// The chosen channel must reach 200 and the other two stay at 60 or below.
bool isPure(const Colour& c, std::size_t channel) {
    for (std::size_t k = 0; k < 3; ++k)
        if (k == channel ? c[k] < 200 : c[k] > 60) return false;
    return true;
}

bool isLit(const Colour& c) { return isPure(c, 0) || isPure(c, 1); }

bool isBlack(const Colour& c) { return c[0] < 40 && c[1] < 40 && c[2] < 40; }

// Half the colour below and half the box's yellow (0.5, 0.5, 0).
bool yellowed(const Colour& under, const Colour& over) {
    // The box's 0.5 is 128 of 255. Ground of (100, 140, 80) should come out near (114, 134, 40).
    const std::array<int, 3> mixed{(under[0] + 128) / 2, (under[1] + 128) / 2, under[2] / 2};
    for (std::size_t k = 0; k < 3; ++k)
        if (std::abs(int(over[k]) - mixed[k]) > 20) return false;
    // A colour close to (128, 128, 0) blends into itself, so an unchanged pixel would pass without
    // this.
    return over != under;
}

// The picture row with the most lit pixels, and whether they run unbroken along it.
struct LitRow {
    int lit = 0;
    bool unbroken = false;
};

LitRow mostLitRow(const wrn::tga::Pixels& picture) {
    LitRow best;
    for (unsigned y = 0; y < picture.height; ++y) {
        int lit = 0;
        int runs = 0;
        bool inRun = false;
        for (unsigned x = 0; x < picture.width; ++x) {
            const bool now = isLit(pixelAt(picture, x, y));
            lit += now;
            // Counts the starts of runs: lit, lit, dark, lit has three lit pixels in two runs, so
            // it isn't unbroken.
            runs += now && !inRun;
            inRun = now;
        }
        // Strictly more, so the first of equal rows is kept, and a picture without lit pixels
        // leaves zero and false.
        if (lit > best.lit) best = {lit, runs == 1};
    }
    return best;
}

// The sample lot's ground ring outside its walls, seen from beyond its west edge: a deck foundation's box over two
// tiles of the ring, and four lit tiles along it, two green and two red, following the drawn ground. The visuals
// reach the renderer the way a frame hands them on, after the lot's scene is shown.
TEST_F(ToolVisualsPicture, theBoxAndTheLitTilesShowOverTheSampleLotsGround) {
    wrn::test::LiveLotFixture lot;
    LotLife& life = *lot.life;
    life.toolBox = LotLife::ToolBox{.x = 10, .y = 0, .sizeX = 2, .sizeY = 1, .top = 0.77f, .placeable = true};
    const std::pair<float, std::uint8_t> tiles[] = {{4.0f, 0}, {5.0f, 0}, {6.0f, 1}, {7.0f, 1}};
    for (const auto& [x, colour] : tiles)
        life.toolTiles.push_back({.x = x, .y = 0, .onTerrain = 1, .quarters = 15, .colour = colour});
    // Without the flag the frame would leave the tiles' placeholder meshes as they are.
    life.toolTilesChanged = true;

    // Declared before the renderer, so it is destroyed after it.
    std::unique_ptr<wrn::platform::Window> window;
    wrn::platform::WindowOptions hidden;
    hidden.title = "tool visuals";
    hidden.width = 64;
    hidden.height = 40;
    hidden.hidden = true;
    const auto renderer = openRenderer(window, wrn::render::Backend::kSdlGpu, hidden, wrn::test::shaderSources(), true);
    renderer->upload(renderer->prepare(lot.scene));
    wrn::render::Camera camera;
    camera.target = life.scenePointAt(8, 0.5f, 1, lot.scene);
    // Six back and six up, so the camera looks down at 45 degrees.
    camera.eye = {camera.target[0] - 6, camera.target[1], camera.target[2] + 6};
    wrn::test::TempFolder work;
    const auto drawn = [&](const std::string& name) {
        const fs::path path = work.path() / name;
        // A lambda that returns a value can't use ASSERT, so a failed drawing is reported here and
        // the missing picture stops the test further on.
        EXPECT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, path.string()));
        return lotpicture::readDrawn(path);
    };
    const std::optional<wrn::tga::Pixels> before = drawn("before.png");
    // Drops what was listed earlier, as the upload already holds the scene in that state.
    life.changedInstances.clear();
    life.placeHandMarker(lot.scene);
    life.placeToolMarkers(lot.scene);
    life.placeToolBox(lot.scene);
    life.placeToolTiles(lot.scene);
    sendLotChanges(takeLotChanges(life), lot.scene, *renderer);
    const std::optional<wrn::tga::Pixels> after = drawn("tool_visuals.png");
    ASSERT_TRUE(before && after);
    ASSERT_EQ(after->width, kWidth);
    ASSERT_EQ(after->height, kHeight);

    int green = 0;
    int red = 0;
    int edges = 0;
    int under = 0;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            const Colour was = pixelAt(*before, x, y);
            const Colour now = pixelAt(*after, x, y);
            // Only pixels that turned green count, so anything green in the lot beforehand adds
            // nothing.
            green += isPure(now, 1) && !isPure(was, 1);
            red += isPure(now, 0) && !isPure(was, 0);
            edges += isBlack(now) && !isBlack(was);
            under += yellowed(was, now);
        }
    EXPECT_GT(green, 2000) << "the two green tiles";
    EXPECT_GT(red, 2000) << "the two red tiles";
    EXPECT_GT(edges, 100) << "the box's outlined edges";
    EXPECT_GT(under, 2000) << "the ground and the wall through the translucent box";
    const LitRow row = mostLitRow(*after);
    // More than 160 of the 640 pixels. Green and red both count as lit, so the run may pass from
    // one colour into the other without a break.
    EXPECT_GT(row.lit, int(kWidth) / 4) << "the four tiles along the ring";
    EXPECT_TRUE(row.unbroken) << "no gap between the lit tiles";
    EXPECT_EQ(mostLitRow(*before).lit, 0) << "nothing of the lot is lit green or red";

    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    // The temporary path behind c_str() lives until the end of this whole statement, by which time
    // its text has been copied.
    const fs::path kept =
        fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "tool_visuals.png";
    fs::create_directories(kept.parent_path());
    // Overwrites, since copying onto the picture of an earlier run would otherwise fail.
    fs::copy_file(work.path() / "tool_visuals.png", kept, fs::copy_options::overwrite_existing);
}

} // namespace
} // namespace app
