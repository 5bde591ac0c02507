/*
 * Checks `replaceImposter`, which swaps one lot's imposter parts in a painted terrain for those of
 * a baked terrain and appends the baked pictures, and `SharedImages`, the picture list whose
 * copies share storage until one appends. Small builders make terrains whose pictures are told
 * apart by a tag byte, and the tests read parts and tags back as plain vectors. Parts refer to
 * pictures by index, so both lists are compared to show that an index still names the right
 * picture. The returned bool tells whether unused pictures were dropped and the indices
 * renumbered.
 */
#include "scene/imposter/imposters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::scene::replace_tests {
namespace {

using Entry = PaintedTerrain::ImposterPart;

// The tag fills the whole RGBA pixel, so `tagsOf` can tell the picture by its first byte even
// after a test has enlarged `pixels`.
Image tagged(std::uint8_t tag) { return Image{.width = 1, .height = 1, .pixels = {tag, tag, tag, tag}}; }

PaintedTerrain withPictures(std::vector<Entry> parts, std::vector<std::uint8_t> tags) {
    PaintedTerrain terrain;
    terrain.imposterParts = std::move(parts);
    for (std::uint8_t tag : tags)
        terrain.imposterImages.push_back(tagged(tag));
    return terrain;
}

std::vector<std::uint8_t> tagsOf(const SharedImages& images) {
    std::vector<std::uint8_t> tags;
    for (std::size_t i = 0; i < images.size(); ++i)
        tags.push_back(images[i].pixels[0]);
    return tags;
}

// What the tests compare of a part, in the order the expected rows list it; `secondImage` is -1
// for none. Vertices are left out and checked apart.
struct Seen {
    std::uint32_t lot;
    std::uint32_t image;
    std::int32_t secondImage;
    std::uint8_t kind;
    friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> seen(const PaintedTerrain& terrain) {
    std::vector<Seen> out;
    for (const Entry& part : terrain.imposterParts)
        out.push_back({part.lot, part.image, part.secondImage, part.kind});
    return out;
}

TEST(ReplaceImposter, theLotsOldPartsGoAndTheBakedOnesComeWithTheirPicturesOffset) {
    PaintedTerrain terrain = withPictures(
        {{.kind = 1, .lot = 1, .image = 0}, {.kind = 1, .lot = 2, .image = 1}, {.kind = 2, .lot = 3, .image = 0}},
        {10, 20});
    // Two pictures already stand in the terrain, so baked index 1 becomes 3 and 0 becomes 2, while
    // a missing second image must stay -1 and not become 1. Lot 9's part is left behind because
    // only lot 2 is asked for.
    PaintedTerrain baked = withPictures({{.kind = 0, .lot = 2, .image = 1, .secondImage = 0},
                                         {.kind = 3, .lot = 9, .image = 0},
                                         {.kind = 3, .lot = 2, .image = 1}},
                                        {30, 40});
    baked.imposterParts[0].vertices = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(replaceImposter(terrain, 2, baked));
    EXPECT_EQ(seen(terrain), (std::vector<Seen>{{1, 0, -1, 1}, {3, 0, -1, 2}, {2, 3, 2, 0}, {2, 3, -1, 3}}));
    EXPECT_EQ(terrain.imposterParts[2].vertices, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
    // Picture 20 has lost its only user but stays, being far too small to set off compaction.
    EXPECT_EQ(tagsOf(terrain.imposterImages), (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

TEST(ReplaceImposter, aLotTheBakedTerrainLacksLosesItsPartsAndStillGetsThePictures) {
    PaintedTerrain terrain = withPictures({{.lot = 1, .image = 0}, {.lot = 2, .image = 1}}, {10, 20});
    EXPECT_FALSE(replaceImposter(terrain, 2, withPictures({{.lot = 5, .image = 0}}, {30})));
    EXPECT_EQ(seen(terrain), (std::vector<Seen>{{1, 0, -1, 0}}));
    EXPECT_EQ(tagsOf(terrain.imposterImages), (std::vector<std::uint8_t>{10, 20, 30}));
}

TEST(ReplaceImposter, anOutOfRangeIndexGivesFalseAndNoCompaction) {
    // Without the bad index the unused 65 MiB picture would be dropped.
    PaintedTerrain terrain = withPictures({{.lot = 1, .image = 0, .secondImage = 7}}, {10});
    Image big = tagged(20);
    big.pixels.resize(std::size_t(65) << 20, 20);
    terrain.imposterImages.push_back(std::move(big));
    EXPECT_FALSE(replaceImposter(terrain, 2, withPictures({{.lot = 2, .image = 0}}, {30})));
    EXPECT_EQ(tagsOf(terrain.imposterImages), (std::vector<std::uint8_t>{10, 20, 30}));
    // Index 7 is past the three pictures and comes through unchanged; the baked part is still
    // offset from 0 to 2.
    EXPECT_EQ(seen(terrain), (std::vector<Seen>{{1, 0, 7, 0}, {2, 2, -1, 0}}));
}

TEST(ReplaceImposter, nothingAtAllGivesFalse) {
    PaintedTerrain terrain;
    EXPECT_FALSE(replaceImposter(terrain, 1, PaintedTerrain{}));
    EXPECT_TRUE(terrain.imposterParts.empty());
}

class ReplaceImposterCompaction : public testing::TestWithParam<std::size_t> {};

// An unused picture of the given size counted as its level-0 RGBA and its stored levels; its further RGBA
// levels don't count.
TEST_P(ReplaceImposterCompaction, compactsOnlyPast64MiBOfUnusedPictures) {
    const std::size_t unusedBytes = GetParam();
    // Picture 0 is used only as a second image, so compaction must count that as a use too.
    PaintedTerrain terrain = withPictures({{.lot = 1, .image = 2, .secondImage = 0}}, {10});
    Image unused = tagged(20);
    // The 1000 bytes left out here come back as the 600 and 400 stored, so the total is exactly
    // `unusedBytes`. Were the 5000 bytes of `mips` counted, the smaller size would pass the limit
    // as well.
    unused.pixels.resize(unusedBytes - 1000, 20);
    unused.stored = {std::vector<std::uint8_t>(600), std::vector<std::uint8_t>(400)};
    unused.mips = {std::vector<std::uint8_t>(5000)};
    terrain.imposterImages.push_back(std::move(unused));
    terrain.imposterImages.push_back(tagged(30));
    const bool compacts = unusedBytes > (std::size_t(64) << 20);
    EXPECT_EQ(replaceImposter(terrain, 2, withPictures({{.lot = 2, .image = 0}}, {40})), compacts);
    if (compacts) {
        EXPECT_EQ(tagsOf(terrain.imposterImages), (std::vector<std::uint8_t>{10, 30, 40}));
        // Dropping index 1 moves 2 down to 1 and the baked part's 3 down to 2; index 0 lies before
        // the gap and stays.
        EXPECT_EQ(seen(terrain), (std::vector<Seen>{{1, 1, 0, 0}, {2, 2, -1, 0}}));
    } else {
        EXPECT_EQ(tagsOf(terrain.imposterImages), (std::vector<std::uint8_t>{10, 20, 30, 40}));
        EXPECT_EQ(seen(terrain), (std::vector<Seen>{{1, 2, 0, 0}, {2, 3, -1, 0}}));
    }
}

// 67108864 is exactly 64 MiB and must not compact; one byte more must.
INSTANTIATE_TEST_SUITE_P(Sizes, ReplaceImposterCompaction,
                         testing::Values(std::size_t(67108864), std::size_t(67108865)));

TEST(ReplaceImposter, aCopyTakenBeforeKeepsItsOwnPictures) {
    PaintedTerrain terrain = withPictures({{.lot = 1, .image = 0}}, {10});
    const SharedImages before = terrain.imposterImages;
    const PaintedTerrain copy = terrain;
    EXPECT_FALSE(replaceImposter(terrain, 2, withPictures({{.lot = 2, .image = 0}}, {20})));
    EXPECT_EQ(terrain.imposterImages.size(), 2u);
    EXPECT_EQ(before.size(), 1u);
    EXPECT_EQ(copy.imposterImages.size(), 1u);
    EXPECT_EQ(copy.imposterParts.size(), 1u);
}

TEST(SharedImages, copiesShareUntilOneAppends) {
    SharedImages first;
    EXPECT_EQ(first.size(), 0u);
    first.push_back(tagged(1));
    SharedImages second = first;
    EXPECT_EQ(second.list, first.list);
    second.push_back(tagged(2));
    EXPECT_NE(second.list, first.list);
    EXPECT_EQ(tagsOf(first), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(tagsOf(second), (std::vector<std::uint8_t>{1, 2}));
    first.push_back(tagged(3)); // no other holder now: appended in place
    EXPECT_EQ(tagsOf(first), (std::vector<std::uint8_t>{1, 3}));
}

} // namespace
} // namespace wrn::scene::replace_tests
