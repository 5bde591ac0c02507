/*
 * Checks how joints and morph weights share RendererState's one float pool, laid out in rows of 12
 * floats. An instance's first list gets rows at the pool's end, and its start row and capacity are
 * remembered. Later lists that fit are written in place, while a larger joint list moves to the
 * new end. A start row of -1 stands for an instance without rows.
 */
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrn::render {
namespace {

// Joints whose translations tell them apart: joint j of call `tag` has x = tag * 100 + j.
std::vector<scene::Transform> joints(std::size_t count, int tag) {
    std::vector<scene::Transform> out(count);
    for (std::size_t j = 0; j < count; ++j)
        out[j].m[3] = static_cast<float>(tag * 100 + static_cast<int>(j));
    return out;
}

float jointX(const test::StubRenderer& state, std::size_t row, std::size_t joint) {
    return state.pool[(row + joint) * RendererState::kRowFloats + 3];
}

TEST(RendererRows, jointsMoveToThePoolsEndOnlyWhenTheyOutgrowTheirRows) {
    test::StubRenderer state;
    test::fillInstances(state, 2);
    state.setJoints(1, joints(20, 1));
    EXPECT_EQ(state.jointRows[1], 0);
    EXPECT_EQ(state.jointCapacity[1], 20);
    ASSERT_EQ(state.pool.size(), 240u);
    EXPECT_EQ(jointX(state, 0, 19), 119.0f);

    state.setJoints(1, joints(30, 2));
    EXPECT_EQ(state.jointRows[1], 20);
    EXPECT_EQ(state.jointCapacity[1], 30);
    // The first 20 rows are left behind and 30 new ones follow: 50 rows of 12 floats make 600.
    ASSERT_EQ(state.pool.size(), 600u);
    EXPECT_EQ(jointX(state, 0, 19), 119.0f); // the old rows stay
    EXPECT_EQ(jointX(state, 20, 29), 229.0f);

    state.setJoints(1, joints(10, 3));
    EXPECT_EQ(state.jointRows[1], 20);
    EXPECT_EQ(state.jointCapacity[1], 30);
    EXPECT_EQ(state.pool.size(), 600u);
    EXPECT_EQ(jointX(state, 20, 9), 309.0f);
    // Joint 10 still holds the second call's 2 * 100 + 10, since a shorter list overwrites only
    // its own rows.
    EXPECT_EQ(jointX(state, 20, 10), 210.0f);
    // A whole transform lands in its row, rotation included.
    EXPECT_EQ(state.pool[20 * 12], 1.0f);
    EXPECT_EQ(state.pool[20 * 12 + 5], 1.0f);
}

TEST(RendererRows, morphWeightsTakeWholeRowsWithTheRestZero) {
    test::StubRenderer state;
    test::fillInstances(state, 3);
    state.setJoints(0, joints(2, 1));
    std::vector<float> weights(13);
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = static_cast<float>(i + 1);
    state.setMorphWeights(2, weights);
    EXPECT_EQ(state.morphRows[2], 2);
    EXPECT_EQ(state.morphCapacity[2], 24);
    ASSERT_EQ(state.pool.size(), 24u + 24u);
    // 13 weights round up to two rows, placed after the two joint rows. morphRow counts in groups
    // of four floats, so the start at float 24 is 6.
    EXPECT_EQ(state.morphRow(2), 6);
    EXPECT_EQ(state.pool[24], 1.0f);
    EXPECT_EQ(state.pool[24 + 12], 13.0f);
    for (std::size_t i = 13; i < 24; ++i)
        EXPECT_EQ(state.pool[24 + i], 0.0f) << i;

    // Unlike a shorter joint list, a shorter weight list clears the rest of its rows, or the old
    // weights would linger.
    state.setMorphWeights(2, {5, 6});
    EXPECT_EQ(state.morphRows[2], 2);
    EXPECT_EQ(state.pool[25], 6.0f);
    for (std::size_t i = 2; i < 24; ++i)
        EXPECT_EQ(state.pool[24 + i], 0.0f) << i;
    EXPECT_EQ(state.morphRow(0), -1);
    EXPECT_EQ(state.morphRow(7), -1);
}

TEST(RendererRows, emptyListsAndUnknownInstancesChangeNothing) {
    test::StubRenderer state;
    test::fillInstances(state, 2);
    state.setJoints(0, {});
    state.setMorphWeights(0, {});
    // Two instances have indexes 0 and 1, so 2 is the first one past the end.
    state.setJoints(2, joints(3, 1));
    state.setMorphWeights(2, {1, 2});
    EXPECT_TRUE(state.pool.empty());
    EXPECT_FALSE(state.poolChanged);
    EXPECT_EQ(state.jointRows, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(state.morphRows, (std::vector<std::int32_t>{-1, -1}));
}

TEST(RendererRows, everyWriteMarksThePoolChanged) {
    test::StubRenderer state;
    test::fillInstances(state, 1);
    state.setJoints(0, joints(2, 1));
    EXPECT_TRUE(state.poolChanged);
    // Reset here so that the next check proves the write in place sets it again.
    state.poolChanged = false;
    state.setJoints(0, joints(2, 2)); // in place
    EXPECT_TRUE(state.poolChanged);
    state.poolChanged = false;
    state.setMorphWeights(0, {1});
    EXPECT_TRUE(state.poolChanged);
}

} // namespace
} // namespace wrn::render
