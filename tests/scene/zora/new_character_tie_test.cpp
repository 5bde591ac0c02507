#include "scene/zora/made_look.h"

#include "support/new_character_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// A Zora made by Make New Character gets its look from the values it was made as, as the live lot asks for it.
namespace wrn::test {
namespace {

class MadeCharacterLook : public GrownCharacters {
protected:
    // Makes one Zora and draws its look from the age, sex and kind it was made as, with no outfit templates.
    scene::MadeLook madeLook(std::int16_t kind, std::int16_t age, std::int16_t sex) {
        locals(kind, age, sex, 0);
        EXPECT_EQ(static_cast<std::uint16_t>(run({}).value), 0x101);
        const sim::SavedNeighbor& record = made(stack->objectArrays[0][0]);
        EXPECT_TRUE(record.madeAs);
        if (!record.madeAs) return {};
        const auto& [ageCode, gender, skinTone, outfitGuid] = record.madeAs->values;
        EXPECT_EQ(outfitGuid, 0u);
        scene::OutfitRandom random{31};
        return scene::makeLook({ageCode, gender, skinTone}, {}, catalog, random);
    }

    scene::OutfitCatalog catalog;
};

TEST_F(MadeCharacterLook, TakesTheAgeGenderAndStockToneItWasMadeAs) {
    struct Row {
        std::int16_t kind, age, sex;
        const char* ageText;
        const char* genderText;
        const char* skinTone;
    };
    const Row rows[] = {
        {2, 8, 1, "8", "1", "00000002-0000-0000-0000-000000000000"},
        {2, 16, 2, "16", "2", "00000002-0000-0000-0000-000000000000"},
        {4, 64, 2, "64", "2", "00000004-0000-0000-0000-000000000000"},
        {0, 4, 1, "4", "1", "b9a94827-7544-450c-a8f4-6f643ae89a71"}, // drawn from an empty catalog
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.age << " " << row.sex);
        const scene::MadeLook look = madeLook(row.kind, row.age, row.sex);
        const auto& properties = look.look.properties;
        EXPECT_EQ(properties.at("age"), row.ageText);
        EXPECT_EQ(properties.at("gender"), row.genderText);
        EXPECT_EQ(properties.at("skincolor"), row.skinTone);
    }
}

} // namespace
} // namespace wrn::test
