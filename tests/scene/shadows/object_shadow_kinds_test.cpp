/*
 * Tables of inputs and results pin down how an object's shadow kind, a small number, is chosen.
 * One function derives it from the object's facts, another adapts it to indoors or outdoors, and a
 * third to the options in use; each is tested on its own. The last test covers the numbering of a
 * tile's quarters.
 */
#include "scene/shadows/object_shadow_kinds.h"

#include <gtest/gtest.h>

namespace wrn::scene {
namespace {

TEST(ObjectShadowKinds, InForceFollowsTheOptions) {
    objectshadow::Facts plain;
    objectshadow::Facts flagged;
    flagged.flagsA = 2;
    flagged.flagsB = 1;
    objectshadow::Facts window;
    window.objectType = 8;
    const objectshadow::Options none{false, false, false}, pictures{false, true, false}, geometry{false, false, true};
    struct Row {
        objectshadow::Kind kind;
        objectshadow::Facts facts;
        objectshadow::Options options;
        objectshadow::Kind expected;
    };
    // With the geometry option, kind 2 becomes 1 for the flagged object and for type 8, and 4 for
    // the plain one. Kind 0 survives that option but becomes 4 with pictures. The rows for 3 and 4
    // come through unchanged.
    const Row rows[] = {
        {2, plain, pictures, 2}, {2, plain, geometry, 4}, {2, flagged, geometry, 1}, {2, window, geometry, 1},
        {2, flagged, none, 4},   {1, plain, none, 4},     {1, plain, geometry, 1},   {0, plain, geometry, 0},
        {0, plain, pictures, 4}, {3, plain, none, 3},     {4, plain, geometry, 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(objectshadow::inForce(row.kind, row.facts, row.options), row.expected) << int(row.kind);
}

TEST(ObjectShadowKinds, RequestedTakesTheFirstRuleThatApplies) {
    const auto facts = [](std::uint32_t type, bool model, bool groups, std::uint16_t a, std::uint16_t b,
                          std::uint16_t mode) {
        return objectshadow::Facts{.objectType = type,
                                   .hasModel = model,
                                   .hasShadowGroups = groups,
                                   .flagsA = a,
                                   .flagsB = b,
                                   .shadowMode = mode};
    };
    struct Row {
        objectshadow::Facts facts;
        objectshadow::Kind expected;
    };
    // Rows where two rules could apply show their order: shadowMode 1 beats type 8, type 8 beats
    // shadow groups, and a missing model beats mode 3. The flags need the right bits in both
    // words: 4 with 0x20 gives kind 1, but 1 with 0x3f does not.
    const Row rows[] = {
        {facts(8, true, true, 0, 0, 3), 1},     {facts(8, true, true, 0, 0, 1), 0},
        {facts(12, true, false, 6, 1, 2), 0},   {facts(0, false, false, 0, 0, 0), 0},
        {facts(0, false, false, 0, 0, 3), 0},   {facts(0, true, false, 0, 0, 2), 1},
        {facts(0, true, false, 4, 0x20, 0), 1}, {facts(0, true, false, 1, 0x3f, 0), 2},
        {facts(0, true, false, 6, 0x40, 3), 3}, {facts(7, true, true, 0, 0, 0), 2},
        {facts(13, true, true, 0, 0, 5), 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(objectshadow::requested(row.facts), row.expected)
            << row.facts.objectType << " " << row.facts.shadowMode << " " << row.facts.flagsA;
}

TEST(ObjectShadowKinds, ResolvedFollowsThePlace) {
    objectshadow::Facts plain;
    objectshadow::Facts flagged;
    flagged.flagsA = 4;
    flagged.flagsB = 0x20;
    objectshadow::Facts door;
    door.objectType = 9;
    objectshadow::Facts onlyOneFlag;
    onlyOneFlag.flagsA = 6;
    struct Row {
        objectshadow::Kind kind;
        bool outdoors;
        objectshadow::Facts facts;
        objectshadow::Kind expected;
    };
    // Indoors kind 2 becomes 1. Outdoors kind 1 becomes 4 unless both flag words or the object
    // type keep it; flagsA alone is not enough.
    const Row rows[] = {
        {2, false, plain, 1},  {2, true, plain, 2},   {1, true, plain, 4},       {1, false, plain, 1},
        {1, true, flagged, 1}, {1, true, door, 1},    {1, true, onlyOneFlag, 4}, {0, true, plain, 0},
        {3, false, plain, 3},  {4, true, flagged, 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(objectshadow::resolved(row.kind, row.outdoors, row.facts), row.expected)
            << int(row.kind) << " " << row.outdoors;
}

TEST(ObjectShadowKinds, QuarterOfAPointInItsTile) {
    struct Row {
        float x, y;
        int expected;
    };
    // The tile's diagonals bound the quarters: 0 at low x, 1 at low y, 2 at high x, 3 at high y.
    // Points on the diagonal x = y go to 0 or 2: (0.2, 0.2) gives 0, the centre and (0.8, 0.8)
    // give 2.
    const Row rows[] = {
        {0.5f, 0.5f, 2}, {0.1f, 0.5f, 0}, {0.5f, 0.9f, 3}, {0.5f, 0.1f, 1},
        {0.9f, 0.6f, 2}, {0.2f, 0.2f, 0}, {0.8f, 0.8f, 2}, {0.45f, 0.0f, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(objectshadow::quarterOf(row.x, row.y), row.expected) << row.x << ", " << row.y;
}

} // namespace
} // namespace wrn::scene
