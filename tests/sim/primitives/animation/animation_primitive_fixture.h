#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sim/primitives/animation/vm_animation.h"
#include "support/fake_clip_library.h"
#include "support/primitive_harness.h"

namespace wrn::test {

// A lot for the animation primitives of the switch: me is an adult person, the lot knows the clips a test names,
// and the time is 1000 ms.
class AnimationPrimitiveTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kOwn = PrimitiveHarness::kCodeGroup;
    static constexpr std::uint8_t kLiteral = 7;
    static constexpr float kFade = 233.33333f;

    AnimationPrimitiveTest() : me(lot.person()) {
        sim::vm_detail::installAnimationPrimitives(lot.vm.hooks);
        lot.setMe(me);
        me.ensurePersonData()[58] = 30;
        lot.world.simulationTime = 1000.0;
        clips.installLength(lot.world);
    }

    // Entry `id` of the list in the group reads `text`; a known clip of that name lasts `length` ms.
    void entry(std::uint16_t list, std::uint16_t id, const std::string& text, std::uint32_t group = kOwn) {
        auto& entries = lot.code.texts[{group, list}];
        if (entries.size() <= id) entries.resize(id + 1);
        entries[id] = text;
    }
    void known(const std::string& name, float length) { clips.clips[name].lengthMs = length; }
    void at(double now) { lot.world.simulationTime = now; }
    StepAnswer run(const bhav::Instruction& instruction) { return lot.step(instruction); }
    // The answer must be true, without a stop.
    void expectTrue(const StepAnswer& answer) {
        EXPECT_FALSE(answer.stopped) << answer.message << " " << answer.detail;
        EXPECT_TRUE(answer.branch);
    }
    void expectStop(const StepAnswer& answer, const std::string& message, const std::string& detail) {
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, sim::Outcome::error);
        EXPECT_EQ(answer.message, message);
        EXPECT_EQ(answer.detail, detail);
    }

    PrimitiveHarness lot;
    FakeClipLibrary clips;
    sim::SimObject& me;
};

} // namespace wrn::test
