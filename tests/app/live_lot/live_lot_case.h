#pragma once

#include "app/live_lot/lot_life.h"
#include "formats/scene/anim.h"
#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::test {

// A fresh live lot per test on a copy of the sample lot's scene, traced into it; the sample is built once a suite.
class LiveLotCase : public testing::Test {
protected:
    static void SetUpTestSuite() { shared() = std::make_unique<LiveLotFixture>(); }
    static void TearDownTestSuite() { shared().reset(); }
    static std::unique_ptr<LiveLotFixture>& shared() {
        static std::unique_ptr<LiveLotFixture> fixture;
        return fixture;
    }

    void SetUp() override {
        life = std::make_unique<app::LotLife>(shared()->load(), *shared()->assets, nullptr);
        scene = shared()->scene;
        shown.assign(scene.instances.size(), 1);
        life->traceIn(scene, pose, shown);
    }

    sim::World& world() { return life->simulation->world(); }
    sim::SimObject& simulated(std::int16_t id) { return *world().findIncludingRemoved(id); }
    scene::PlacedObject& placed(std::int16_t id) {
        for (scene::PlacedObject& object : scene.placedObjects)
            if (object.objectId == std::uint32_t(id)) return object;
        throw std::runtime_error("not placed");
    }
    std::int16_t zora(std::size_t n) const { return shared()->sample().zora().at(n); }
    sim::SimObject& zoraObject(std::size_t n) { return simulated(zora(n)); }
    std::int16_t neighborOf(std::size_t n) { return world().neighborIdOf(zoraObject(n)); }
    // The Zora stands for a neighbor of its own, which has no character file.
    static constexpr std::int16_t kOwnNeighbor = 700;
    static constexpr std::uint32_t kOwnGuid = 0x5A00F700;
    void withoutFile(std::size_t n) {
        sim::SavedNeighbor neighbor;
        neighbor.guid = kOwnGuid;
        world().ownNeighborhood().neighbors[kOwnNeighbor] = neighbor;
        zoraObject(n).definition.words[14] = static_cast<std::uint16_t>(kOwnGuid & 0xFFFF);
        zoraObject(n).definition.words[15] = static_cast<std::uint16_t>(kOwnGuid >> 16);
    }
    std::int16_t firstOf(std::uint32_t guid) const { return shared()->sample().firstOf(guid); }
    // Puts the animation into the live lot's library under its name.
    void addAnimation(anim::Animation animation) {
        const std::string name = animation.name;
        life->animations.byName[name] = std::make_shared<const anim::Animation>(std::move(animation));
    }

    std::unique_ptr<app::LotLife> life;
    scene::Scene scene;
    scene::ScenePose pose;
    std::vector<std::uint8_t> shown;
};

} // namespace wrn::test
