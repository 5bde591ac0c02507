/*
 * Checks how what the simulation knows about an object is written into a cobject::ObjectPart in
 * place. putScriptMaterials folds the object's list of material changes into the part's model
 * entry, the one whose node matches the part's name, and carries over a cut-out that the old
 * material had. putDrawnMorphs then overwrites morph weights with those that the drawnMorphs
 * callable of TypeOwners returns for an id. Names are matched without regard to case in both.
 */
#include "sim/saving/scene_records/scene_materials.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::putDrawnMorphs;
using lot_save_detail::putScriptMaterials;
using Pairs = std::vector<std::pair<std::string, std::string>>; // material, then subset

// A window's part: its model entry named in other letter case, its glass cut out for an arch, and a second node.
cobject::ObjectPart windowPart() {
    cobject::ObjectPart part;
    part.name = "window";
    part.materials = {{"WINDOW", 3, {{"winB-cutout-arch", "glass"}, {"oak", "frame"}}},
                      {"sill", 4, {{"stone", "ledge"}}}};
    return part;
}

SimObject changed(std::vector<MaterialChange> changes) {
    SimObject object;
    object.materialChanges = std::move(changes);
    return object;
}

TEST(ScriptMaterials, keepsAWindowsCutOutUnderTheNewMaterial) {
    struct Case {
        const char* name;
        // A change is written subset first, then material, the reverse of the order in Pairs.
        MaterialChange change;
        Pairs modelPairs;
    };
    // In the first case the old pair {winB-cutout-arch, glass} is removed, its "-cutout-arch" is
    // put on winA, and the new pair goes to the end of the list. That is why frame comes first in
    // the expected pairs although glass came first in the part.
    for (const Case& c : {
             Case{"a plain material takes the cut-out",
                  {"glass", "winA"},
                  {{"oak", "frame"}, {"winA-cutout-arch", "glass"}}},
             Case{"its own cut-out, in any case, gives way",
                  {"glass", "winC-CUTOUT-x"},
                  {{"oak", "frame"}, {"winC-cutout-arch", "glass"}}},
             Case{"the subset matches in any case",
                  {"GLASS", "winA"},
                  {{"oak", "frame"}, {"winA-cutout-arch", "GLASS"}}},
             Case{"a part without a cut-out takes the material as it is",
                  {"frame", "pine"},
                  {{"winB-cutout-arch", "glass"}, {"pine", "frame"}}},
         }) {
        cobject::ObjectPart part = windowPart();
        putScriptMaterials(part, changed({c.change}));
        ASSERT_EQ(part.materials.size(), 2u) << c.name;
        EXPECT_EQ(part.materials[0].node, "WINDOW") << c.name;
        EXPECT_EQ(part.materials[0].value, 3u) << c.name;
        EXPECT_EQ(part.materials[0].pairs, c.modelPairs) << c.name;
        EXPECT_EQ(part.materials[1], windowPart().materials[1]) << c.name << ": other nodes stay";
    }
}

TEST(ScriptMaterials, takesTheCutOutOfAnyNodeAsWrittenAfterItsFirstMarker) {
    cobject::ObjectPart part;
    part.name = "door";
    // The old pair sits in "panel", not in an entry for "door", so the cut-out has to be looked up
    // across nodes. The first marker matches in any case and is written back in lower case, while
    // all that follows it, "Round-cutout-b", keeps its spelling.
    part.materials = {{"panel", 0, {{"wood-Cutout-Round-cutout-b", "pane"}}}};
    putScriptMaterials(part, changed({{"pane", "clear"}}));
    ASSERT_EQ(part.materials.size(), 2u);
    EXPECT_EQ(part.materials[1].pairs, (Pairs{{"clear-cutout-Round-cutout-b", "pane"}}));
}

TEST(ScriptMaterials, appendsTheModelEntryAndDropsOlderPairsOfTheSubset) {
    cobject::ObjectPart part;
    part.name = "sofa";
    part.materials = {{"cushion", 1, {{"red", "seat"}}}};
    // The first two changes lack a subset or a material and are skipped. "green" is put on seat,
    // then "grey" replaces it because "Seat" is the same subset, and arm is added after it.
    putScriptMaterials(part,
                       changed({{"", "blue"}, {"seat", ""}, {"seat", "green"}, {"Seat", "grey"}, {"arm", "tan"}}));
    ASSERT_EQ(part.materials.size(), 2u);
    EXPECT_EQ(part.materials[0].pairs, (Pairs{{"red", "seat"}})) << "another node's pairs stay";
    EXPECT_EQ(part.materials[1].node, "sofa");
    // An appended entry gets the value 12, while an entry that is already there keeps its own,
    // such as the 3 in windowPart.
    EXPECT_EQ(part.materials[1].value, 12u);
    EXPECT_EQ(part.materials[1].pairs, (Pairs{{"grey", "Seat"}, {"tan", "arm"}}));
}

TEST(ScriptMaterials, leavesThePartAloneWhenEveryChangeLacksAName) {
    cobject::ObjectPart part = windowPart();
    // With no usable change, not even an empty model entry may be appended or a pair reordered.
    putScriptMaterials(part, changed({{"", "blue"}, {"glass", ""}}));
    EXPECT_EQ(part, windowPart());
}

TEST(DrawnMorphs, takesTheDrawnWeightsOfTheSameNamesOrTheWholeList) {
    using cobject::NamedWeight;
    const std::vector<NamedWeight> drawn = {{"MOUTH", "OPEN", 0.7f}, {"brow", "up", 1.0f}};
    TypeOwners owners;
    std::vector<std::int16_t> asked;
    owners.drawnMorphs = [&](std::int16_t id) -> std::optional<std::vector<NamedWeight>> {
        asked.push_back(id);
        if (id == 4) return drawn;
        return std::nullopt;
    };

    cobject::ObjectPart part;
    part.morphs = {{"mouth", "open", 0.2f}, {"mouth", "shut", 0.4f}};
    // Only the weight is copied: "open" goes from 0.2 to 0.7 under the part's own spelling. "shut"
    // has no drawn match and keeps 0.4, and the drawn "brow" isn't added.
    putDrawnMorphs(part, 4, owners);
    EXPECT_EQ(part.morphs, (std::vector<NamedWeight>{{"mouth", "open", 0.7f}, {"mouth", "shut", 0.4f}}));

    cobject::ObjectPart bare;
    // A part without morphs takes the drawn list whole, including its spelling.
    putDrawnMorphs(bare, 4, owners);
    EXPECT_EQ(bare.morphs, drawn);

    cobject::ObjectPart kept;
    kept.morphs = {{"mouth", "open", 0.2f}};
    putDrawnMorphs(kept, 5, owners);
    // A default TypeOwners has no callable to ask, so the ids asked for end with the 5 of the call
    // before.
    putDrawnMorphs(kept, 4, TypeOwners{});
    EXPECT_EQ(kept.morphs, (std::vector<NamedWeight>{{"mouth", "open", 0.2f}})) << "no drawn list, no change";
    EXPECT_EQ(asked, (std::vector<std::int16_t>{4, 4, 5}));
}

TEST(DrawnMorphs, comparesNamesByteWiseWithoutRegardToCase) {
    EXPECT_TRUE(lot_save_detail::sameIgnoringCase("Mouth_Open", "mOUTH_oPEN"));
    EXPECT_FALSE(lot_save_detail::sameIgnoringCase("mouth", "mouths"));
    EXPECT_FALSE(lot_save_detail::sameIgnoringCase("mouth", "mouti"));
    EXPECT_TRUE(lot_save_detail::sameIgnoringCase("", ""));
}

} // namespace
} // namespace wrn::sim
