/*
 * Checks what can be copied from an object: the guid to take it by, the other version of its type
 * and its changed colours. Guids are read from pairs of definition words, low half first, and one
 * counts only if a type with that guid was added to the lot. The tests build small lots by hand,
 * so each knows exactly which types exist.
 */
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;

constexpr std::uint32_t kSoldGuid = 0x0000E900;
constexpr std::uint32_t kCatalogGuid = 0x0001E901; // the catalog entry the sold object names
constexpr std::uint32_t kNoTypeGuid = 0x0001E9FF;  // names nothing
constexpr std::uint32_t kAskedGuid = 0x0000E902;

TEST(EyedropGuid, isTheCatalogEntryTheSaleNamesWhenItHasATypeElseTheSales) {
    HandLot lot;
    lot.addType(kCatalogGuid, {});
    // Words 23 and 24 join as 0x0001 << 16 | 0xE901, which is kCatalogGuid.
    sim::SimObject& named = lot.make(lot.addType(kSoldGuid, {{23, 0xE901}, {24, 0x0001}}));
    EXPECT_EQ(lot.life->eyedropGuid(idOf(named)), kCatalogGuid);
    // These words name 0x0001E9FF, which has no type here, so the object's own guid is the answer.
    sim::SimObject& dangling = lot.make(lot.addType(0x0000E903, {{23, 0xE9FF}, {24, 0x0001}}));
    EXPECT_EQ(lot.life->eyedropGuid(idOf(dangling)), 0x0000E903u);
    sim::SimObject& group = lot.makeGroup();
    EXPECT_EQ(lot.life->eyedropGuid(idOf(group)), kMasterGuid);
    EXPECT_FALSE(lot.life->eyedropGuid(300));
}

struct VersionCase {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint16_t>> words;
    // Size of the definition. With 22 words the last index is 21, so there is no word 22 and the
    // high half counts as zero.
    std::size_t wordCount;
    std::optional<std::uint32_t> version;
};

TEST(OtherVersion, isTheTypeTheDefinitionNamesAsItsOtherVersion) {
    const VersionCase cases[] = {
        {"words 21 and 22", {{21, 0x1234}, {22, 0x0001}}, 110, 0x00011234},
        {"word 21 alone", {{21, 0x1235}}, 22, 0x00001235},
        {"itself", {{21, 0xE902}}, 110, std::nullopt},
        {"words 23 and 24 when 21 and 22 are zero", {{23, 0x1234}, {24, 0x0001}}, 110, 0x00011234},
        {"no type for it", {{21, 0xE9FF}, {22, 0x0001}}, 110, std::nullopt},
        {"nothing named", {}, 110, std::nullopt},
    };
    for (const VersionCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh lot for each row, so words written for one case can't reach the next.
        HandLot lot;
        lot.addType(0x00011234, {});
        lot.addType(0x00001235, {});
        const sim::ObjectType& asked = lot.addType(kAskedGuid, {}, {}, kRecording, kGroup, row.wordCount);
        auto& words = const_cast<sim::ObjectType&>(asked).definition.words;
        // The indexes must stay below the row's word count.
        for (auto [index, value] : row.words)
            words[index] = value;
        EXPECT_EQ(lot.life->otherVersion(kAskedGuid), row.version);
    }
    HandLot lot;
    EXPECT_FALSE(lot.life->otherVersion(kNoTypeGuid));
}

TEST(EyedropColours, carriesOnlyTheColoursThatDifferFromTheDefaults) {
    HandLotOptions options;
    options.materials = {recolourMaterial(1, "Chair_cres", "seat", "chair_seat_red", "red", 0, true),
                         recolourMaterial(2, "Chair_cres", "seat", "chair_seat_blue", "blue"),
                         recolourMaterial(3, "Chair_cres", "frame", "chair_frame_oak", "oak", 0, true),
                         recolourMaterial(4, "Chair_cres", "frame", "chair_frame_ash", "ash")};
    HandLot lot(options);
    lot.life->designSubsetSource = [](const std::string&) {
        return std::vector<scene::Assets::DesignSubset>{{"seat", "Chair_cres"}, {"frame", "Chair_cres"}};
    };
    sim::SimObject& chair = lot.make(lot.addType(kSoldGuid, {{72, 0}}));
    // With nothing chosen there is nothing to carry.
    EXPECT_TRUE(lot.life->eyedropColours(idOf(chair)).empty());
    chair.chosenRecolours = {{"Chair_cres", "seat", "chair_seat_red"}}; // its default
    EXPECT_TRUE(lot.life->eyedropColours(idOf(chair)).empty());
    // The seat has no choice here, so the result holds one entry, for the frame.
    chair.chosenRecolours = {{"Chair_cres", "frame", "chair_frame_ash"}};
    const std::vector<content::RecolourChoice> colours = lot.life->eyedropColours(idOf(chair));
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].name, "chair_frame_ash");
    // The choice set above doesn't mention "ash"; the family comes from the material of that name.
    EXPECT_EQ(colours[0].family, "ash");
    EXPECT_TRUE(lot.life->eyedropColours(300).empty());
}

} // namespace
} // namespace wrn::test
