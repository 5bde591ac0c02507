/*
 * Runs compute on whole furnished lots and at its limits, where other tests look at single parts.
 * Equality is checked bit for bit: bitsOf has Flatten turn a Result into a list of 32-bit words,
 * and two such lists are compared. The threaded tests start their threads on shared inputs and
 * join them before reading what the threads wrote. The last two tests push a lot past a limit and
 * expect a result that is flagged as incomplete but still lit.
 */
#include "scene/lighting/lot_lighting.h"

#include "scene/lighting/level_input.h"
#include "support/furnished_lot.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace wrn::scene::lotlighting {
namespace {

using test::FurnishedLot;
using test::LotBuilder;
using Bits = std::vector<std::uint32_t>;

// Every number of a result in a fixed order, floats as their bits, so equal lists mean a bit-for-bit equal result.
class Flatten {
public:
    Bits bits;

    void add(float v) { bits.push_back(std::bit_cast<std::uint32_t>(v)); }
    // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF. Callers that pack several values into one
    // word must stay within those 32 bits.
    void add(std::int64_t v) { bits.push_back(std::uint32_t(v)); }
    template <std::size_t N> void add(const std::array<float, N>& v) {
        for (float f : v)
            add(f);
    }
    // The cast makes the first shift a 64-bit one, so a red of 255 moved up by 24 bits cannot
    // overflow an int. Red 1, green 2, blue 3 and alpha 4 give 0x01020304.
    void add(const walllight::Pixel& p) { add(std::int64_t(p.r) << 24 | p.g << 16 | p.b << 8 | p.a); }

    void add(const floorlight::Grid& g) {
        add(std::int64_t(g.level)), add(std::int64_t(g.width)), add(std::int64_t(g.height)), add(g.insideAmbient);
        add(g.outsideAmbient), add(g.threshold), add(std::int64_t(g.steps)), add(std::int64_t(g.removeOutsideAmbient));
        // The flags of a half share one word: dirs from bit 16 up, otherHalf from bit 8 and
        // present from bit 0. With dirs 5 and both others 1 the word is 0x00050101.
        for (const floorlight::Cell& cell : g.cells)
            for (const floorlight::Half& h : cell.halves)
                add(h.color), add(std::int64_t(h.dirs) << 16 | h.otherHalf << 8 | h.present), add(std::int64_t(h.room));
        for (const floorlight::Tile& t : g.tiles)
            add(std::int64_t(t.floor) << 8 | t.diagonal);
    }
    void add(const walllight::Run& run) {
        add(std::int64_t(run.level)), add(std::int64_t(run.room)), add(std::int64_t(run.lamplit)), add(run.angle);
        for (const walllight::Segment& s : run.segments) {
            add(s.x0), add(s.y0), add(s.x1), add(s.y1);
            for (const auto& column : s.light)
                for (const walllight::Pixel& p : column)
                    add(p);
            for (const auto& column : s.padded)
                for (const walllight::Pixel& p : column)
                    add(p);
        }
    }
    // The flag goes in first, so an empty set leaves a 0 in the list instead of no trace at all,
    // and a filled one leaves a 1 before its colours.
    void add(const std::optional<roomlight::Lights>& lights) {
        add(std::int64_t(lights.has_value()));
        if (!lights) return;
        add(lights->ambient), add(lights->specular);
        for (const roomlight::Directional& d : lights->directionals)
            add(d.color), add(d.direction);
    }
    void add(const Result& r) {
        add(std::int64_t(r.firstLevel)), add(std::int64_t(r.complete));
        for (const floorlight::Grid& g : r.floors)
            add(g);
        add(r.around), add(r.aroundUnlit);
        for (const walllight::Run& run : r.walls.runs)
            add(run);
        // The room number goes in before its light, so the same light under another room changes
        // the list.
        for (const auto& [room, light] : r.rooms) {
            add(std::int64_t(room)), add(light.average), add(light.unlitShare);
            for (const auto& side : light.light)
                add(side);
            add(light.objectLights), add(light.zoraLights), add(light.wallLights);
        }
        // Dereferences lit without asking, so it needs a result whose portals have all been lit;
        // reading an empty optional is undefined.
        for (const PortalLight& p : r.portalLights) {
            add(std::int64_t(p.room)), add(p.portal.suppression), add(p.lit->ambient), add(p.lit->main.color);
            for (const LightSource& spill : p.lit->spills)
                add(spill.color), add(spill.falloff);
        }
    }
};

Bits bitsOf(const Result& r) {
    Flatten flat;
    flat.add(r);
    return flat.bits;
}

TEST(LotLightingFurnished, LightsEverythingWithinItsBudgets) {
    FurnishedLot lot = test::furnishedLot(7);
    ASSERT_EQ(lot.inputs.lights.size(), 40u);
    ASSERT_GE(lot.inputs.portals.size(), 20u);
    Result r = compute(lot.inputs, lot.settings);
    EXPECT_TRUE(r.complete);
    ASSERT_EQ(r.floors.size(), 2u);
    EXPECT_EQ(r.portalLights.size(), lot.inputs.portals.size());
    EXPECT_EQ(r.rooms.size(), 9u);
    EXPECT_EQ(r.around.width, 96);
    EXPECT_GT(r.walls.runs.size(), 40u);
    for (const auto& [room, light] : r.rooms)
        EXPECT_GT(light.average[0], 0) << room;
}

TEST(LotLightingFurnished, GivesTheSameBitsEveryCall) {
    FurnishedLot lot = test::furnishedLot(11);
    const Bits first = bitsOf(compute(lot.inputs, lot.settings));
    EXPECT_EQ(bitsOf(compute(lot.inputs, lot.settings)), first);
    // A second lot must give other bits. Without this, a list that ignored the lot would pass the
    // check above.
    FurnishedLot other = test::furnishedLot(12);
    EXPECT_NE(bitsOf(compute(other.inputs, other.settings)), first);
}

TEST(LotLightingFurnished, GivesTheSameBitsOnFourThreadsAtOnce) {
    FurnishedLot lot = test::furnishedLot(3);
    const Bits alone = bitsOf(compute(lot.inputs, lot.settings));
    // Sized before any thread starts, so the references handed to the threads stay valid. Each
    // thread writes its own element, which needs no lock.
    std::vector<Bits> results(4);
    std::vector<std::thread> threads;
    for (Bits& out : results)
        threads.emplace_back([&lot, &out] {
            // Each thread computes on its own copy of the lot, through its own Inputs pointing at
            // that copy. The copy lives until the lambda ends, which is after compute has
            // returned.
            const content::Lot ownLot = lot.builder->lot();
            Inputs own = lot.inputs;
            own.lot = &ownLot;
            out = bitsOf(compute(own, lot.settings));
        });
    for (std::thread& t : threads)
        t.join();
    for (const Bits& out : results)
        EXPECT_EQ(out, alone);
}

TEST(LotLightingFurnished, WarnsOnceFromEightThreadsAtOnce) {
    LotBuilder builder(4, 4, 20);
    builder.floor(0, 0, 0, 0, 1);
    Inputs in;
    in.lot = &builder.lot();
    // Capture starts before the first thread and is read after the last join, so it holds the
    // output of all eight calls. One occurrence among them means the warning is not repeated per
    // call.
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&in] { compute(in, Settings{}); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(test::occurrences(testing::internal::GetCapturedStderr(), "lot lighting: levels past 16 are left unlit"),
              1u);
}

TEST(LotLightingFurnished, ReturnsEverythingLitWhenTheWallGraphIsTooLarge) {
    FurnishedLot lot = test::furnishedLot(5);
    // 40 more walls the width of the lot: over 2048 one-tile pieces in all.
    for (int i = 0; i < 40; ++i)
        lot.builder->wall(std::uint32_t(1000 + i), 0, {0, float(i + 1)}, {64, float(i + 1)}, 1);
    testing::internal::CaptureStderr();
    Result r = compute(lot.inputs, lot.settings);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(r.complete);
    EXPECT_FALSE(r.walls.runs.empty());
    EXPECT_EQ(r.rooms.size(), 9u);
    EXPECT_EQ(r.portalLights.size(), lot.inputs.portals.size());
    // Compares a point half a tile inside the first lamp's low corner with (2.5, 2.5). The
    // brighter lamp spot shows that the floor was still lit.
    EXPECT_GT(floorlight::sample(r.floors[0], lot.inputs.lights[0].minX + 0.5f, lot.inputs.lights[0].minY + 0.5f)[0],
              floorlight::sample(r.floors[0], 2.5f, 2.5f)[0]);
}

TEST(LotLightingFurnished, ReturnsEverythingLitWhenAFloorSpendsItsBudget) {
    // The largest lot with 200 lamps of falloffs apart from each other: every start of spreading costs the whole
    // level, more than its budget allows.
    LotBuilder builder(256, 256);
    builder.floor(0, 0, 0, 0, 1);
    Inputs in;
    in.lot = &builder.lot();
    // Lamps stand in two rows of 100, each on one tile with a free tile to the next: lamp 101
    // covers (2, 2) to (3, 3). The falloffs run from 1 to 4.98 in steps of 0.02, so no two are
    // equal.
    for (int i = 0; i < 200; ++i) {
        LightSource l;
        l.color = {1000, 1000, 1000};
        l.minX = float(2 * (i % 100));
        l.minY = float(2 * (i / 100));
        l.maxX = l.minX + 1;
        l.maxY = l.minY + 1;
        l.falloff = 1.0f + 0.02f * float(i);
        l.floorScale = 1;
        in.lights.push_back(l);
    }
    Result r = compute(in, Settings{});
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(r.floors.size(), 1u);
    EXPECT_EQ(floorlight::sample(r.floors[0], 0.5f, 0.5f)[0], 2000);
}

} // namespace
} // namespace wrn::scene::lotlighting
