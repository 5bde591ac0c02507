/*
 * Runs the Age instruction against a world whose outfit answer comes from ageUp over a character
 * file on disk. Each test writes the file, installs the answer, steps the instruction, and then
 * looks at the stored outfit keys and the pending age. Both must change together or not at all.
 */
#include "scene/assets/assets.h"
#include "scene/zora/made_look.h"
#include "scene/zora/zora_look.h"

#include "sim/vm/opcodes.h"
#include "support/skins_fixture.h"
#include "support/zora_primitive_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

// Age asks for the next age's outfits, answered by age-up over the Zora's own file as the live lot answers.
namespace wrn::test {
namespace {

using sim::World;

class AgeUpAnswer : public ZoraPrimitives {
protected:
    // The face in the file has age 4 and gender 1, so a change to age 4 finds one among the
    // character's own parts.
    std::filesystem::path zora(const char* file, const char* age) {
        const SceneResources ownFaces = {propertyResource({scene::catalogtype::kPart, 0xFFFFFFFF, 7, 0},
                                                          {{"age", "4"}, {"gender", "1"}, {"parts", "2"}})};
        return install.characterFile(file,
                                     ageDataValues({{"age", age}, {"gender", "1"}, {"species", "1"}}, {{0x10020, {0}}}),
                                     {{scene::catalogtype::kPart, 0, 60, 0}}, ownFaces);
    }

    void answerFrom(const std::filesystem::path& file) {
        install.skins("The Zora 2", {});
        install.loadDownloads();
        assets = std::make_unique<scene::Assets>(install.install());
        // The callback reads the file again on each call and uses the fixture's assets, catalog
        // and random state, so it must not run after the fixture is gone. An empty optional means
        // no change, unlike an empty set of keys.
        lot.world.ageOutfitKeys = [this, file](const sim::SimObject&, std::uint32_t ageCode) {
            std::optional<World::OutfitKeys> keys;
            const std::optional<scene::AgeData> present = scene::characterAgeData(*assets, file);
            if (!present) return keys;
            const std::optional<scene::AgeData> next =
                scene::ageUp(*present, ageCode, scene::characterParts(file), catalog, random);
            if (!next) return keys;
            keys.emplace();
            // A list without entries gives nothing to wear, so its key isn't reported.
            for (const auto& [listKey, list] : next->outfits)
                if (!list.empty()) keys->insert(listKey);
            return keys;
        };
    }

    SkinsFixture install;
    std::unique_ptr<scene::Assets> assets;
    scene::OutfitCatalog catalog;
    scene::OutfitRandom random{5};
};

TEST_F(AgeUpAnswer, AChildBecomingATeenGetsTheNewAgesLists) {
    answerFrom(zora("N001_User00001.package", "2"));
    lot.step(instructionOf(sim::opcode::kAge, {3}));
    // The present list's key stays, joined by 11 face keys from 0x10002 to 0x10000002, without
    // categories 128 and 2048.
    World::OutfitKeys expected = {0x10020};
    for (std::uint32_t i = 0; i < 13; ++i)
        if ((1u << i) != 128 && (1u << i) != 2048) expected.insert(((1u << i) << 16) | 2);
    EXPECT_EQ(lot.world.outfitKeysByGuid[kZoraGuid], expected);
    EXPECT_EQ(me->pendingAge, 4u);
}

TEST_F(AgeUpAnswer, ABabyChangesNeither) {
    answerFrom(zora("N001_User00001.package", "32"));
    // Keys set beforehand show that a refusal leaves the stored ones in place rather than clearing
    // them.
    lot.world.outfitKeysByGuid[kZoraGuid] = {1, 2};
    lot.step(instructionOf(sim::opcode::kAge, {2}));
    EXPECT_EQ(lot.world.outfitKeysByGuid[kZoraGuid], (World::OutfitKeys{1, 2}));
    EXPECT_FALSE(me->pendingAge);
    EXPECT_EQ(random.state, 5u);
}

} // namespace
} // namespace wrn::test
