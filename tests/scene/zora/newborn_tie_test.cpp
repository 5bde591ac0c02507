/*
 * Follows a baby from its birth record to the finished look. The fixture gives two parents genes
 * and face shapes and installs a small baby catalog; the test has a child born, converts its
 * record into a newborn, builds the look and runs the resulting edit on a generated face. Record,
 * catalog and face must agree on parents and region names, so the install is filled in the
 * constructor and opened only after the birth.
 */
#include "scene/zora/newborn_face.h"
#include "scene/zora/newborn_look.h"

#include "scene/zora/look_fixture.h"
#include "support/generated_face.h"
#include "support/new_character_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A baby born by Make New Character is shown on the lot as the live lot will make it: its record's genes, region
// choices, parents and brow number become a `Newborn` with its blended face edit.
namespace wrn::test {
namespace {

constexpr const char* kTone = "8c3b4d0e-1a2b-4c5d-9e8f-0a1b2c3d4e5f";
constexpr const char* kHair = "00000001-2222-3333-4444-555555555555";

// The regions a birth chooses, each at one vertex of the generated face.
const std::map<std::string, std::size_t> kRegionVertices{{"nose", 5}, {"brow", 6},       {"mouth", 9}, {"cheek", 10},
                                                         {"eyes", 1}, {"cheekbones", 2}, {"jaw", 13},  {"ears", 14}};

class NewbornTie : public NewCharacters {
protected:
    NewbornTie() {
        addParents();
        useCatalog();
        catalog.skins = {{kTone, 1.0f}};
        catalog.hairs = {{kHair, 0.0f}};
        catalog.eyes = {{"blue-eyes", 0.0f}};
        // Both parents carry the same allele twice for these genes, so tone, hair and eyes are
        // fixed whichever allele is passed on. Only gene 5 differs between them.
        const sim::Genome shared{
            {1, {kHair, kHair}}, {2, {kTone, kTone}}, {3, {"blue-eyes", "blue-eyes"}}, {6, {kTone, kTone}}};
        hood.saved.neighbors[1].genes = shared;
        hood.saved.neighbors[1].genes[5] = {"nose,mouth,eyes,", ""};
        hood.saved.neighbors[2].genes = shared;
        hood.saved.neighbors[2].genes[5] = {"jaw,ears,brow,", ""};
        share();
        // The files are keyed by the parents' neighbour ids, which is how newbornOf finds them
        // from the two ids in the child's record.
        parentFiles[1] =
            install.characterFile("N001_User00001.package", {}, {}, {faceShapeResource(parentShape(true))});
        parentFiles[2] =
            install.characterFile("N001_User00002.package", {}, {}, {faceShapeResource(parentShape(false))});
        addBabyCatalog();
    }

    void addBabyCatalog() {
        // Gender 3 is both bits, so the catalog fits the child whichever gender it is born with.
        const TextValues skin{{"age", "32"}, {"gender", "3"}, {"category", "128"}, {"skintone", kTone}};
        TextValues face = skin;
        face.emplace_back("outfit", "2");
        install.addPart(1, {.model = "babyface", .material = "babyface", .extra = face});
        install.addPart(2, {.model = "romper",
                            .material = "romper",
                            .extra = {{"age", "32"}, {"gender", "3"}, {"category", "1"}, {"outfit", "8"}}});
        // Eye and brow share layer 1, so their order in the look does not come from the layers.
        // The texture is named after the family, which lets the test predict it.
        const auto overlay = [&](std::uint32_t instance, const char* subtype, const char* family) {
            const TextureOverlay made = textureOverlay(
                instance, {{"age", "32"}, {"gender", "3"}, {"subtype", subtype}, {"family", family}, {"layer", "1"}},
                std::string(family) + "_t");
            install.skinResources.insert(install.skinResources.end(), made.skins.begin(), made.skins.end());
            install.sceneResources.push_back(made.material);
        };
        overlay(10, "3", "blue-eyes");
        overlay(11, "1", "arched");
        overlay(12, "1", "straight");
        // Regions take instances 20 to 27, clear of the overlays at 10 to 12.
        std::uint32_t instance = 20;
        std::vector<scene::FacePair> pairs;
        for (const auto& [name, vertex] : kRegionVertices) {
            const SceneResources set = faceRegionResources(instance, {{"name", name}, {"age", "32"}}, {name + "_shpe"});
            install.skinResources.insert(install.skinResources.end(), set.begin(), set.end());
            // Full weight on a single vertex means the chosen parent's whole offset reaches it, so
            // the test can compare positions exactly. Each region has a vertex of its own and
            // can't hide another's result.
            const SceneResources mask = maskShapeResources(
                name + "_shpe", {{faceUv(vertex)[0], faceUv(vertex)[1], static_cast<std::uint8_t>(255)}});
            install.sceneResources.insert(install.sceneResources.end(), mask.begin(), mask.end());
            ++instance;
        }
        install.skinResources.push_back(faceInfoResource(1, {.pairs = {{"nose", "brow", "", ""},
                                                                       {"mouth", "cheek", "", ""},
                                                                       {"eyes", "cheekbones", "", ""},
                                                                       {"jaw", "ears", "", ""}}}));
    }

    // The live lot's conversion of a born child's record.
    scene::Newborn newbornOf(const sim::SavedNeighbor& child) {
        // A gene the record lacks gives an empty string instead of an exception; otherwise the
        // dominant allele is the one shown.
        const auto allele = [&](std::uint32_t gene) {
            auto found = child.genes.find(gene);
            return found == child.genes.end() ? std::string{} : found->second.dominant;
        };
        // Gives text such as "newborn face 1 2" followed by " nose=t" or " nose=f" for each
        // region, so siblings of the same parents with different choices get different keys.
        std::string key =
            "newborn face " + std::to_string(child.madeValues[0]) + " " + std::to_string(child.madeValues[1]);
        for (const auto& [region, first] : child.madeTexts)
            key += " " + region + "=" + (first ? "t" : "f");
        // at() throws for an id without a file, so only children of neighbours 1 and 2 can be
        // converted. assets must be open by then, as the edit is made from it.
        const auto parentFace = [&](std::int16_t id) { return scene::faceShapeOf(parentFiles.at(id)); };
        scene::MeshEdit edit = scene::newbornFaceEdit(*assets, faceData, key, parentFace(child.madeValues[0]),
                                                      parentFace(child.madeValues[1]), child.madeTexts);
        // The record's gender becomes a bit: 1 stays 1 and anything else becomes 2, the form the
        // catalog masks are tested against.
        return {.gender = child.personData.at(kPersonGender) == 1 ? 1u : 2u,
                .skinTone = allele(6),
                .hairTone = allele(1),
                .eyeColour = allele(3),
                .browDraw = child.madeNumber,
                .faceEdit = std::make_shared<const scene::MeshEdit>(std::move(edit))};
    }

    // Declared before assets so that it is destroyed after it.
    LookInstall install;
    std::map<std::int16_t, std::filesystem::path> parentFiles;
    std::unique_ptr<scene::Assets> assets;
    std::shared_ptr<scene::NewbornFaceData> faceData = std::make_shared<scene::NewbornFaceData>();
};

TEST_F(NewbornTie, ABabyIsShownInItsInheritedToneBrowEyesAndBlendedFace) {
    // A fixed state makes the birth repeatable. Another value may change the brow and the region
    // choices, on which the last expectation depends.
    lot.vm.random.state = 0x2468;
    const sim::SavedNeighbor& child = made(bornChild());
    // Checked before newbornOf, which looks both ids up in parentFiles.
    ASSERT_EQ(child.madeValues, (std::array<std::int16_t, 2>{1, 2}));
    ASSERT_EQ(child.madeTexts.size(), kRegionVertices.size());
    assets = install.open();
    const scene::BabyCatalog catalog = scene::readBabyCatalog(assets->skinPackages());
    const scene::Newborn newborn = newbornOf(child);
    EXPECT_EQ(newborn.skinTone, kTone);
    const scene::ZoraLook look = scene::newbornLook(*assets, catalog, newborn);

    EXPECT_EQ(look.skinTone, child.genes.at(6).dominant);
    // Widening to 64 bits first keeps the top bit that doubling would push out of 32. Numbers
    // below 0x80000000 give 0 and "arched", the rest 1 and "straight".
    const std::string brow = (std::uint64_t{child.madeNumber} * 2) >> 32 == 0 ? "arched" : "straight";
    EXPECT_EQ(scene::newbornBrowFamily(catalog, newborn), brow);
    EXPECT_EQ(look.faceOverlays, (std::vector<std::string>{"blue-eyes_t", brow + "_t"}));
    EXPECT_EQ(wornText(look), "2:babyface 8:romper");

    ASSERT_EQ(look.parts.size(), 2u);
    ASSERT_TRUE(look.parts[0].meshEdit);
    // The edit changes the mesh in place, so an untouched second copy serves as the starting point
    // for the expected positions.
    scenegraph::Mesh face = generatedFace();
    look.parts[0].meshEdit->edit(face);
    const scenegraph::Mesh base = generatedFace();
    bool someFromSecond = false;
    for (const auto& [region, first] : child.madeTexts) {
        SCOPED_TRACE(region);
        const std::size_t vertex = kRegionVertices.at(region);
        // A true choice means the first parent's offset; brow and nose, though paired, are each
        // checked by their own entry.
        const FacePoint offset = first ? firstOffset(vertex) : secondOffset(vertex);
        EXPECT_EQ(positionOf(face, vertex), moved(positionOf(base, vertex), offset));
        someFromSecond |= !first;
    }
    // Without a region from the second parent the loop would never compare a second offset, and
    // the test would pass having checked one parent only.
    EXPECT_TRUE(someFromSecond) << "the draw should give the second parent a region";
}

} // namespace
} // namespace wrn::test
