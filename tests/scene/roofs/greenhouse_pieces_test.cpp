#include "scene/roofs/roof_meshes.h"

#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using scene::GreenhousePiece;

constexpr float kPi = std::numbers::pi_v<float>;

std::vector<std::tuple<std::string, float, float, float, float>> sorted(const std::vector<GreenhousePiece>& pieces) {
    std::vector<std::tuple<std::string, float, float, float, float>> rows;
    for (const GreenhousePiece& p : pieces)
        rows.emplace_back(p.model, p.x, p.y, p.z, p.turn);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string named(const std::string& part) { return "greenhouseRoof" + part + "Green"; }

TEST(GreenhousePieces, threeAcrossAndFourAlongX) {
    std::vector<GreenhousePiece> expected;
    // Ridge rows: Repeat, SpineOdd, Repeat at heights 0, 1, 0 above the base, the far half turned round.
    const std::array<const char*, 3> parts{"Repeat", "SpineOdd", "Repeat"};
    const std::array<float, 3> heights{0, 1, 0};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            expected.push_back({named(parts[std::size_t(k)]), 10 + i + 0.5f, 20 + k + 0.5f, 2 + heights[std::size_t(k)],
                                k == 2 ? kPi : 0.0f});
    // End stacks of 1, 2 and 1 pieces; the far stack of row k stands at row 2 - k.
    for (float x : {9.5f, 14.5f}) {
        const float turn = x < 10 ? 0.0f : kPi;
        const bool near = x < 10;
        expected.push_back({named("RepeatCap"), x, near ? 20.5f : 22.5f, 2, turn});
        expected.push_back({named("EndRepeat"), x, 21.5f, 2, turn});
        expected.push_back({named("OddCap"), x, 21.5f, 3, turn});
        expected.push_back({named("RepeatCapM"), x, near ? 22.5f : 20.5f, 2, turn});
    }
    EXPECT_EQ(sorted(scene::greenhousePieces(roofEntry(15, 10, 20, 14, 23), 2)), sorted(expected));
    // Only the whole tiles of the corners count, and the drag direction does not matter.
    EXPECT_EQ(sorted(scene::greenhousePieces(roofEntry(15, 14.7f, 23.9f, 10.2f, 20.5f), 2)), sorted(expected));
}

TEST(GreenhousePieces, alongYTurnsThePiecesAndMirrorsTheCaps) {
    std::vector<GreenhousePiece> expected;
    const std::array<const char*, 3> parts{"Repeat", "SpineOdd", "Repeat"};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            expected.push_back(
                {named(parts[std::size_t(k)]), k + 0.5f, i + 0.5f, k == 1 ? 1.0f : 0.0f, k == 2 ? kPi / 2 : -kPi / 2});
    for (float y : {-0.5f, 4.5f}) {
        const bool near = y < 0;
        const float turn = near ? kPi / 2 : kPi / 2 + kPi;
        // Row 0 takes the cap of row 2 and row 2 that of row 0; the far stacks stand mirrored again.
        expected.push_back({named("RepeatCapM"), near ? 0.5f : 2.5f, y, 0, turn});
        expected.push_back({named("EndRepeat"), 1.5f, y, 0, turn});
        expected.push_back({named("OddCap"), 1.5f, y, 1, turn});
        expected.push_back({named("RepeatCap"), near ? 2.5f : 0.5f, y, 0, turn});
    }
    EXPECT_EQ(sorted(scene::greenhousePieces(roofEntry(15, 0, 0, 3, 4), 0)), sorted(expected));
}

TEST(GreenhousePieces, fourAcrossHasTwoSpineRows) {
    std::vector<std::string> ridge;
    std::vector<std::pair<float, std::string>> nearTops; // across place and top piece of each near stack
    for (const GreenhousePiece& p : scene::greenhousePieces(roofEntry(15, 0, 0, 5, 4), 0)) {
        if (p.x == 0.5f) ridge.push_back(p.model);
        if (p.x == -0.5f && p.model != named("EndRepeat")) nearTops.emplace_back(p.y, p.model);
    }
    EXPECT_EQ(ridge,
              (std::vector<std::string>{named("Repeat"), named("SpineEven"), named("SpineEven"), named("Repeat")}));
    std::sort(nearTops.begin(), nearTops.end());
    EXPECT_EQ(nearTops, (std::vector<std::pair<float, std::string>>{{0.5f, named("RepeatCap")},
                                                                    {1.5f, named("SpineEvenCap")},
                                                                    {2.5f, named("SpineEvenCapM")},
                                                                    {3.5f, named("RepeatCapM")}}));
}

TEST(GreenhousePieces, colourWordComesFromTheLastField) {
    const std::vector<std::pair<std::uint32_t, std::string>> rows{
        {24, "Metal"}, {25, "White"}, {0, "Green"}, {26, "Green"}};
    for (const auto& [word, colour] : rows) {
        roofs::Roof roof = roofEntry(15, 0, 0, 2, 1);
        roof.word10 = word;
        const std::vector<GreenhousePiece> pieces = scene::greenhousePieces(roof, 0);
        ASSERT_FALSE(pieces.empty());
        for (const GreenhousePiece& p : pieces)
            EXPECT_TRUE(p.model.ends_with(colour)) << p.model;
    }
}

TEST(GreenhousePieces, lessThanATileAcrossGivesNothing) {
    EXPECT_TRUE(scene::greenhousePieces(roofEntry(15, 0, 0, 4, 0.9f), 0).empty());
    EXPECT_TRUE(scene::greenhousePieces(roofEntry(15, 3, 3, 3, 3), 0).empty());
}

} // namespace
} // namespace wrn::test
