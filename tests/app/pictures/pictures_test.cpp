/*
 * Draws the pictures with the real renderer and judges the pixels, which the logging renderer of
 * the other tests can't show. The fixture uploads the sample lot once for each test and reads the
 * renderer's shown flags back to see who was posed. Sample parts have known colours, so a lit
 * pixel is matched to the part it most resembles. Several tests draw a second time straight after
 * a picture function; that works because the function leaves its actors posed and shown.
 */
#include "app/pictures/family_picture.h"
#include "app/pictures/pictures.h"

#include "content/ui/ui_pictures.h"
#include "scene/pictures/portraits.h"
#include "support/renderer_harness.h"
#include "support/sample_lot_scene.h"
#include "support/sample_zora.h"
#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The pictures drawn by the real renderer over the sample household; each is kept as a PNG under the test
// folder's "app" for a person to look at.
namespace app {
namespace {

namespace fs = std::filesystem;
using Colour = std::array<int, 3>;

void keep(const wrn::tga::Pixels& picture, const std::string& name) {
    const char* temporary = std::getenv("TMPDIR");
    // temp_directory_path() returns a temporary, and its c_str() stays valid just until the end of
    // this statement, by which time the path has taken its own copy.
    const fs::path path = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / name;
    // An output stream doesn't create missing folders, so without this the file wouldn't be
    // written.
    fs::create_directories(path.parent_path());
    const std::vector<std::uint8_t> png = wrn::test::stbPng(picture);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

Colour colourAt(const wrn::tga::Pixels& picture, unsigned x, unsigned y) {
    // Four bytes a pixel, row by row from the first: in a picture 256 wide, pixel (128, 128)
    // starts at byte 131584. Alpha is left out of the result.
    const std::size_t at = (std::size_t{y} * picture.width + x) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

// The sample part whose colour, scaled to the same brightness, lies nearest; -1 for a dark pixel.
int nearestPart(const Colour& pixel) {
    const int sum = pixel[0] + pixel[1] + pixel[2];
    // Too dark to tell the parts apart. It also keeps the division below away from a sum of zero.
    if (sum < 30) return -1;
    int best = -1;
    double bestDistance = 1e30;
    for (std::size_t k = 0; k < wrn::test::sampleZoraParts().size(); ++k) {
        const std::array<std::uint8_t, 3>& part = wrn::test::sampleZoraParts()[k].colour;
        // Light changes the brightness, so the pixel is brought to the part's sum first. A pixel
        // (50, 25, 10) adds up to 85; against a part with a sum of 170 it is doubled to (100, 50,
        // 20) before the squared differences are taken.
        const double scale = double(part[0] + part[1] + part[2]) / sum;
        double distance = 0;
        for (std::size_t c = 0; c < 3; ++c)
            distance += (pixel[c] * scale - part[c]) * (pixel[c] * scale - part[c]);
        // On a tie the earlier part stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// Counts pixels that are drawn at all and bright enough for nearestPart to name a part. Black
// shadow has alpha but no colour, so it isn't counted as part of a figure.
std::size_t partPixels(const wrn::tga::Pixels& picture) {
    std::size_t count = 0;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if (picture.rgba[(std::size_t{y} * picture.width + x) * 4 + 3] > 0 &&
                nearestPart(colourAt(picture, x, y)) >= 0)
                ++count;
    return count;
}

// The place of the face among sampleZoraParts(), as nearestPart returns it.
constexpr int kFace = 1;

class PicturesOnScreen : public wrn::test::RendererHarness {
protected:
    void SetUp() override {
        RendererHarness::SetUp();
        // A fatal failure in the base's SetUp just returns from that function, so it has to be
        // asked about here before the renderer is made.
        if (HasFatalFailure()) return;
        scene = wrn::test::sampleLotScene(drawn.sample);
        assets = std::make_unique<wrn::scene::Assets>(drawn.sample.install());
        library = std::make_unique<wrn::scene::AnimationLibrary>(*assets);
        renderer = make();
        renderer->upload(renderer->prepare(scene));
        // The tests index actors 0 and 1 directly.
        ASSERT_GE(scene.actors.size(), 2u);
    }
    void TearDown() override {
        // The renderer comes from the harness's make(), so it is let go before the harness is torn
        // down.
        renderer.reset();
        RendererHarness::TearDown();
    }
    std::vector<std::size_t> shownNow() const {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < renderer->RendererState::shown.size(); ++i)
            if (renderer->RendererState::shown[i]) shown.push_back(i);
        return shown;
    }
    // Moves the household's actor n and its parts to stand at the place, the renderer told.
    void standAt(std::size_t n, const wrn::scene::Transform& place) {
        wrn::scene::Actor& actor = scene.actors.at(n);
        // The step from the old place to the new one, applied to each part so the parts keep their
        // positions relative to the actor. An actor at x 2 with a part at 2.5, moved to x -1, is
        // shifted by -3 and its part lands at -0.5. It needs the old world, which is why that is
        // overwritten last.
        const wrn::scene::Transform moved = place * actor.world.rigidInverse();
        for (const wrn::scene::ActorSkinned& skinned : actor.skinned) {
            wrn::scene::Instance& instance = scene.instances.at(skinned.instance);
            instance.transform = moved * instance.transform;
            // The renderer was given the instances at upload, so a change in the scene has to be
            // sent to it.
            renderer->setInstance(scene, skinned.instance);
        }
        actor.world = place;
    }
    static std::vector<std::size_t> partsOf(const wrn::scene::Actor& actor) {
        std::vector<std::size_t> parts;
        for (const wrn::scene::ActorSkinned& skinned : actor.skinned)
            parts.push_back(skinned.instance);
        return parts;
    }

    wrn::test::DrawnSample drawn;
    wrn::scene::Scene scene;
    // Declared before the library, which is built on these assets, so the library is destroyed
    // first.
    std::unique_ptr<wrn::scene::Assets> assets;
    std::unique_ptr<wrn::scene::AnimationLibrary> library;
    std::unique_ptr<wrn::render::SdlGpuRenderer> renderer;
};

TEST_F(PicturesOnScreen, aPortraitShowsTheFaceInItsMiddleWithItsColourDividedByAlpha) {
    std::mt19937 random(5489);
    const wrn::scene::Actor& actor = scene.actors[0];
    const std::optional<wrn::tga::Pixels> portrait = drawPortrait(scene, *renderer, *library, actor.id, random);
    ASSERT_TRUE(portrait);
    keep(*portrait, "portrait.png");
    ASSERT_EQ(portrait->width, kPortraitSide);
    ASSERT_EQ(portrait->height, kPortraitSide);
    EXPECT_EQ(nearestPart(colourAt(*portrait, 128, 128)), kFace);
    // The fourth byte of the pixel checked above, for a picture 256 wide. The face is solid there,
    // so dividing by alpha leaves its colour alone.
    EXPECT_EQ(portrait->rgba[(128 * 256 + 128) * 4 + 3], 255);
    EXPECT_EQ(shownNow(), partsOf(actor)) << "the renderer shows the posed parts until the caller puts the lot back";

    // The same draw as the renderer gives it, premultiplied, divides into the portrait.
    wrn::scene::PortraitShot shot;
    ASSERT_TRUE(wrn::scene::portraitShot(scene, actor, nullptr, shot));
    // Has to follow the portrait directly: it draws whatever is posed and shown, which is still
    // this actor.
    std::optional<wrn::scene::Image> raw =
        renderer->drawInstancesToImage(renderCamera(shot.camera), kPortraitSide, kPortraitSide, shot.lighting);
    ASSERT_TRUE(raw);
    EXPECT_EQ(wrn::content::unpremultiplied({raw->width, raw->height, raw->pixels}).rgba, portrait->rgba);
}

TEST_F(PicturesOnScreen, thePortraitOfTwoActorsOfOneIdIsTheLastOnesAndOfIdZeroOrAnUnknownIdThereIsNone) {
    std::mt19937 random(1);
    scene.actors[1].id = scene.actors[0].id;
    ASSERT_TRUE(drawPortrait(scene, *renderer, *library, scene.actors[0].id, random));
    EXPECT_EQ(shownNow(), partsOf(scene.actors[1]));
    // A copy taken after the good portrait; the three refused ones must leave the flags as they
    // are.
    const std::vector<unsigned char> before = renderer->RendererState::shown;
    EXPECT_FALSE(drawPortrait(scene, *renderer, *library, 0, random));
    EXPECT_FALSE(drawPortrait(scene, *renderer, *library, 4321, random));
    wrn::scene::Actor withoutRig = scene.actors[0];
    withoutRig.rig.reset();
    EXPECT_FALSE(drawPortrait(scene, *renderer, *library, withoutRig, random));
    EXPECT_EQ(renderer->RendererState::shown, before);
}

TEST_F(PicturesOnScreen, aPartPictureTakesItsViewAndTheZoraViewItsSize) {
    const wrn::scene::Actor& actor = scene.actors[0];
    // The portrait's framing is borrowed as the view, so the face is again expected in the middle
    // of the picture.
    wrn::scene::PortraitShot framing;
    ASSERT_TRUE(wrn::scene::portraitShot(scene, actor, nullptr, framing));
    const wrn::scene::PictureView view{framing.camera, framing.lighting};
    const std::optional<wrn::tga::Pixels> part = drawPartPicture(
        scene, *renderer, *library, actor, wrn::scene::picturePose(wrn::scene::PictureAge::kAdult), view);
    ASSERT_TRUE(part);
    keep(*part, "part_picture.png");
    EXPECT_EQ(part->width, kPartPictureSide);
    EXPECT_EQ(part->height, kPartPictureSide);
    EXPECT_EQ(nearestPart(colourAt(*part, 128, 128)), kFace);
    EXPECT_EQ(shownNow(), partsOf(actor));

    // The view frames a Zora standing at the origin, as Change Appearance shows one.
    standAt(0, wrn::scene::Transform{});
    const std::optional<wrn::tga::Pixels> whole =
        drawZoraView(scene, *renderer, *library, actor, wrn::scene::zoraViewPose(actor.age), 300, 400, 0.4f);
    ASSERT_TRUE(whole);
    keep(*whole, "zora_view.png");
    EXPECT_EQ(whole->width, 300u);
    EXPECT_EQ(whole->height, 400u);
    // The whole figure is smaller than a face close up, so this asks for a fair number of lit
    // pixels out of 120000 and not for a certain part in the middle.
    EXPECT_GT(partPixels(*whole), 1000u);
    EXPECT_FALSE(drawZoraView(scene, *renderer, *library, actor, "pose", 0, 400, 0.4f));
}

// Two of the household standing on the sample stage's marks 4 and 6, either side of the origin where the family
// picture's floor is, lit as a portrait is.
class FamilyOnScreen : public PicturesOnScreen {
protected:
    void SetUp() override {
        PicturesOnScreen::SetUp();
        // The steps below use the assets and actors the base makes, so they can't run after its
        // failure.
        if (HasFatalFailure()) return;
        std::optional<wrn::scene::FamilyPictureStage> sample = wrn::scene::familyPictureStage(*assets, "A");
        ASSERT_TRUE(sample);
        stage = std::move(*sample);
        for (std::size_t n = 0; n < 2; ++n) {
            // Done before the actor goes into the list, so its world there is already its mark.
            // Mark 5 between the two stays empty.
            standAt(n, stage.marks.at(n == 0 ? 4 : 6));
            actors.push_back({scene.actors[n], "a-familyPose"});
        }
        stage.lighting = wrn::scene::portraitLighting(stage.camera);
        // Set after the line above, which replaces the whole lighting and would undo it.
        stage.lighting.ambient = {0.4f, 0.4f, 0.4f};
    }

    std::vector<FamilyPictureActor> actors;
    wrn::scene::FamilyPictureStage stage;
};

TEST_F(FamilyOnScreen, laysTheFamilysShadowUnderThemAndKeepsTheColourPremultiplied) {
    const std::optional<wrn::tga::Pixels> picture = drawFamilyPicture(scene, *renderer, *library, actors, stage);
    ASSERT_TRUE(picture);
    keep(*picture, "family_picture.png");
    ASSERT_EQ(picture->width, kFamilyPictureSide);
    ASSERT_EQ(picture->height, kFamilyPictureSide);
    std::vector<std::size_t> both = partsOf(actors[0].actor);
    for (const std::size_t part : partsOf(actors[1].actor))
        both.push_back(part);
    // The shown flags are read in rising order, while the two actors' parts are joined one after
    // the other.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(shownNow(), both);
    EXPECT_GT(partPixels(*picture), 2000u);

    // The same draw without the shadow: the family's own pixels are the same, the floor under them is darker.
    std::optional<wrn::scene::Image> plain = renderer->drawInstancesToImage(
        renderCamera(stage.camera), kFamilyPictureSide, kFamilyPictureSide, stage.lighting);
    ASSERT_TRUE(plain);
    std::size_t darker = 0, lighter = 0, figure = 0;
    for (std::size_t at = 0; at < plain->pixels.size(); at += 4) {
        // Solid in the plain draw means part of a figure, where the shadow lies behind and must
        // not change a byte. A changed figure pixel is counted as lighter too, so the zero
        // expected below covers both rules.
        if (plain->pixels[at + 3] == 255) {
            ++figure;
            if (!std::equal(&plain->pixels[at], &plain->pixels[at + 4], &picture->rgba[at])) ++lighter;
            continue;
        }
        // In premultiplied form black shadow adds alpha and no colour: an empty pixel (0, 0, 0, 0)
        // may become (0, 0, 0, 90), which counts as darker. More red or less alpha than before
        // would mean the shadow had been mixed in wrongly.
        if (picture->rgba[at + 3] > plain->pixels[at + 3]) ++darker;
        if (picture->rgba[at] > plain->pixels[at] || picture->rgba[at + 3] < plain->pixels[at + 3]) ++lighter;
    }
    EXPECT_GT(figure, 2000u);
    EXPECT_GT(darker, 500u) << "the shadow's pixels";
    EXPECT_EQ(lighter, 0u);
    wrn::tga::Pixels shown{plain->width, plain->height, plain->pixels};
    keep(shown, "family_picture_without_shadow.png");
}

TEST_F(FamilyOnScreen, anActorWithoutARigIsLeftOutAndNobodyPosedGivesNoPicture) {
    wrn::scene::Actor withoutRig = actors[1].actor;
    withoutRig.rig.reset();
    // One actor that can be posed is enough for a picture, and the other's parts must not be shown
    // in it.
    const std::vector<FamilyPictureActor> one{actors[0], {withoutRig, "a-familyPose"}};
    ASSERT_TRUE(drawFamilyPicture(scene, *renderer, *library, one, stage));
    EXPECT_EQ(shownNow(), partsOf(actors[0].actor));
    EXPECT_FALSE(drawFamilyPicture(scene, *renderer, *library, {{withoutRig, "a-familyPose"}}, stage));
    // An empty family is handled like one in which nobody can be posed.
    EXPECT_FALSE(drawFamilyPicture(scene, *renderer, *library, {}, stage));
}

} // namespace
} // namespace app
