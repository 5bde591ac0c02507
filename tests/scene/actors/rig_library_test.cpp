/*
 * Checks what RigLibrary shares and what it declines to keep, and how part adjustments are laid
 * onto a rig. Rigs are shared by skeleton, stretch and teen arms, and an animation is bound to the
 * rig of its own key. The tests look into the library's maps after the requests, so both a
 * duplicate and a stored failure change a size.
 */
#include "scene/actors/zora_fixture.h"

#include "scene/posing/animation_binding.h"

namespace wrn::scene {
namespace {

using test::ZoraScene;

TEST_F(ZoraScene, RigsAreSharedPerSkeletonStretchAndTeenArms) {
    const auto adult = rigs->rig("skel", 1.0f, false);
    ASSERT_NE(adult, nullptr);
    EXPECT_EQ(rigs->rig("skel", 1.0f, false), adult);
    // Loaded past the library, as an unstretched reference for the shared rigs.
    const Rig loaded = loadRig(*assets, "skel");
    EXPECT_EQ(adult->nodes.size(), loaded.nodes.size());

    const auto tall = rigs->rig("skel", 1.25f, false);
    const auto teen = rigs->rig("skel", 1.0f, true);
    ASSERT_TRUE(tall && teen);
    EXPECT_NE(tall, adult);
    EXPECT_NE(teen, adult);
    EXPECT_EQ(tall->stretch, 1.25f);
    const auto spine = static_cast<std::size_t>(loaded.find("spine"));
    EXPECT_EQ(tall->nodes[spine].place, stretched(loaded, 1.25f).nodes[spine].place);
    // Keeps the line above from passing for nothing: the stretch must really have moved the spine.
    EXPECT_NE(tall->nodes[spine].place, adult->nodes[spine].place);
    const int arm = adult->find("l_upperarm");
    EXPECT_EQ(adult->nodes[static_cast<std::size_t>(arm)].stretchAxis, 3);
    EXPECT_EQ(teen->nodes[static_cast<std::size_t>(arm)].stretchAxis, 1);
    // Four requests, three keys: the plain rig was asked for twice.
    EXPECT_EQ(rigs->rigs.size(), 3u);
}

// Unlike AnimationLibrary, which stores a null for a miss, a failed rig leaves no entry, so each
// later request tries again.
TEST_F(ZoraScene, NoRigIsKeptForAnEmptyOrUnloadableSkeleton) {
    EXPECT_EQ(rigs->rig("", 1.0f, false), nullptr);
    EXPECT_EQ(rigs->rig("missing", 1.0f, false), nullptr);
    EXPECT_EQ(rigs->rig("missing", 1.0f, false), nullptr);
    EXPECT_TRUE(rigs->rigs.empty());
}

TEST_F(ZoraScene, AnimationsBindUnmirroredToTheRigOfTheirOwnKey) {
    const auto idle = rigs->animation("skel", 2.0f, "a-idle", false);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(rigs->animation("skel", 2.0f, "a-idle", false), idle);
    EXPECT_FALSE(idle->mirrored);
    const auto rig = rigs->rig("skel", 2.0f, false);
    const RigAnimation expected = bindAnimation(*rig, idle->animation, false);
    EXPECT_EQ(idle->turnChannels, expected.turnChannels);
    // Asserted before the indexing below, which relies on one fit per node.
    ASSERT_EQ(idle->placeFits.size(), rig->nodes.size());
    EXPECT_EQ(idle->placeFits[static_cast<std::size_t>(rig->find("spine"))].scale,
              2.0f); // the spine's stretch: the 2.0 rig's, not the 1.0 one's
    EXPECT_NE(rigs->animation("skel", 1.0f, "a-idle", false), idle);
    // The requests at 2.0 share one entry and the one at 1.0 adds the second.
    EXPECT_EQ(rigs->animations.size(), 2u);
}

TEST_F(ZoraScene, OnlyBoundAnimationsAreKept) {
    struct Case {
        const char* skeleton;
        const char* animation;
    };
    // In turn: no skeleton, no animation name, a name that isn't in the package, and bytes that
    // don't parse.
    for (const Case& c :
         {Case{"missing", "a-idle"}, Case{"skel", ""}, Case{"skel", "nothing"}, Case{"skel", "broken"}}) {
        EXPECT_EQ(rigs->animation(c.skeleton, 1.0f, c.animation, false), nullptr) << c.skeleton << c.animation;
    }
    EXPECT_TRUE(rigs->animations.empty());
    EXPECT_EQ(assets->problems.size(), 1u); // the broken one, reported by the reader
}

// Adjustments are applied in order of rising kind, whatever order the look lists them in, and the
// last one written to a joint stays. The spine is adjusted by kind 8 first and kind 4 second, and
// 8 still wins.
TEST_F(ZoraScene, LaterPartKindsWinTheJointsTheyShare) {
    const Place bodyPlace{1, 2, 3}, topPlace{4, 5, 6};
    // Both have unit length (0.36 + 0.64 = 1), so they can be compared unchanged even if they are
    // normalized on the way.
    const Turn bodyTurn{0, 0, 0.6f, 0.8f}, topTurn{0.6f, 0, 0, 0.8f};
    ZoraLook worn;
    worn.parts = {{.kind = 8, .jointAdjusts = {{.bone = "spine", .place = bodyPlace, .turn = bodyTurn}}},
                  {.kind = 4, .jointAdjusts = {{.bone = "spine", .place = topPlace, .turn = topTurn}}},
                  {.kind = 4, .jointAdjusts = {{.bone = "head", .place = topPlace}}},
                  {.kind = 4, .jointAdjusts = {{.bone = "head", .place = bodyPlace}}}};
    Rig rig = test::loadedRig(test::zoraSkeleton());
    wearPartJoints(rig, worn);
    const Rig::Node& spine = rig.nodes[static_cast<std::size_t>(rig.find("spine"))];
    EXPECT_EQ(spine.place, bodyPlace);
    EXPECT_EQ(spine.turn, bodyTurn);
    EXPECT_EQ(rig.nodes[static_cast<std::size_t>(rig.find("head"))].place, bodyPlace); // equal kinds: look order
}

} // namespace
} // namespace wrn::scene
