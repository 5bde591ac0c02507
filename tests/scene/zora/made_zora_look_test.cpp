#include "scene/zora/made_zora_look.h"

#include "scene/zora/face_shape_fixture.h"
#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The looks of Zora without a character file.
namespace wrn::test {
namespace {

// The look parts and a skeleton.
class MadeInstall : public FaceShapeInstall {
public:
    MadeInstall() {
        addLookParts(*this);
        addModel("auskel");
    }

    std::unique_ptr<scene::Assets> assets;
};

const std::string kPictureTone = "00000002000000000000000000000000";

// A skin part of every age and gender in the picture's tone.
scene::CatalogPart pictureSkin(std::uint32_t instance, std::uint32_t parts) {
    return {.key = partLink(instance),
            .age = 0x7F,
            .gender = 3,
            .species = 1,
            .parts = parts,
            .categories = 0x80,
            .skinTone = kPictureTone};
}

// The picture's look over the install with a hair "hairdo" (part 40).
scene::ZoraLook hairPicture(MadeInstall& install, const CatalogBuilder& catalog, std::uint32_t age) {
    install.addPart(40, {.model = "hairdo", .material = "hairt"});
    install.assets = install.open();
    return scene::hairPictureLook(*install.assets, catalog.build(), age, 1, partLink(40));
}

TEST(HairPictureLook, WearsTheFirstFittingSkinPartOfEachTypeAndTheHair) {
    MadeInstall install;
    CatalogBuilder catalog;
    // Parts 1 to 6 would each fill every type, but each misses the picture in one way.
    std::vector<scene::CatalogPart> misses(6, pictureSkin(0, 31));
    misses[0].categories = 0x1;
    misses[1].age = 0x7B; // all but teens
    misses[2].gender = 2;
    misses[3].species = 2;
    misses[4].skinTone = std::string(31, '0') + "1";
    misses[5].fitness = 1;
    for (std::uint32_t i = 0; i < misses.size(); ++i) {
        misses[i].key = partLink(i + 1);
        catalog.add(misses[i]);
    }
    catalog.add(pictureSkin(7, 1 | 8)).add(pictureSkin(8, 8 | 4)).add(pictureSkin(9, 16));
    catalog.add(pictureSkin(10, 2)).add(pictureSkin(11, 2));
    const scene::ZoraLook teen = hairPicture(install, catalog, 4);
    EXPECT_EQ(wornText(teen), "2:m10 4:m8 8:m7 16:m9 1:hairdo") << "by type, the scalp's part unworn";
    EXPECT_EQ(teen.scalpSkin, "t7");
    EXPECT_EQ(teen.topSkin, "t8");
    EXPECT_EQ(teen.bodySkin, "t7");
    EXPECT_EQ(teen.bottomSkin, "t9");
    EXPECT_EQ(teen.category, 1u);
    EXPECT_EQ(teen.age, 4u);
    EXPECT_EQ(teen.gender, 1u);
    EXPECT_EQ(teen.species, 1u);
    EXPECT_EQ(teen.skinTone, kPictureTone);
    EXPECT_EQ(teen.skeleton, "auskel");
    EXPECT_EQ(teen.stretch, 0.94f);
    EXPECT_TRUE(teen.problems.empty()) << teen.problems.front();
}

TEST(HairPictureLook, ShowsTheHairWithoutSkinPartsAndStretchesOnlyATeen) {
    for (const auto& [age, stretch] : std::vector<std::pair<std::uint32_t, float>>{{4, 0.94f}, {8, 1.0f}, {64, 1.0f}}) {
        MadeInstall install;
        const scene::ZoraLook look = hairPicture(install, {}, age);
        EXPECT_EQ(wornText(look), "1:hairdo") << age;
        EXPECT_EQ(look.scalpSkin, "") << age;
        EXPECT_EQ(look.stretch, stretch) << age;
    }
}

} // namespace
} // namespace wrn::test
