/*
 * Checks that fadeProps fades what stands between the eye and the lot and puts it back when fading
 * stops. The fixture sets two props into the lot's scene and shows it; a test then calls fadeProps
 * with an eye and compares the scene's shape colours, the game's stored alphas and the calls the
 * renderer recorded. Expected alphas come from the propfade functions themselves, so the tests
 * check which boxes and eye are used and where the results go, not the formula.
 */
#include "lot_view_fixture.h"

#include "scene/view/prop_fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace app::gametest {
namespace {

using wrn::scene::propfade::Box;
using Colour4 = std::optional<std::array<float, 4>>;

// The first prop is a tall post standing 3 units west of the lot, on ground near it; the eye is 5 units west of the
// lot, 8 up. The third prop sinks below the ground.
class PropFadingTest : public LotViewTest {
protected:
    static constexpr std::array<float, 3> kEye{-5, 10, 8};

    // Two points give a mesh its bounds: the post is 2 by 2 and rises from 0 to 20, the other lies
    // from -10 to -5. Instance 1 is left without a mesh. show() comes last, once the props are in
    // place.
    PropFadingTest() {
        wrn::scene::Primitive post;
        post.positions = {-1, -1, 0, 1, 1, 20};
        lot.scene.meshes.resize(2);
        lot.scene.meshes[0].primitives.push_back(post);
        wrn::scene::Primitive sunk;
        sunk.positions = {-1, -1, -10, 1, 1, -5};
        lot.scene.meshes[1].primitives.push_back(sunk);
        placeProp(lot.scene.instances[0], 0, 97, 60);
        placeProp(lot.scene.instances[2], 1, 97, 64);
        lot.scene.instances[2].shapeColor = std::array<float, 4>{0.2f, 0.3f, 0.4f, 0.5f};
        show();
    }
    static void placeProp(wrn::scene::Instance& instance, int mesh, float x, float y) {
        instance.mesh = mesh;
        instance.transform = wrn::scene::Transform::at(x, y, 0, 0);
        instance.groundRect = std::array<float, 4>{x - 1, y - 1, x + 1, y + 1};
    }
    // The post's alpha and lot 7's imposter alpha as the fading functions give them at the eye.
    static float postAlpha(std::array<float, 3> eye) {
        // The post in the lot's own coordinates: placed at 97, 60, it has its box around -3, 10,
        // an offset of 100 and 50. So 96 to 98 becomes -4 to -2, and 59 to 61 becomes 9 to 11.
        const Box post{{-4, 9, 0}, {-2, 11, 20}};
        // Both optionals are read unchecked, so the eye must be one for which reach and alpha have
        // a value.
        const std::optional<float> reach = wrn::scene::propfade::reach(eye, {20, 20});
        return *wrn::scene::propfade::alpha(post, eye, *reach, 2500);
    }
    static float imposterAlpha(std::array<float, 3> eye) {
        const Box part{{-5, 10, 0}, {-1, 12, 10}};
        const std::optional<float> reach = wrn::scene::propfade::reach(eye, {20, 20});
        return wrn::scene::propfade::imposterAlpha(part, eye, *reach, 2500);
    }
    // A reference into the game's own table, so a test can plant boxes that the next fadeProps
    // reads.
    Game::Surroundings& ring() { return GameTestAccess::surroundingsTable(*game).at(6); }
};

TEST_F(PropFadingTest, aPropBetweenTheEyeAndTheLotFadesAsTheFadingFunctionsSay) {
    const float alpha = postAlpha(kEye);
    ASSERT_LT(alpha, 1.0f) << "the fixture's post must fade";
    GameTestAccess::fadeProps(*game, kEye);
    EXPECT_EQ(scene().instances[0].shapeColor, (Colour4{{1, 1, 1, alpha}}));
    EXPECT_EQ(renderer.shapeColoured, std::vector<std::size_t>{0}) << "the renderer is told, only of the post";
    const float imposter = imposterAlpha(kEye);
    ASSERT_LT(imposter, 1.0f);
    EXPECT_EQ(GameTestAccess::fadedImposters(*game), (std::map<std::uint32_t, float>{{7, imposter}}));
    ASSERT_FALSE(renderer.imposterAlphas.empty());
    EXPECT_EQ(renderer.imposterAlphas.back(), std::pair(7u, imposter));
}

TEST_F(PropFadingTest, theBoxesAreMadeOnceAndTheSameEyeAgainSendsNothing) {
    GameTestAccess::fadeProps(*game, kEye);
    ASSERT_EQ(ring().propBoxes.size(), std::size_t{kProps});
    EXPECT_TRUE(ring().propBoxes[0]);
    EXPECT_FALSE(ring().propBoxes[1]) << "no mesh, no box";
    ASSERT_TRUE(ring().imposterBoxes);
    EXPECT_EQ(ring().imposterBoxes->size(), 2u);

    const Box marked{{900, 900, 0}, {901, 901, 1}}; // far off: it wouldn't fade
    // Slot 1 had no box, so this one would be gone if the second call made the boxes again.
    ring().propBoxes[1] = marked;
    const std::size_t colours = renderer.shapeColoured.size();
    const std::size_t alphas = renderer.imposterAlphas.size();
    GameTestAccess::fadeProps(*game, kEye);
    EXPECT_EQ(renderer.shapeColoured.size(), colours) << "the same eye: no shape colour";
    EXPECT_EQ(renderer.imposterAlphas.size(), alphas) << "and no imposter alpha";
    ASSERT_TRUE(ring().propBoxes[1]);
    EXPECT_EQ(ring().propBoxes[1]->min, marked.min) << "the boxes aren't made again";
}

TEST_F(PropFadingTest, withoutReachOrWithTheEyeOverTheLotEverythingFadedComesBack) {
    struct Case {
        const char* what;
        float reach;
        std::array<float, 3> eye;
    };
    for (const Case& c : {Case{"reach 0", 0, kEye}, Case{"eye over the lot", 2500, {10, 10, 30}}}) {
        SCOPED_TRACE(c.what);
        // The first case leaves the reach at 0, so it is set back here; the call then fades the
        // post and lot 7, which gives the next call something to undo.
        GameTestAccess::lotViewOptions(*game).propFadeSquared = 2500;
        GameTestAccess::fadeProps(*game, kEye);
        ASSERT_TRUE(scene().instances[0].shapeColor);
        ASSERT_FALSE(GameTestAccess::fadedImposters(*game).empty());

        GameTestAccess::lotViewOptions(*game).propFadeSquared = c.reach;
        // Emptied so that what is found below was sent by the call that ends the fading.
        renderer.shapeColoured.clear();
        GameTestAccess::fadeProps(*game, c.eye);
        EXPECT_FALSE(scene().instances[0].shapeColor);
        EXPECT_NE(std::find(renderer.shapeColoured.begin(), renderer.shapeColoured.end(), 0u),
                  renderer.shapeColoured.end())
            << "told on that frame";
        EXPECT_TRUE(GameTestAccess::fadedImposters(*game).empty());
        EXPECT_EQ(renderer.imposterAlphas.back(), std::pair(7u, 1.0f));
        EXPECT_FALSE(scene().instances[2].shapeColor) << "without fading every prop is drawn plainly";
    }
}

TEST_F(PropFadingTest, anAlphaOfOneMeansNoColourAndAPropWithoutAnAlphaKeepsItsColour) {
    // Planted so that the call has a colour to take away; leaving it in place would fail the test.
    scene().instances[0].shapeColor = std::array<float, 4>{1, 1, 1, 1};
    const std::array<float, 3> far{-900, 10, 8};
    ASSERT_EQ(postAlpha(far), 1.0f);
    ring().propBoxes.assign(kProps, std::nullopt);
    ring().propBoxes[2] = Box{{-4, 13, -10}, {-2, 15, -5}}; // the sunk prop: its alpha has no value
    GameTestAccess::fadeProps(*game, far);
    EXPECT_FALSE(scene().instances[0].shapeColor) << "alpha 1: none, not a colour with alpha 1";
    // No value is not the same as alpha 1: the colour stays as it was and the renderer isn't told.
    EXPECT_EQ(scene().instances[2].shapeColor, (Colour4{{0.2f, 0.3f, 0.4f, 0.5f}}));
    EXPECT_EQ(std::count(renderer.shapeColoured.begin(), renderer.shapeColoured.end(), 2u), 0);
}

TEST_F(PropFadingTest, unfadingSendsAlphaOneForEachFadedImposterAndForgetsThem) {
    // Lots 7 and 9 are sent in this order because a std::map is walked by key.
    GameTestAccess::fadedImposters(*game) = {{7, 0.5f}, {9, 0.25f}};
    renderer.imposterAlphas.clear();
    GameTestAccess::unfadeImposters(*game);
    EXPECT_EQ(renderer.imposterAlphas, (std::vector<std::pair<unsigned, float>>{{7, 1.0f}, {9, 1.0f}}));
    EXPECT_TRUE(GameTestAccess::fadedImposters(*game).empty());
}

TEST_F(PropFadingTest, aHouseFadesLikeAnImposterAndComesBackWithoutFading) {
    // The house's parts are instances 7 and 8, so the scene needs nine.
    scene().instances.resize(9);
    Game::NeighborHouse house;
    house.lot = 7;
    house.firstInstance = 7;
    house.instanceCount = 2;
    // The same box as in imposterAlpha, so the house must get that very alpha.
    house.box = Box{{-5, 10, 0}, {-1, 12, 10}};
    GameTestAccess::houses(*game).push_back(house);
    const float alpha = imposterAlpha(kEye);
    GameTestAccess::fadeProps(*game, kEye);
    EXPECT_EQ(GameTestAccess::houses(*game)[0].alpha, alpha);
    EXPECT_EQ(scene().instances[8].shapeColor, (Colour4{{1, 1, 1, alpha}}));

    GameTestAccess::lotViewOptions(*game).propFadeSquared = 0; // as with real houses chosen
    renderer.shapeColoured.clear();
    GameTestAccess::fadeProps(*game, kEye);
    EXPECT_EQ(GameTestAccess::houses(*game)[0].alpha, 1.0f);
    EXPECT_FALSE(scene().instances[7].shapeColor);
    // Houses are sent before props. Instance 1 had no colour to lose, so it isn't in the list.
    EXPECT_EQ(renderer.shapeColoured, (std::vector<std::size_t>{7, 8, 0, 2}))
        << "both house parts, then the post and the sunk prop, which kept its own colour while fading was on";
}

} // namespace
} // namespace app::gametest
