/*
 * Draws the sample lot with a real renderer and compares pictures taken before and after its scene
 * is swapped in. The scene is built and prepared on another thread, and the test waits for it
 * before drawing on its own thread. Both pictures use the camera the task returned, so a pixel
 * that differs comes from the scene and not from a moved view.
 */
#include "app/lot/lot_task.h"

#include "lot_picture.h"

#include "app/start/window_renderer.h"
#include "platform/platform_session.h"
#include "support/built_paths.h"
#include "support/sample_lot_scene.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

namespace app {
namespace {

namespace fs = std::filesystem;

using LotTaskPicture = wrn::test::PlatformSession;

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 400;

using lotpicture::pixelAt;

// The lot task over the sample install prepares the lot's scene on its own thread with the real renderer; swapped
// in, it draws the lot from the task's own camera.
TEST_F(LotTaskPicture, theSampleLotsPreparedSceneIsSwappedInAndDrawnFromItsCamera) {
    const wrn::test::DrawnSample drawn;
    std::unique_ptr<wrn::platform::Window> window;
    wrn::platform::WindowOptions hidden;
    hidden.title = "lot task";
    hidden.width = 64;
    hidden.height = 40;
    hidden.hidden = true;
    const auto renderer = openRenderer(window, wrn::render::Backend::kSdlGpu, hidden, wrn::test::shaderSources(), true);
    LotTaskInputs inputs;
    // Deferred, so the install is read only when something first waits on the future. The lambda
    // holds `drawn` by reference, which therefore has to outlive the task.
    inputs.assets = std::async(std::launch::deferred, [&] {
                        return std::make_shared<wrn::scene::Assets>(drawn.sample.install());
                    }).share();
    inputs.lotPackage = drawn.sample.lotPackage();
    inputs.install = drawn.sample.install();
    inputs.renderer = renderer.get();
    LotBuilt built =
        std::async(std::launch::async, [&] { return buildLotScene(inputs, *landedLotTaskServices()); }).get();
    // Checked before the swap, which moves `prepared` out of `built`; the orbit stays usable
    // afterwards.
    ASSERT_TRUE(built.prepared);

    wrn::test::TempFolder work;
    const fs::path empty = work.path() / "empty.png";
    ASSERT_TRUE(renderer->drawToFile(built.orbit.camera(), kWidth, kHeight, empty.string()));
    renderer->swap(std::move(built.prepared));
    const fs::path path = work.path() / "lot_task.png";
    ASSERT_TRUE(renderer->drawToFile(built.orbit.camera(), kWidth, kHeight, path.string()));
    const std::optional<wrn::tga::Pixels> before = lotpicture::readDrawn(empty);
    const std::optional<wrn::tga::Pixels> picture = lotpicture::readDrawn(path);
    ASSERT_TRUE(before && picture);
    ASSERT_EQ(picture->width, kWidth);
    // The orbit frames the lot: its middle is drawn where nothing was before the swap.
    EXPECT_NE(pixelAt(*picture, kWidth / 2, kHeight / 2), pixelAt(*before, kWidth / 2, kHeight / 2));
    // Samples every eighth pixel both ways, 80 x 50 = 4000 points, and wants more than a quarter
    // of them, 1000, to have changed. A lot drawn as a speck in the middle would pass the centre
    // check but fail here.
    int changed = 0;
    for (unsigned y = 0; y < kHeight; y += 8)
        for (unsigned x = 0; x < kWidth; x += 8)
            changed += pixelAt(*picture, x, y) != pixelAt(*before, x, y);
    EXPECT_GT(changed, int(kWidth / 8 * kHeight / 8) / 4) << "the lot fills a good part of the view";
    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    // The path behind `c_str()` is a temporary that lives to the end of this statement, long
    // enough for fs::path to copy its text.
    const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "lot_task.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
}

} // namespace
} // namespace app
