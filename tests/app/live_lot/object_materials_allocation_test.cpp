/*
 * Checks that asking for another joint of a rig already posed reuses what the first call
 * allocated. That first call, outside the watch, loads the rig and clip and grows the scratch
 * poses and the joint list.
 */
#include "app/live_lot/object_materials.h"

#include "app/live_lot/object_materials_fixture.h"

#include "support/allocation_watch.h"

#include <utility>
#include <vector>

namespace app {
namespace {

using wrn::test::ObjectMaterialsScene;
namespace allocation = wrn::test::allocation;

TEST_F(ObjectMaterialsScene, aSecondJointPoseOfTheSameRigAllocatesNothing) {
    wrn::sim::SimObject object;
    object.animation = wrn::sim::PlayingAnimation{.name = wrn::test::kZoraIdle, .startMs = 0, .lengthMs = 10000};
    wrn::scene::AnimationLibrary animations(*assets);
    std::vector<std::pair<unsigned, wrn::scene::Transform>> joints;
    ASSERT_TRUE(cache->jointPose(object, 250, animations, "skel", "spine", &joints, nullptr));
    const wrn::scene::Transform* scratch = cache->poseScratch.data();

    // Nothing but the call stands between start and stop, so the expectations' own allocations
    // aren't counted.
    allocation::start();
    const bool posed = cache->jointPose(object, 600, animations, "skel", "head", &joints, nullptr).has_value();
    allocation::stop();
    EXPECT_TRUE(posed);
    EXPECT_EQ(allocation::requests.load(), 0u);
    // An unchanged address shows the scratch storage was kept.
    EXPECT_EQ(cache->poseScratch.data(), scratch);
}

} // namespace
} // namespace app
