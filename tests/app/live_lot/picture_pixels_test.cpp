// The live lot's picture Zora and object pictures drawn by the real renderer in a hidden window, as the lot screens
// draw them; each picture is kept for a person to look at.
#include "app/live_lot/lot_life.h"

#include "content/ui/ui_pictures.h"
#include "picture_resources.h"
#include "scene/pictures/portraits.h"
#include "sim/core/sim_object.h"
#include "support/renderer_harness.h"
#include "support/sample_scene.h"
#include "support/sample_zora.h"
#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using Colour = std::array<std::uint8_t, 3>;

constexpr unsigned kSide = 64;
// Index into the person data of a Zora, where the portrait test stores a category.
constexpr std::size_t kCategoryField = 8;
constexpr std::int16_t kFormalCategory = 5;
constexpr std::uint32_t kFacePart = 2;

wrn::render::Camera cameraOf(const wrn::scene::PortraitCamera& picture) {
    wrn::render::Camera camera;
    camera.eye = picture.eye;
    camera.target = picture.target;
    camera.up = picture.up;
    camera.fovY = picture.fieldOfView;
    camera.near = picture.near;
    camera.far = picture.far;
    return camera;
}

// The colour scaled to a channel sum of 320, as the sample's reference colours are laid out.
std::array<float, 3> scaled(const Colour& colour) {
    const float sum = float(colour[0]) + float(colour[1]) + float(colour[2]);
    if (sum <= 0) return {0, 0, 0};
    return {colour[0] * 320 / sum, colour[1] * 320 / sum, colour[2] * 320 / sum};
}

// Of the candidates, the one nearest the drawn colour once both are scaled.
Colour nearest(const Colour& drawn, const std::vector<Colour>& candidates) {
    Colour best{};
    float bestDistance = std::numeric_limits<float>::max();
    const std::array<float, 3> seen = scaled(drawn);
    for (const Colour& candidate : candidates) {
        const std::array<float, 3> want = scaled(candidate);
        float distance = 0;
        for (std::size_t c = 0; c < 3; ++c)
            distance += (seen[c] - want[c]) * (seen[c] - want[c]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

class PicturePixels : public wrn::test::RendererHarness {
protected:
    void SetUp() override {
        RendererHarness::SetUp();
        // The scene is copied out of the fixture, so the instances that a test adds go into this
        // copy, and the copy is what draw uploads.
        fixture = wrn::test::pictures::pictureLot();
        scene = fixture->scene;
        renderer = make();
    }
    void TearDown() override {
        // The renderer is released before the harness that made it is torn down.
        renderer.reset();
        fixture.reset();
        RendererHarness::TearDown();
    }

    // Only the instances shown, the scene as it is now uploaded; the picture's colour no longer premultiplied.
    wrn::tga::Pixels draw(const std::vector<std::uint64_t>& instances, const wrn::render::Camera& camera,
                          const wrn::scene::ObjectLighting& lighting, const wrn::scene::PortraitShot* shot) {
        // Has to come first: instances added since the last upload are known to the renderer only
        // from here on, and the poses below address them by index.
        renderer->upload(renderer->prepare(scene));
        if (shot) {
            for (const auto& [instance, joints] : shot->joints)
                renderer->setJoints(instance, joints);
            for (const auto& [instance, weights] : shot->morphWeights)
                renderer->setMorphWeights(instance, weights);
            for (const auto& [instance, eyes] : shot->eyes)
                renderer->setEyes(instance, eyes);
        }
        // One flag for each instance, all hidden at first. The given indices must lie within the
        // scene, as they are used unchecked.
        std::vector<unsigned char> shown(scene.instances.size(), 0);
        for (const std::uint64_t instance : instances)
            shown[instance] = 1;
        renderer->show(std::move(shown));
        std::optional<wrn::scene::Image> image = renderer->drawInstancesToImage(camera, kSide, kSide, lighting);
        EXPECT_TRUE(image);
        // The missing image is already reported, so an empty picture goes back, and the callers
        // stop on its width before they read a pixel.
        if (!image) return {};
        return wrn::content::unpremultiplied({image->width, image->height, std::move(image->pixels)});
    }

    // The middle pixel's colour; it must be covered.
    static Colour centre(const wrn::tga::Pixels& picture) {
        // Row first, then column, four bytes to a pixel: for a 64 by 64 picture the offset is (32
        // * 64 + 32) * 4 = 8320. An empty picture has no such pixel, so callers check the width
        // beforehand.
        const std::uint8_t* at =
            &picture.rgba[(std::size_t(picture.height / 2) * picture.width + picture.width / 2) * 4];
        EXPECT_GT(at[3], 200) << "the middle is drawn";
        return {at[0], at[1], at[2]};
    }

    // Under the test program's temporary folder, in "app".
    static void keep(const wrn::tga::Pixels& picture, const std::string& name) {
        const char* temporary = std::getenv("TMPDIR");
        // The fallback's c_str points into a temporary path, which lives until this whole
        // expression has been copied into folder.
        const fs::path folder = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app";
        fs::create_directories(folder);
        const std::vector<std::uint8_t> png = wrn::test::stbPng(picture);
        // The stream is a temporary as well, so the file is flushed and closed at the end of the
        // statement.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    std::unique_ptr<wrn::test::LiveLotFixture> fixture;
    wrn::scene::Scene scene;
    std::unique_ptr<wrn::render::SdlGpuRenderer> renderer;
};

TEST_F(PicturePixels, anObjectsCatalogPictureShowsTheObjectInTheMiddle) {
    // Adds an instance to the test's scene, so it must run before draw uploads that scene.
    const std::optional<LotLife::ObjectPicture> picture =
        fixture->life->addObjectPicture(scene, wrn::test::sample::kLampGuid);
    ASSERT_TRUE(picture);
    const wrn::tga::Pixels drawn =
        draw({picture->instance}, cameraOf(picture->view.camera), picture->view.lighting, nullptr);
    ASSERT_EQ(drawn.width, kSide);
    keep(drawn, "object_picture.png");
    // The lamp's colour competes with those of the other sample looks, so the match tells objects
    // apart and does not just accept any drawn pixel.
    std::vector<Colour> references;
    for (const wrn::test::SampleLook& look : wrn::test::sampleLooks())
        references.push_back(look.colour);
    const Colour middle = centre(drawn);
    EXPECT_EQ(nearest(middle, references), wrn::test::sampleLook(wrn::test::sample::kLampGuid)->colour)
        << int(middle[0]) << " " << int(middle[1]) << " " << int(middle[2]);
}

TEST_F(PicturePixels, aPortraitZoraInItsEverydayOutfitShowsItsFaceInTheMiddle) {
    const std::int16_t zora = fixture->sample().zora().front();
    // Written to the live Zora before the portrait actor is made, so the actor is built while
    // another category is set.
    fixture->life->simulation->world().find(zora)->ensurePersonData()[kCategoryField] = kFormalCategory;
    const std::optional<wrn::scene::Actor> actor = fixture->life->addEverydayZora(scene, zora);
    ASSERT_TRUE(actor);
    wrn::scene::PortraitShot shot;
    ASSERT_TRUE(wrn::scene::portraitShot(scene, *actor, nullptr, shot));
    // The instances that have joints in the shot are the ones to show; the rest of the lot stays
    // hidden.
    std::vector<std::uint64_t> posed;
    for (const auto& [instance, joints] : shot.joints)
        posed.push_back(instance);
    const wrn::tga::Pixels drawn = draw(posed, cameraOf(shot.camera), shot.lighting, &shot);
    ASSERT_EQ(drawn.width, kSide);
    keep(drawn, "portrait_zora.png");
    std::vector<Colour> parts;
    Colour face{};
    // The face is also one of the candidates, so the middle pixel must be nearer to it than to the
    // other parts.
    for (const wrn::test::SampleZoraPart& part : wrn::test::sampleZoraParts()) {
        parts.push_back(part.colour);
        if (part.partType == kFacePart) face = part.colour;
    }
    const Colour middle = centre(drawn);
    EXPECT_EQ(nearest(middle, parts), face) << int(middle[0]) << " " << int(middle[1]) << " " << int(middle[2]);
}

} // namespace
} // namespace app
