/*
 * Plays the sample's live lot in a whole game and checks what the hand and the eyedropper bring to
 * the lot screen: tips over a point of the scene, a refused placement's sentence and the covering
 * picked from a floor. A show call gives a tip its text and point, and a later keep call with a
 * time decides whether it still stands. The tests pass that time in themselves and read the
 * outcome back through GameTestAccess, so the three-second limit is checked without waiting.
 */
#include "../game/game_fixture.h"
#include "../game/played_lot.h"

#include "app/camera/screen_ray.h"
#include "app/live_lot/lot_life.h"
#include "app/tools/buy_hand.h"
#include "app/tools/eyedropped_pattern.h"
#include "app/tools/hand_seams.h"
#include "app/tools/tool_point.h"
#include "content/lot/lot_reader.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace app::gametest {
namespace {

// Ninety-nine steps of 50 ms make 4.95 s, well beyond the three seconds an ordinary world tip
// stands.
constexpr std::uint64_t kFrameNs = 50'000'000;
// One nanosecond short of three seconds, the greatest age at which a tip still stands; at exactly
// 3,000,000,000 ns it is gone.
constexpr std::uint64_t kTipNs = 2'999'999'999;

// A game playing the sample's live lot, its lot scene and record the fixture's, at a scripted clock.
class LotTips : public GameTest {
protected:
    // A derived class's members are destroyed before its base's, so without this reset the game
    // would outlive `lot` while still using its assets.
    ~LotTips() override { game.reset(); } // the live lot's assets are the fixture's

    // The game has to exist before the live lot can be put into it, and `life` stays valid only as
    // long as that game does.
    void SetUp() override {
        makeGame();
        life = playLiveLot(*game, lot);
    }

    // A point straight ahead of the orbit camera, so always in view.
    std::array<float, 3> pointAhead(float along = 0.5f) const {
        const wrn::render::Camera camera = GameTestAccess::orbit(*game).camera();
        std::array<float, 3> point{};
        // Goes from the eye toward the target by `along`: 0 is the eye, 0.5 halfway, 1 the target,
        // and -1 as far behind the eye as the target is in front of it.
        for (int i = 0; i < 3; ++i)
            point[i] = camera.eye[i] + (camera.target[i] - camera.eye[i]) * along;
        return point;
    }
    const std::string& shownTip() { return GameTestAccess::screen(*game).worldTip; }
    // Taking the list also empties it, so each call counts only the textures changed since the
    // call before. The eyedropper test relies on this to tell one drawing from many.
    std::size_t texturesMade() { return GameTestAccess::screen(*game).takeChangedTextures().size(); }

    wrn::test::LiveLotFixture lot;
    const LotLife* life = nullptr; // the game's
};

// Repeating the same text has to renew the tip's time and move its point, yet not draw its picture
// again.
TEST_F(LotTips, theSameEyedropperTextFrameAfterFrameShowsOneTipThatNeverTimesOutAndFollowsThePoint) {
    std::array<float, 3> point = pointAhead();
    game->showEyedropTip("Armchair", point);
    EXPECT_EQ(shownTip(), "Armchair");
    EXPECT_GT(texturesMade(), 0u) << "the tip's picture is made once";
    for (int frame = 1; frame < 100; ++frame) {
        scripted.now += kFrameNs;
        // The point drifts a little each frame, 0.99 in all, so a tip that stayed at its first
        // point would fail the comparison below.
        point[0] += 0.01f;
        game->showEyedropTip("Armchair", point);
        GameTestAccess::keepWorldTip(*game, scripted.now);
        ASSERT_TRUE(GameTestAccess::worldTip(*game).shown) << "frame " << frame;
        EXPECT_EQ(GameTestAccess::worldTip(*game).point, point);
    }
    EXPECT_EQ(shownTip(), "Armchair") << "five seconds of frames, and the tip still stands";
    EXPECT_EQ(texturesMade(), 0u) << "the tip was shown once, not again every frame";

    const auto [width, height] = GameTestAccess::windowSize(*game);
    // Projects the last frame's point to a window pixel. The tip is placed in UI units, so the
    // pixel is divided by the UI scale and cut to a whole number: pixel 301 at scale 2 gives 150.
    const std::optional<std::array<int, 2>> pixel =
        screenPixel(GameTestAccess::orbit(*game).camera(), width, height, point);
    ASSERT_TRUE(pixel);
    const float scale = GameTestAccess::uiScale(*game);
    EXPECT_EQ(GameTestAccess::screen(*game).worldTipAt.x, static_cast<int>(static_cast<float>((*pixel)[0]) / scale));
    EXPECT_EQ(GameTestAccess::screen(*game).worldTipAt.y, static_cast<int>(static_cast<float>((*pixel)[1]) / scale));
}

// The eyedropper's text is remembered apart from the world tip on the screen. An empty text hides
// the tip only while such a text is held, so calling it every frame over nothing can't wipe out
// another tool's message.
TEST_F(LotTips, anEmptyEyedropperTextHidesItsTipOnceAndThenLeavesOtherTipsAlone) {
    game->showEyedropTip("Armchair", pointAhead());
    game->showEyedropTip("", pointAhead());
    EXPECT_EQ(shownTip(), "");
    EXPECT_FALSE(GameTestAccess::worldTip(*game).shown);
    EXPECT_EQ(GameTestAccess::eyedropTipText(*game), "");

    game->showWorldTip("Not enough money", pointAhead());
    game->showEyedropTip("", pointAhead());
    EXPECT_EQ(shownTip(), "Not enough money") << "no eyedropper tip was held, so nothing is hidden";
    EXPECT_TRUE(GameTestAccess::worldTip(*game).shown);
}

TEST_F(LotTips, aWorldTipStandsThreeSecondsAndGoesWhenItsPointLeavesTheView) {
    // Each row shows the tip afresh and lets one condition decide. The point behind the eye is
    // tried after only 50 ms, so its tip can't have gone because of its age.
    const struct {
        const char* name;
        std::uint64_t after;
        std::array<float, 3> point;
        bool kept;
    } rows[] = {
        {"just under 3 s", kTipNs, pointAhead(), true},
        {"past 3 s", kTipNs + 1, pointAhead(), false},
        {"behind the eye", kFrameNs, pointAhead(-1.0f), false},
    };
    for (const auto& row : rows) {
        game->showWorldTip("Not enough money", row.point);
        // Ages are counted from the time the game itself stored, so the one-nanosecond boundary
        // holds whatever the clock read when the tip was shown.
        const std::uint64_t shownAt = GameTestAccess::worldTip(*game).shownAt;
        GameTestAccess::keepWorldTip(*game, shownAt + row.after);
        EXPECT_EQ(GameTestAccess::worldTip(*game).shown, row.kept) << row.name;
        EXPECT_EQ(shownTip(), row.kept ? "Not enough money" : "") << row.name;
    }
}

// The first tip is shown while the lot is still played, so there is something left to hide once
// `lotPlayed` is false. Both show calls after that must change nothing.
TEST_F(LotTips, nothingIsShownWithoutAPlayedLotButATipIsHiddenEvenThen) {
    game->showWorldTip("Not enough money", pointAhead());
    GameTestAccess::lotPlayed(*game) = false;
    game->showEyedropTip("Armchair", pointAhead());
    EXPECT_EQ(GameTestAccess::eyedropTipText(*game), "");
    EXPECT_EQ(shownTip(), "Not enough money");
    game->hideWorldTip();
    EXPECT_EQ(shownTip(), "");
    game->showWorldTip("Not enough money", pointAhead());
    EXPECT_EQ(shownTip(), "");
}

// A refusal is where the simulation refused the spot, in its own order (x, y): its sentence stands over that spot.
TEST_F(LotTips, aRefusedPlacementsSentenceStandsOverTheRefusedSpot) {
    // A fixed sentence replaces the lookup in the refusal table, so the test depends only on where
    // the tip is put.
    GameTestAccess::handSeams(*game).refusalText = [](const HandSeams::TextLookup&, int, std::uint16_t, std::uint16_t) {
        return std::string("Can't go there");
    };
    const wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
    const wrn::sim::SimObject* offDiagonal = nullptr;
    std::uint32_t id = 0;
    // Swapping x and y moves a spot near the diagonal hardly at all, which the tolerance below
    // would let pass. Three tiles or more between the two make a swap show. The loop doesn't stop
    // at a match, so the last fitting object is used.
    for (const auto& [objectId, object] : life->simulation->world().objects)
        if (object->onGrid && std::abs(int(object->tileX) - int(object->tileY)) >= 3 &&
            life->handScenePoint(objectId, scene)) {
            offDiagonal = object.get();
            id = objectId;
        }
    ASSERT_NE(offDiagonal, nullptr) << "the sample lot has an object well off its diagonal";
    // The object's position is fixed point with 16 fraction bits, while the refusal takes tiles:
    // 360448 / 65536 = 5.5.
    const wrn::sim::PlacementRefusal refusal{1, offDiagonal->x / 65536.0f, offDiagonal->y / 65536.0f,
                                             offDiagonal->level};

    game->refusedHand({.kind = HandPaid::refused, .code = 1, .object = id, .refusal = refusal});

    ASSERT_EQ(shownTip(), "Can't go there");
    const std::array<float, 3> tip = GameTestAccess::worldTip(*game).point;
    const std::array<float, 3> object = *life->handScenePoint(id, scene);
    // Only the two ground axes are compared; the tip's height is left open.
    EXPECT_NEAR(tip[0], object[0], 1.0f) << "the sentence stands over the object's own tile, not its mirror";
    EXPECT_NEAR(tip[1], object[1], 1.0f);
}

// The eyedropper over a floor quarter with a pattern: the lot screen's floor covering of that pattern's name.
TEST_F(LotTips, aCoveringPickGivesTheLotScreensCoveringOfThePatternsName) {
    const wrn::content::Lot& record = *GameTestAccess::lotRecord(*game);
    const wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
    std::optional<std::size_t> floor;
    for (std::size_t i = 0; i < scene.instances.size() && !floor; ++i)
        if (scene.instances[i].part == wrn::scene::Part::kFloor) floor = i;
    ASSERT_TRUE(floor) << "the sample lot has floors";
    const auto route = [this](const std::array<float, 3>& p) { return toolRoutePoint(*life, p); };
    std::optional<std::array<float, 3>> point;
    std::optional<EyedroppedPattern> pattern;
    // Adding 0.25 to both coordinates probes inside a single quarter of each tile, since a floor
    // pattern belongs to a quarter. All three loops stop at the first hit, so `pattern` still
    // belongs to `point` afterwards.
    for (int level = 1; level <= 2 && !point; ++level)
        for (int x = 0; x < 16 && !point; ++x)
            for (int y = 0; y < 16 && !point; ++y) {
                const std::array<float, 3> at = life->scenePointAt(x + 0.25f, y + 0.25f, level, scene);
                pattern = eyedroppedPattern(scene, record, {*floor, 1.0f, 0}, at, route);
                if (pattern) point = at;
            }
    ASSERT_TRUE(point) << "a floor quarter of the sample has a pattern";
    ASSERT_EQ(pattern->kind, EyedroppedPattern::floor);

    EXPECT_EQ(game->eyedropCovering({*floor, 1.0f, 0}, *point), nullptr) << "no covering of that name";
    LotUi& screens = *GameTestAccess::lotUi(*game);
    // Both coverings carry the pattern's name, and the wall comes first, so a search by name alone
    // would return the wrong one.
    screens.coverings = {{wrn::content::CoveringKind::wall, 0x51, "", "Wall", "", pattern->name, 3},
                         {wrn::content::CoveringKind::floor, 0x52, "", "Floor", "", pattern->name, 4}};
    std::string lowered = pattern->name;
    // The name index is keyed in lowercase, so the capitals A to Z are lowered here: "Tile"
    // becomes "tile".
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The key's flag is true for a wall and false for a floor; the value is the position in
    // `coverings`, so the two lists must be filled in step.
    screens.coveringsByName = {{{true, lowered}, 0}, {{false, lowered}, 1}};
    const wrn::content::Covering* found = game->eyedropCovering({*floor, 1.0f, 0}, *point);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->guid, 0x52u) << "the floor covering, not the wall's";
    EXPECT_EQ(game->eyedropCovering({*floor, 1.0f, 7}, *point), nullptr) << "a hit on an object";
    // An instance index equal to the list's size is one past its end and has to give nothing
    // rather than be read.
    EXPECT_EQ(game->eyedropCovering({scene.instances.size(), 1.0f, 0}, *point), nullptr);

    // The lot mouse hands the pick's GUID on: the lot screen makes that covering its choice.
    LotMouseServices& mouse = GameTestAccess::lotMouseServices(*game);
    mouse.pickCovering(0x52);
    EXPECT_EQ(screens.chosenFloor, 0x52u);
    EXPECT_TRUE(screens.floorPicked);
    // An unknown GUID must leave the earlier choice standing, not clear it.
    mouse.pickCovering(0x53);
    EXPECT_EQ(screens.chosenFloor, 0x52u) << "a GUID of no listed covering";
    mouse.eyedropFence(31);
    EXPECT_EQ(screens.fenceToShow, 31u);
}

} // namespace
} // namespace app::gametest
