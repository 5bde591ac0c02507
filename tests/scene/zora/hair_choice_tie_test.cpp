/*
 * Runs the appearance request and the hair fitting side by side, from the waiting instruction to
 * the outfit keys that the Zora ends up with. The instruction is run once to raise the request, a
 * character file is read and its hairs are fitted to tone 2, the request is answered, and the same
 * instruction is run again to finish. A build callback then lists the outfits from the changed age
 * data, which is the one state the later steps share.
 */
#include "scene/zora/hair_choice.h"
#include "scene/zora/zora_look.h"

#include "scene/assets/assets.h"
#include "support/outfit_catalog_builder.h"
#include "support/skins_fixture.h"
#include "support/text_lot_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Change Appearance waits for the panel, which fits the chosen hair and tone to the asker's age data; the outfits
// the Zora then has keep a hair list for exactly the categories that kept a hair.
namespace wrn::test {
namespace {

using sim::World;

// What the instruction returns while its request is unanswered; the next value is what it returns
// after an accepted one.
constexpr std::int16_t kNotDone = 0;
constexpr std::int16_t kDoneTrue = 0x101;
const std::string kTone1 = "00000001-0000-0000-0000-000000000000";
const std::string kTone2 = "00000002-0000-0000-0000-000000000000";

// The hairs share family "a", so hair 2 can take the place of hair 1 when tone 2 is asked for. A
// category mask of 0 fits any category.
scene::CatalogPart hair(std::uint32_t instance, const std::string& tone, std::uint32_t categories) {
    scene::CatalogPart part;
    part.key = catalogKey(instance);
    part.age = 8;
    part.gender = 1;
    part.species = 1;
    part.parts = scene::parttype::kHair;
    part.categories = categories;
    part.hairTone = scene::catalogGuid(tone);
    part.family = scene::catalogGuid("a");
    return part;
}

TEST(ChangeAppearanceTie, TheChosenHairIsWornInEveryCategoryThatHasOne) {
    TextLot lot;
    lot.world.changeAppearanceDialogs = 1;
    bhav::Instruction changeAppearance = instructionOf(36, {});
    changeAppearance.operands = {0, 0, 0, 0, 0, 21};
    ASSERT_EQ(lot.run(changeAppearance).value, kNotDone);
    // There must be exactly one entry before its asker is read, or the index below would be out of
    // range.
    ASSERT_EQ(lot.world.changeAppearanceRequests.entries.size(), 1u);
    EXPECT_EQ(lot.world.changeAppearanceRequests.entries[0].request.asker, lot.mia->id);

    SkinsFixture install;
    install.skins("The Zora 2", {});
    // List values index the references that follow: 0 is part 1, worn as hair in categories 1, 4
    // and 128, and 1 is part 5, in the list 0x10004 that is not for hair.
    const std::filesystem::path file =
        install.characterFile("N001_User00001.package",
                              ageDataValues({{"age", "8"}, {"gender", "1"}, {"species", "1"}},
                                            {{0x10001, {0}}, {0x40001, {0}}, {0x800001, {0}}, {0x10004, {1}}}),
                              {catalogKey(1), catalogKey(5)});
    install.loadDownloads();
    scene::Assets assets(install.install());
    std::optional<scene::AgeData> data = scene::characterAgeData(assets, file);
    ASSERT_TRUE(data);

    // Tone 2 exists only for categories 1 and 128: category 4 loses its hair, 128 is never changed.
    const scene::OutfitCatalog catalog = CatalogBuilder().add(hair(1, kTone1, 0)).add(hair(2, kTone2, 1 | 128)).build();
    scene::wearHairs(*data, catalog, scene::hairSlots(*data), kTone2);
    // The answer comes after the fitting, so the data is already changed when the instruction is
    // run again and reports that it is done.
    lot.world.changeAppearanceRequests.answerShown(true);
    EXPECT_EQ(lot.run(changeAppearance).value, kDoneTrue);

    // The data is captured by reference, so the callback sees the fitted hairs and must not
    // outlive this test. Empty lists are left out, as a key should mean that something is worn.
    lot.world.buildOutfit = [&](const sim::SimObject&, const World::OutfitBuildRequest&) {
        World::BuiltOutfit built;
        for (const auto& [listKey, list] : scene::workingCopy(*data).outfits)
            if (!list.empty()) built.keys.insert(listKey);
        return std::optional<World::BuiltOutfit>(built);
    };
    const std::optional<World::BuiltOutfit> built = lot.world.buildOutfit(*lot.mia, {});
    ASSERT_TRUE(built);
    for (std::uint32_t i = 0; i < scene::kHairSlotCount; ++i) {
        const std::uint32_t category = 1u << i;
        // Category 1 has hair 2 and category 128 still has its old hair, while 4 lost its list and
        // the rest never had one.
        EXPECT_EQ(built->keys.contains((category << 16) | 1), category == 1 || category == 128) << category;
    }
    // The list for the other part type has to survive a change of hair.
    EXPECT_TRUE(built->keys.contains(0x10004));
    EXPECT_EQ(data->outfits.at(0x10001).front().instance, 2u);
    EXPECT_EQ(data->properties.at("haircolor"), kTone2);
}

} // namespace
} // namespace wrn::test
