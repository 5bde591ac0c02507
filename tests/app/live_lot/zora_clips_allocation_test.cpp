/*
 * Plays the same walking figure twice and counts allocation requests around the second call alone,
 * once without and once with a binding memo, so the first call has to grow the storage that the
 * second one uses again.
 */
#include "support/allocation_watch.h"
#include "support/walking_clips.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ZoraClipsAllocation, aWarmCallOfTheSameInputsAllocatesNothing) {
    wrn::test::WalkingClips walking;
    walking.play();
    ASSERT_EQ(walking.actor.clips.size(), 1u + 1u + 3u + 2u); // idle, previous, poses, overlays
    wrn::test::allocation::start();
    walking.play();
    wrn::test::allocation::stop();
    EXPECT_EQ(wrn::test::allocation::requests.load(), 0u);
    EXPECT_EQ(walking.actor.clips.size(), 7u);
}

TEST(ZoraClipsAllocation, aWarmCallWithABindingMemoAllocatesNothing) {
    wrn::test::WalkingClips walking;
    BindingMemo memo;
    walking.inputs.bindings = &memo;
    walking.play();
    // The idle takes no memo entry, so seven clips make six.
    ASSERT_EQ(memo.entries.size(), 1u + 3u + 2u); // previous, poses, overlays
    wrn::test::allocation::start();
    walking.play();
    wrn::test::allocation::stop();
    EXPECT_EQ(wrn::test::allocation::requests.load(), 0u);
    EXPECT_EQ(walking.actor.clips.size(), 7u);
}

} // namespace
} // namespace app
