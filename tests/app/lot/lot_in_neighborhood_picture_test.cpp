#include "app/lot/lot_in_neighborhood.h"

#include "lot_picture.h"

#include "app/camera/orbit.h"
#include "app/lot_light/light_lot.h"
#include "app/lot_light/saved_lighting_state.h"
#include "app/neighborhood/neighborhood_build.h"
#include "app/start/window_renderer.h"
#include "content/lot/lot_reader.h"
#include "platform/platform_session.h"
#include "scene/lot/lot_scene.h"
#include "scene/skirt/lot_skirt.h"
#include "support/built_paths.h"
#include "support/sample_lot_scene.h"
#include "support/scene_check.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

using LotInNeighborhoodPicture = wrn::test::PlatformSession;

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 480;
constexpr int kCorner = 32;

// The sample lot, lit for its saved hour with the ground light map its skirt is pointed at, its skirt and the
// sample neighborhood, merged as a played lot is.
struct PlayedSample {
    wrn::test::DrawnSample drawn{};
    wrn::scene::Assets assets{drawn.sample.install()};
    wrn::scene::LotFootprint footprint{};
    wrn::scene::Scene scene{};

    PlayedSample() {
        const wrn::test::SampleInstall& sample = drawn.sample;
        wrn::scene::SceneBuilder hood{.assets = assets};
        wrn::content::EffectsFiles effects(sample.install());
        const wrn::scene::NeighborhoodSceneStats stats =
            buildNeighborhood(hood, sample.install(), sample.neighborhoodFolder(), effects, 1, nullptr, {});
        for (const wrn::scene::LotFootprint& each : stats.lotFootprints)
            if (each.lotId == wrn::test::sample::kLotNumber) footprint = each;
        const wrn::content::Lot lot = wrn::content::loadLot(sample.lotPackage());
        wrn::scene::SceneBuilder built{.assets = assets};
        wrn::scene::addLot(built, lot, sample.lotPackage(), false);
        lightLot(assets, built.scene, lot, sample.lotPackage(), savedLightingState(assets.lighting, lot), true);
        const int margin = lotSkirtMargin(sample.install());
        const wrn::scene::PaintedTerrain& terrain = *hood.scene.paintedTerrain;
        wrn::scene::SceneBuilder skirt{.assets = assets};
        wrn::scene::addLotSkirt(skirt, terrain, footprint, margin, stats.terrainType, {}, nullptr, 0, std::nullopt,
                                wrn::scene::lotGroundLook(lot));
        const wrn::scene::SkirtArea area = wrn::scene::lotSkirtArea(terrain, footprint, margin);
        scene = lotInNeighborhood(hood.scene, std::move(built.scene), std::move(skirt.scene), footprint, area, nullptr,
                                  nullptr, nullptr);
    }
};

using lotpicture::Colour;
using lotpicture::pixelAt;

bool alike(const Colour& a, const Colour& b) {
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 2) return false;
    return true;
}

// Pixels of the corner square from (x0, y0) that are the colour.
int inCorner(const wrn::tga::Pixels& picture, unsigned x0, unsigned y0, const Colour& colour) {
    int found = 0;
    for (unsigned y = y0; y < y0 + kCorner; ++y)
        for (unsigned x = x0; x < x0 + kCorner; ++x)
            found += alike(pixelAt(picture, x, y), colour);
    return found;
}

TEST_F(LotInNeighborhoodPicture, TheSampleLotStandsAtItsPlaceWithTheSkirtAroundIt) {
    const PlayedSample played;
    ASSERT_NE(played.footprint.lotId, 0u);
    EXPECT_EQ(wrn::test::checkScene(played.scene), std::vector<std::string>{});
    std::unique_ptr<wrn::platform::Window> window;
    wrn::platform::WindowOptions hidden;
    hidden.title = "lot in neighborhood";
    hidden.width = 64;
    hidden.height = 48;
    hidden.hidden = true;
    const auto renderer = openRenderer(window, wrn::render::Backend::kSdlGpu, hidden, wrn::test::shaderSources(), true);
    // The lot's corner at the footprint's placement, seen from the south-west over the skirt before it.
    const wrn::scene::Transform& place = played.footprint.placement;
    const std::array<float, 3> lotMiddle{place.m[3] + 8, place.m[7] + 8, place.m[11]};
    wrn::render::Camera camera;
    camera.target = lotMiddle;
    camera.eye = {lotMiddle[0] - 22, lotMiddle[1] - 22, lotMiddle[2] + 24};
    wrn::test::TempFolder work;
    const auto drawn = [&](const wrn::scene::Scene& scene, const std::string& name) {
        renderer->upload(renderer->prepare(scene));
        const fs::path path = work.path() / name;
        EXPECT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, path.string()));
        return lotpicture::readDrawn(path);
    };
    // Nothing drawn leaves the clear colour.
    const std::optional<wrn::tga::Pixels> empty = drawn(wrn::scene::Scene{}, "empty.png");
    ASSERT_TRUE(empty.has_value());
    const Colour clear = pixelAt(*empty, 0, 0);
    const std::optional<wrn::tga::Pixels> picture = drawn(played.scene, "lot_in_neighborhood.png");
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, kWidth);
    ASSERT_EQ(picture->height, kHeight);
    // The skirt's ground fills the view in front of the lot and, past the lot's ground, which fills its footprint,
    // behind it.
    for (const unsigned top : {0u, kHeight - kCorner})
        for (const unsigned left : {0u, kWidth - kCorner})
            EXPECT_EQ(inCorner(*picture, left, top, clear), 0) << "the corner at (" << left << ", " << top << ")";
    // The lot stands at its placement, in the middle of the view, drawn over neither skirt nor clear colour.
    const Colour skirt = pixelAt(*picture, kWidth / 2, kHeight - 1);
    const std::array<float, 2> middle = screenPoint(camera, int(kWidth), int(kHeight), lotMiddle);
    const Colour lot = pixelAt(*picture, unsigned(middle[0]), unsigned(middle[1]));
    EXPECT_FALSE(alike(lot, clear));
    EXPECT_FALSE(alike(lot, skirt));
    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept =
        fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "lot_in_neighborhood.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(work.path() / "lot_in_neighborhood.png", kept, fs::copy_options::overwrite_existing);
}

} // namespace
} // namespace app
