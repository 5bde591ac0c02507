/*
 * One lot of the sample neighborhood goes through a real bake on the GPU renderer. The test builds
 * the scene, draws it with the stored imposter, steps the baker until it is done, checks the cache
 * file, swaps the baked parts into the same scene and draws it again. Both drawings use one camera
 * and one size, so their pixel counts can be compared. The order matters: the first drawing and
 * the counts of images and parts must be taken before the swap changes the terrain.
 */
#include "app/imposter_baker/imposter_baker.h"

#include "app/camera/orbit.h"
#include "app/neighborhood/neighborhood_build.h"
#include "app/neighborhood/neighborhood_camera.h"
#include "app/start/window_renderer.h"
#include "content/settings/cameras.h"
#include "platform/platform_session.h"
#include "scene/assets/assets.h"
#include "scene/imposter/imposter_cache.h"
#include "scene/imposter/imposters.h"
#include "support/built_paths.h"
#include "support/sample_lot_scene.h"
#include "support/sample_scene.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace app::bakepicture {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using ImposterBakePicture = wrn::test::PlatformSession;

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 480;

// A file that cannot be opened gives an empty byte list, which goes to the decoder like any other,
// so callers must check the result before using it.
std::optional<wrn::tga::Pixels> readPicture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return wrn::test::stbDecode(bytes);
}

// Pixels of the picture within a step of rounding of the colour.
std::size_t pixelsOf(const wrn::tga::Pixels& picture, const std::array<std::uint8_t, 3>& colour) {
    // Each colour channel may differ by at most 2, so a wanted 200 accepts 198 to 202. Alpha is
    // not compared.
    std::size_t found = 0;
    // The bound i + 3 keeps all four bytes of a pixel inside the data and passes over an
    // incomplete last one.
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        bool alike = true;
        for (std::size_t c = 0; c < 3; ++c)
            alike = alike && std::abs(int(picture.rgba[i + c]) - int(colour[c])) <= 2;
        found += alike;
    }
    return found;
}

// The sample neighborhood as the game shows it, lot 1 then baked for real by the GPU renderer: its cache file is
// written and reads back, the baked parts take the place of the stored ones, and the neighborhood drawn with them
// is kept for a person to look at.
TEST_F(ImposterBakePicture, theSampleLotIsBakedCachedAndSwappedIntoTheNeighborhood) {
    const wrn::test::DrawnSample drawn;
    const wrn::test::SampleInstall& sample = drawn.sample;
    wrn::scene::Assets assets(sample.install());
    wrn::scene::SceneBuilder hood{.assets = assets};
    wrn::content::EffectsFiles effects(sample.install());
    const wrn::scene::NeighborhoodSceneStats stats =
        buildNeighborhood(hood, sample.install(), sample.neighborhoodFolder(), effects, 1, nullptr, {});
    wrn::scene::Scene& scene = hood.scene;
    ASSERT_TRUE(scene.paintedTerrain);
    const auto lot = std::find_if(stats.imposterLots.begin(), stats.imposterLots.end(), [](const auto& each) {
        return each.description.lotNumber == wrn::test::sample::kLotNumber;
    });
    ASSERT_NE(lot, stats.imposterLots.end());
    Orbit orbit;
    neighborhoodCamera(orbit, sample.install(), stats);
    const wrn::render::Camera camera = orbit.camera();

    // Declared before the renderer, so that it is destroyed after it.
    std::unique_ptr<wrn::platform::Window> window;
    // The hidden window can be tiny, because the pictures are drawn to files at their own size of
    // 640 x 480.
    wrn::platform::WindowOptions hidden;
    hidden.title = "imposter bake";
    hidden.width = 64;
    hidden.height = 48;
    hidden.hidden = true;
    const auto renderer = openRenderer(window, wrn::render::Backend::kSdlGpu, hidden, wrn::test::shaderSources(), true);
    ASSERT_TRUE(renderer->capabilities().preparesOffThread);
    renderer->upload(renderer->prepare(scene));
    wrn::test::TempFolder work;
    ASSERT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, (work.path() / "stored.png").string()));

    const fs::path cache = work.path() / "Cache";
    ImposterBaker baker(sample.install(), *renderer, cache, {{lot->description, lot->packagePath}}, stats.imposterLift,
                        true, false);
    std::vector<ImposterBaker::Baked> results;
    // The baker advances only when stepped, so each wait round gives it 3 ms and collects what it
    // hands back before asking whether it is done.
    ASSERT_TRUE(wrn::test::waitUntil([&] {
        for (ImposterBaker::Baked& result : baker.step(3ms))
            results.push_back(std::move(result));
        return baker.done();
    }));
    ASSERT_EQ(results.size(), 1u);
    ImposterBaker::Baked& baked = results.front();
    EXPECT_NE(baked.textures, nullptr);

    // The key comes from the lot's package, and the cache file is read back against it.
    const auto key = wrn::scene::imposterCacheKey(lot->packagePath);
    ASSERT_TRUE(key);
    const fs::path file = wrn::scene::imposterCacheFile(cache, lot->packagePath);
    EXPECT_EQ(file.filename(), "N001_Lot1.zelimposter");
    const auto kept = wrn::scene::readImposterCache(file, *key);
    ASSERT_TRUE(kept);
    // Checked first because at() throws for a page that is not there.
    ASSERT_TRUE(kept->contains("walls_A"));
    EXPECT_EQ(kept->at("walls_A").width, wrn::scene::kImposterPageSize);
    EXPECT_EQ(kept->at("walls_A").format, wrn::scene::kImposterCacheFormat);

    wrn::scene::PaintedTerrain& terrain = *scene.paintedTerrain;
    // Images the swap adds come after those already in the list. With 5 images before, a baked
    // part that points at image 4 still uses a stored picture, while 5 is the first baked one.
    const std::size_t imagesBefore = terrain.imposterImages.size();
    std::size_t otherParts = 0;
    for (const auto& part : terrain.imposterParts)
        otherParts += part.lot != lot->description.lotNumber;
    // Counted now because baked.terrain is moved away in the swap below.
    const std::size_t bakedParts = baked.terrain.imposterParts.size();
    ASSERT_GT(bakedParts, 0u);
    // The answer picks how the renderer catches up: on true it takes the surroundings anew from
    // the scene, otherwise it adds the baked textures to what it holds.
    if (wrn::scene::replaceImposter(terrain, lot->description.lotNumber, std::move(baked.terrain)))
        renderer->setSurroundings(scene);
    else
        renderer->addImposters(scene, std::move(baked.textures));
    std::size_t lotParts = 0;
    for (const auto& part : terrain.imposterParts) {
        if (part.lot != lot->description.lotNumber) continue;
        ++lotParts;
        EXPECT_GE(part.image, imagesBefore) << "drawn with the baked pictures";
    }
    EXPECT_EQ(lotParts, bakedParts);
    // Holds only if the other lots kept all their parts and none of this lot's stored parts
    // remained.
    EXPECT_EQ(terrain.imposterParts.size(), otherParts + bakedParts);

    ASSERT_TRUE(renderer->drawToFile(camera, kWidth, kHeight, (work.path() / "baked.png").string()));
    const auto before = readPicture(work.path() / "stored.png");
    const auto after = readPicture(work.path() / "baked.png");
    ASSERT_TRUE(before && after);
    // The sample's stored imposter is a red square 4 units over the lot, drawn as a wall: its bake sees the slab
    // of the lot around that height from below, where the lot has nothing but the edges of its upper walls, so the
    // red square gives way to what the bake drew.
    EXPECT_GT(pixelsOf(*before, wrn::test::kLotImposterColour), 100u);
    // The count above 100 in the first drawing shows that the square was in view, so zero here
    // means it was replaced and not merely out of the picture.
    EXPECT_EQ(pixelsOf(*after, wrn::test::kLotImposterColour), 0u);
    const char* temporary = std::getenv("TMPDIR");
    // The pointer from temp_directory_path() lives only until the end of this declaration, by
    // which time the path has copied its text.
    const fs::path keptPicture =
        fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "imposter_baked.png";
    fs::create_directories(keptPicture.parent_path());
    // Without overwrite_existing the copy would fail when a picture from an earlier run is already
    // there.
    fs::copy_file(work.path() / "baked.png", keptPicture, fs::copy_options::overwrite_existing);
    fs::copy_file(work.path() / "stored.png", keptPicture.parent_path() / "imposter_stored.png",
                  fs::copy_options::overwrite_existing);
}

} // namespace
} // namespace app::bakepicture
