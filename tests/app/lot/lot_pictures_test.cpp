/*
 * Checks the lot's pictures at three depths: the blending of one colour byte, the framing of a
 * picture with a background, a frame and a mask, and the drawing of object, colour and hair
 * pictures through a renderer. The framing tests build small pictures of one colour and compare
 * pixels. The drawing tests use a scene of three instances, a renderer that records its calls and
 * services whose lambdas note what they were asked, so both the order of the steps and the scene
 * left behind can be checked.
 */
#include "app/lot/lot_pictures.h"

#include "support/captured_warnings.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

// A width or height of 0 gives a picture without bytes.
wrn::tga::Pixels filled(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
    wrn::tga::Pixels picture{width, height, {}};
    for (std::uint32_t k = 0; k < width * height; ++k)
        picture.rgba.insert(picture.rgba.end(), rgba.begin(), rgba.end());
    return picture;
}

std::array<std::uint8_t, 4> pixel(const wrn::tga::Pixels& picture, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * picture.width + x) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
}

constexpr const char* kNoFrame = "message box: its picture frame is missing, the picture is left out";

// The frame's pieces, 4 × 4: a grey background, a frame clear but for its opaque red top-left pixel, and a mask
// whose alpha counts the pixels.
struct Frame {
    // These initialisers run before the constructor's body, which then only changes single bytes
    // of finished pictures.
    wrn::tga::Pixels background = filled(4, 4, {100, 100, 100, 255});
    wrn::tga::Pixels frame = filled(4, 4, {0, 0, 0, 0});
    wrn::tga::Pixels mask = filled(4, 4, {0, 0, 0, 0});

    Frame() {
        // Bytes 0 and 3 are the first pixel's red and alpha.
        frame.rgba[0] = 255;
        frame.rgba[3] = 255;
        // Pixel k gets alpha 10k, at most 150, so it fits a byte and tells each pixel from the
        // others.
        for (std::size_t k = 0; k < 16; ++k)
            mask.rgba[k * 4 + 3] = static_cast<std::uint8_t>(k * 10);
    }
    // The pieces are read at the call, so a test may replace one beforehand, as the test with the
    // odd mask does.
    std::optional<wrn::tga::Pixels> around(const wrn::tga::Pixels& picture) const {
        return framedPicture(picture, background, frame, mask);
    }
};

TEST(FramedPicture, laysAFullSizedPictureAtTheCornerUnderTheFrameWithTheMasksAlpha) {
    const Frame pieces;
    const std::optional<wrn::tga::Pixels> framed = pieces.around(filled(4, 4, {0, 200, 0, 255}));
    ASSERT_TRUE(framed);
    // The opaque red hides the picture's green here, and the mask's alpha for pixel 0 is 0: the
    // colour stays although the pixel is clear.
    EXPECT_EQ(pixel(*framed, 0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 0})) << "the frame lies over it";
    // Pixel (3, 3) is number 15, so its alpha is 150, and the clear part of the frame lets the
    // green through.
    EXPECT_EQ(pixel(*framed, 3, 3), (std::array<std::uint8_t, 4>{0, 200, 0, 150}));
    EXPECT_EQ(pixel(*framed, 1, 0), (std::array<std::uint8_t, 4>{0, 200, 0, 10}));
}

TEST(FramedPicture, centresASmallerPictureWithHalvesRoundedDown) {
    const Frame pieces;
    // The spare room is 2 across and 3 down, so the picture starts at x = 1 and at y = 1, from
    // 1.5. It covers (1, 1) and (2, 1).
    const std::optional<wrn::tga::Pixels> framed = pieces.around(filled(2, 1, {0, 0, 200, 128}));
    ASSERT_TRUE(framed);
    // The arguments are the alpha, the colour below and the colour above. Grey comes to 127 * 100
    // / 255 = 49.8, so 50; blue to (12700 + 128 * 200) / 255 = 150.2, so 150.
    const std::uint8_t mixedGrey = blended(128, 100, 0);
    const std::uint8_t mixedBlue = blended(128, 100, 200);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            const bool under = y == 1 && (x == 1 || x == 2);
            const bool corner = x == 0 && y == 0;
            const std::uint8_t alpha = static_cast<std::uint8_t>((y * 4 + x) * 10);
            const std::array<std::uint8_t, 4> expected =
                corner  ? std::array<std::uint8_t, 4>{255, 0, 0, alpha}
                : under ? std::array<std::uint8_t, 4>{mixedGrey, mixedGrey, mixedBlue, alpha}
                        : std::array<std::uint8_t, 4>{100, 100, 100, alpha};
            EXPECT_EQ(pixel(*framed, x, y), expected) << x << "," << y;
        }
}

TEST(FramedPicture, givesNoneForALargerPictureOrAPieceOfAnotherSizeAndWarnsOnce) {
    const Frame pieces;
    Frame odd;
    // One row short, while the background and the frame still fit.
    odd.mask = filled(4, 3, {0, 0, 0, 255});
    // All four refusals go into one log, in which the message must stand once however many of them
    // could give it.
    const std::string log = wrn::test::warned([&] {
        EXPECT_FALSE(pieces.around(filled(5, 4, {1, 1, 1, 255})));
        EXPECT_FALSE(pieces.around(filled(4, 5, {1, 1, 1, 255})));
        EXPECT_FALSE(odd.around(filled(2, 2, {1, 1, 1, 255})));
        EXPECT_FALSE(framedPicture(filled(2, 2, {1, 1, 1, 255}), std::nullopt, pieces.frame, pieces.mask));
    });
    EXPECT_EQ(wrn::test::occurrences(log, kNoFrame), 1u);
    // The refusals leave nothing behind: a fitting picture is framed as before.
    EXPECT_FALSE(pieces.around(filled(4, 4, {1, 1, 1, 255})) == std::nullopt);
    EXPECT_FALSE(framedPicture(std::nullopt, pieces.background, pieces.frame, pieces.mask));
}

TEST(FramedPicture, blendsEveryColourByteAsRoundedIntegerArithmetic) {
    for (int a = 0; a < 256; ++a)
        for (int below = 0; below < 256; ++below)
            for (int above = 0; above < 256; ++above) {
                // The expected value is worked out in floating point. An exact half can't occur,
                // as 255 is odd, so the way lround treats halves has no bearing on the result.
                const long expected = std::lround(((255.0 - a) * below + a * above) / 255.0);
                const std::uint8_t got = blended(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(below),
                                                 static_cast<std::uint8_t>(above));
                // A plain comparison keeps the 16,777,216 rounds cheap, and the return stops at
                // the first wrong one instead of reporting thousands.
                if (got != expected) {
                    ADD_FAILURE() << a << " " << below << " " << above << ": " << int(got) << " not " << expected;
                    return;
                }
            }
}

// A renderer that keeps what the pictures hand it: the shown flags, the instances set and the picture asked for.
class PictureRenderer : public wrn::test::StubRenderer {
public:
    std::vector<std::vector<unsigned char>> shows;
    std::vector<std::size_t> instancesSet;
    unsigned width = 0;
    unsigned height = 0;
    std::optional<wrn::scene::ObjectLighting> lighting;
    wrn::render::Camera camera{};
    std::optional<wrn::scene::Image> image;

    void show(std::vector<unsigned char> shown) override {
        calls.push_back("show");
        // Copied before the move below, after which `shown` may no longer hold the flags.
        shows.push_back(shown);
        StubRenderer::show(std::move(shown));
    }
    void setInstance(const wrn::scene::Scene& scene, std::size_t instance) override {
        calls.push_back("setInstance");
        instancesSet.push_back(instance);
        StubRenderer::setInstance(scene, instance);
    }
    // Nothing is drawn: the camera, size and light are noted and the prepared image is returned.
    // An empty `image` plays a drawing that failed.
    std::optional<wrn::scene::Image> drawInstancesToImage(const wrn::render::Camera& asked, unsigned w, unsigned h,
                                                          std::optional<wrn::scene::ObjectLighting> light) override {
        calls.push_back("drawInstancesToImage");
        camera = asked;
        width = w;
        height = h;
        lighting = light;
        return image;
    }
};

class DrawPictureTest : public testing::Test {
protected:
    void SetUp() override {
        // With three instances there already, the one added for a picture gets index 3.
        scene.instances.resize(3);
        scene.instances[0].name = "wall";
        scene.instances[2].name = "chair";
        // Read at each call, so a test can end the live lot by changing the member.
        services.live = [this] { return live; };
        // Three flags for the lot's instances and one for the picture's. The 0 in the middle shows
        // that the lot's own flags come back, not merely a row of ones.
        services.lotShown = [] { return std::vector<std::uint8_t>{1, 0, 1, 1}; };
        // The slot is emptied but not erased, so the indices of the other instances stay valid.
        services.freeInstance = [this](wrn::scene::Scene& into, std::uint64_t instance) {
            freed.push_back(instance);
            into.instances[instance] = {};
        };
        services.addObjectPicture = [this](wrn::scene::Scene& into, std::uint32_t guid) {
            asked.push_back(guid);
            into.instances.push_back({});
            into.instances.back().name = "picture";
            ObjectPicture picture;
            // An index rather than a reference, since adding an instance may move the whole
            // vector.
            picture.instance = into.instances.size() - 1;
            picture.camera.eye = {1, 2, 3};
            picture.lighting = wrn::scene::ObjectLighting{};
            return std::optional<ObjectPicture>(picture);
        };
        // Notes the length of the model's name and then hands over to the object service with guid
        // 0, so "sofa" leaves 4 and 0 in `asked`.
        services.addModelPicture = [this](wrn::scene::Scene& into, const std::string& model,
                                          const std::vector<std::pair<std::string, std::string>>& pairs) {
            modelPairs = pairs;
            asked.push_back(static_cast<std::uint32_t>(model.size()));
            return services.addObjectPicture(into, 0);
        };
        wrn::scene::Image drawn;
        drawn.width = 1;
        drawn.height = 1;
        drawn.pixels = {64, 32, 0, 128}; // premultiplied
        renderer.image = drawn;
    }

    wrn::scene::Scene scene;
    PictureRenderer renderer;
    PictureServices services;
    bool live = true;
    std::vector<std::uint64_t> freed;
    std::vector<std::uint32_t> asked;
    std::vector<std::pair<std::string, std::string>> modelPairs;
};

TEST_F(DrawPictureTest, drawsOnlyThePicturesInstanceAndPutsTheLotsShownFlagsBack) {
    const std::optional<wrn::tga::Pixels> picture = drawObjectPicture(scene, renderer, services, 0x1234);
    ASSERT_TRUE(picture);
    EXPECT_EQ(asked, std::vector<std::uint32_t>{0x1234});
    ASSERT_EQ(renderer.shows.size(), 2u);
    // For the drawing everything but instance 3 is hidden.
    EXPECT_EQ(renderer.shows[0], (std::vector<unsigned char>{0, 0, 0, 1}));
    EXPECT_EQ(renderer.shows[1], (std::vector<unsigned char>{1, 0, 1, 1}));
    EXPECT_EQ(renderer.width, 128u);
    EXPECT_EQ(renderer.height, 128u);
    EXPECT_TRUE(renderer.lighting);
    EXPECT_EQ(renderer.camera.eye, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(freed, std::vector<std::uint64_t>{3});
    EXPECT_EQ(scene.instances[0].name, "wall");
    EXPECT_EQ(scene.instances[2].name, "chair");
    EXPECT_EQ(scene.instances[3].name, "") << "the freed instance is cleared";
    const std::vector<std::string> order(renderer.calls.begin(), renderer.calls.end());
    // The instance is set before the drawing and once more after it, each time ahead of the flags.
    EXPECT_EQ(order, (std::vector<std::string>{"addMaterials", "addMeshes", "setInstance", "show",
                                               "drawInstancesToImage", "setInstance", "show"}));
    // Dividing by the alpha gives 64 * 255 / 128 = 127.5, rounded to 128, and 32 * 255 / 128 =
    // 63.75, rounded to 64.
    EXPECT_EQ(picture->rgba, (std::vector<std::uint8_t>{128, 64, 0, 128})) << "straight alpha";
}

TEST_F(DrawPictureTest, givesNoneWithoutALiveLotOrAPictureAndLeavesTheRendererAlone) {
    live = false;
    EXPECT_FALSE(drawObjectPicture(scene, renderer, services, 0x1234));
    EXPECT_FALSE(drawPicture(scene, renderer, services, ObjectPicture{}));
    live = true;
    EXPECT_FALSE(drawPicture(scene, renderer, services, std::nullopt));
    EXPECT_TRUE(renderer.calls.empty());
    // The live lot is asked about first, so no instance was added that would need freeing.
    EXPECT_TRUE(asked.empty());
    renderer.image.reset();
    EXPECT_FALSE(drawObjectPicture(scene, renderer, services, 1)) << "nothing drawn";
    // One call hides the lot and one restores it, even when the renderer returns no image.
    EXPECT_EQ(renderer.shows.size(), 2u) << "the lot's flags still come back";
}

TEST_F(DrawPictureTest, colourPicturesLowerCaseTheirMaterialNames) {
    ASSERT_TRUE(drawColourPicture(scene, renderer, services, "sofa", {{"Cushion", "Sofa_RED"}, {"Frame", "oak"}}));
    // Only the second half of each pair is lowered; "Cushion" keeps its capital.
    EXPECT_EQ(modelPairs,
              (std::vector<std::pair<std::string, std::string>>{{"Cushion", "sofa_red"}, {"Frame", "oak"}}));
}

TEST_F(DrawPictureTest, aHairPictureWithoutALiveLotOrAHairViewGivesNoneAndLeavesTheSceneUnchanged) {
    int added = 0;
    services.hairPictureView = [](int) { return std::optional<wrn::scene::PictureView>{}; };
    services.addHairPictureZora = [&](wrn::scene::Scene&, int, unsigned, const wrn::scenegraph::Link&) {
        ++added;
        return std::optional<std::size_t>{};
    };
    const std::size_t instances = scene.instances.size();
    // The lot is live here and only the view is missing. The second call turns this round, so each
    // condition is seen to stop the work by itself, before a Zora is added.
    EXPECT_FALSE(drawHairPicture(scene, renderer, services, 3, 1, {}));
    live = false;
    services.hairPictureView = [](int) { return std::optional<wrn::scene::PictureView>(wrn::scene::PictureView{}); };
    EXPECT_FALSE(drawHairPicture(scene, renderer, services, 3, 1, {}));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(scene.instances.size(), instances);
    EXPECT_TRUE(scene.actors.empty());
    EXPECT_TRUE(renderer.calls.empty());
}

} // namespace
} // namespace app
