/*
 * Checks that the simulation's outfit questions, asked by a Generic Zora Call or by a script's
 * getOutfitProperty, reach scene::OutfitProperties through callbacks set on the test lot's world.
 * Each test writes its character files, opens the assets, builds the answers on them and then runs
 * an instruction or a script line. The value read back from the lot shows that the callback's
 * answer arrived.
 */
#include "scene/zora/outfit_properties.h"

#include "scene/zora/outfit_fixture.h"
#include "sim/script/script_api_fixture.h"
#include "sim/vm/opcodes.h"
#include "support/zora_primitive_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The simulation's outfit questions answered by the Zora' outfit answers, as the live lot installs them.
namespace wrn::test {
namespace {

constexpr std::uint32_t kTop = 0x10004;
constexpr std::uint32_t kBottom = 0x10010;
constexpr std::uint32_t kBody = 0x10008;

// Reference 0 is a part that resolves, 1 one without a property set.
class OutfitAnswerInstall : public OutfitInstall {
public:
    OutfitAnswerInstall() { addHairPart(1, 2); }

    // List entries are indexes into the two links given here: 0 leads to part 1, which the
    // constructor adds, and 1 to part 9, which nothing adds.
    std::filesystem::path zora(const char* file, const std::vector<OutfitListValues>& lists) {
        return characterFile(file, ageDataValues({{"age", "16"}}, lists), {partLink(1), partLink(9)});
    }
};

class OutfitsInformation : public ZoraPrimitives {
protected:
    // Generic Zora Call 32 for me in category index 0, answered from the file.
    std::int16_t outfitsOf(const std::filesystem::path& file) {
        // The path is captured by value, because the function stays on the world after outfitsOf
        // has returned.
        lot.world.hasOutfit = [this, file](const sim::SimObject&, std::uint32_t flag) {
            return std::optional<bool>(outfits->hasOutfit(file, flag));
        };
        // Temp 1 starts at 9, which is neither answer, so a call that wrote nothing there would
        // fail both expectations.
        lot.thread.temps = {0, 9, 0, me->id, 0, 0, 0, 0};
        expectAnswer(lot.step(instructionOf(sim::opcode::kGenericZoraCall, {32})), true);
        return lot.thread.temps[1];
    }

    OutfitAnswerInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::OutfitProperties> outfits;
};

TEST_F(OutfitsInformation, AnswersWhetherTheZorasFileHasAWearableOutfit) {
    const auto dressed = install.zora("N001_User00001.package", {{kTop, {0}}, {kBottom, {0}}});
    const auto bodyMissing = install.zora("N001_User00002.package", {{kBody, {1}}});
    assets = install.open();
    outfits = std::make_unique<scene::OutfitProperties>(*assets);
    EXPECT_EQ(outfitsOf(dressed), 1);
    EXPECT_EQ(outfitsOf(bodyMissing), 0);
}

constexpr std::uint32_t kAnnGuid = 0x0000A11A;
constexpr std::uint32_t kAnnGroup = 0x7F00A000;
constexpr std::int16_t kAnn = 3;

TEST(NeighborOutfitProperty, IsTheZorasAnswerInsteadOfAFailure) {
    OutfitAnswerInstall install;
    // 0x10001 holds outfit 1 in its high half and the hair list in its low half. Entry 0 is the
    // part with flags 2, which makes property 7 answer 1.
    const auto ann = install.zora("N001_User00001.package", {{0x10001, {0}}});
    auto assets = install.open();
    scene::OutfitProperties outfits(*assets);

    sim::test_lua::ScriptLot lot;
    sim::SavedNeighborhood saved;
    saved.neighbors[kAnn].guid = kAnnGuid;
    lot.setNeighborhood(saved);
    lot.code.addType(sim::test_lua::ScriptLot::typeOf(definitionOf({{9, 2}, {14, kAnnGuid}}), kAnnGroup));
    lot.code.ages[kAnnGroup] = {{"age", "16"}};
    // Any neighbor but 3 gets nullopt, so the 1 read below can only come from ann's file.
    lot.world.neighborOutfitProperty = [&](std::int16_t neighbor, std::int32_t outfit, std::uint16_t property) {
        return neighbor == kAnn
                   ? std::optional<std::int16_t>(outfits.get(ann, static_cast<std::uint16_t>(outfit), property))
                   : std::nullopt;
    };
    ASSERT_TRUE(lot.run("Hair = CachedNeighbor.new(3):getOutfitProperty(1, 7)")) << lot.call.message;
    EXPECT_EQ(lot.number("Hair"), 1);
}

} // namespace
} // namespace wrn::test
