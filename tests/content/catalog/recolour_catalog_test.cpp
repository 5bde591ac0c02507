/*
 * Recolour materials are loaded from Materials catalogs, indexed by model and GUID, looked up, and
 * arranged into strips of choices. The loading tests write override entries into temporary packs
 * and inspect what loadRecolourCatalog returns; the lookup and strip tests fill a RecolourCatalog
 * through add instead. The materials lie in entries, and byModel and byGuid hold positions in it,
 * so lookups give materials in the order they were added. The strips sort by instance and keep one
 * material per family for each design subset.
 */
#include "content/catalog/recolour_catalog.h"

#include "content/catalog/catalog_fixture.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The instance is left to the caller because it shows which of several nearly equal entries was
// kept.
test::CatalogEntry material(std::uint32_t instance, test::TextValues values) {
    return {kMaterialOverrideType, instance, std::move(values)};
}

// No objectGUID is given, so materials loaded from these values are filed under GUID 0.
test::TextValues chair(std::string name, std::string family = "Wood") {
    return {
        {"modelName", "Chair_cres"}, {"subsetName", "frame"}, {"name", std::move(name)}, {"family", std::move(family)}};
}

// Skips the package reader, so the texts reach the catalog in the case given here, whereas loading
// from a package lowers the family.
RecolourMaterial made(std::string model, std::string subset, std::string name, std::string family,
                      std::uint32_t instance = 0, std::uint32_t stateFlags = 0, bool isDefault = false,
                      std::uint32_t guid = 0) {
    return {std::move(model), std::move(subset), std::move(name), std::move(family),
            instance,         stateFlags,        isDefault,       guid};
}

// Keeps the order of the lookup, so comparing the names checks the order as well as the choice of
// materials.
std::vector<std::string> names(const std::vector<const RecolourMaterial*>& materials) {
    std::vector<std::string> list;
    for (const RecolourMaterial* m : materials)
        list.push_back(m->name);
    return list;
}

using Names = std::vector<std::string>;

TEST(RecolourCatalog, bareModelNamesDropTheCresEndingOnlyFromLongerNames) {
    // The name is lowered and loses one "_cres" if something stands before it. "x_cres_cres"
    // therefore becomes "x_cres", while "_cres" alone stays whole instead of turning into an empty
    // name.
    const std::pair<const char*, const char*> cases[] = {
        {"Chair_CRES", "chair"}, {"chair", "chair"},        {"_cres", "_cres"}, {"a_cres", "a"},
        {"_CRES", "_cres"},      {"x_cres_cres", "x_cres"}, {"", ""},
    };
    for (const auto& [model, bare] : cases)
        EXPECT_EQ(bareModelName(model), bare) << model;
}

TEST(RecolourCatalog, readsTheFieldsOfAMaterialOverride) {
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
    test::writeCatalog(pack, "Materials", "a.package",
                       {material(0x40, {{"modelName", "Sofa_cres"},
                                        {"subsetName", "Cushion"},
                                        {"name", "Red_Velvet"},
                                        {"family", "VELVET"},
                                        {"materialStateFlags", "0x10"},
                                        {"defaultMaterial", "true"},
                                        {"objectGUID", "4294967297"}})});
    RecolourCatalog catalog = loadRecolourCatalog({pack});
    ASSERT_EQ(catalog.entries.size(), 1u);
    const RecolourMaterial& m = catalog.entries[0];
    // Loading lowers the family alone; model, subset and name keep the case of the file. Lookups
    // that ignore case must therefore do so when they compare.
    EXPECT_EQ(m.model, "Sofa_cres");
    EXPECT_EQ(m.subset, "Cushion");
    EXPECT_EQ(m.name, "Red_Velvet");
    EXPECT_EQ(m.family, "velvet");
    EXPECT_EQ(m.instance, 0x40u);
    EXPECT_EQ(m.stateFlags, 16u);
    EXPECT_TRUE(m.isDefault);
    EXPECT_EQ(m.objectGuid, 1u); // the low 32 bits
    // The index key is the bare lowered name "sofa", not the stored text "Sofa_cres".
    EXPECT_EQ(catalog.byModel.at("sofa"), (std::vector<std::size_t>{0}));
    EXPECT_EQ(catalog.byGuid.at(1), (std::vector<std::size_t>{0}));
}

TEST(RecolourCatalog, convertsNumbersInBaseZeroAndDefaultsByTextOrNumber) {
    struct Case {
        const char* text;
        std::uint32_t number;
        bool isDefault;
    };
    // Base zero lets the prefix choose the base, so "010" is octal 8 and "0x10" is 16. "-1" wraps
    // to 0xFFFFFFFF, and 4294967296 is 2^32, whose low 32 bits are 0. The 23-digit number fits no
    // 64-bit integer and gives 0, not the largest value. A default needs a nonzero number or
    // exactly "true", so "True" fails.
    const Case cases[] = {
        {"010", 8, true},         {"0x10", 16, true}, {"12", 12, true},         {" 7", 7, true},
        {"5abc", 5, true},        {"abc", 0, false},  {"", 0, false},           {"0", 0, false},
        {"true", 0, true},        {"True", 0, false}, {"4294967296", 0, false}, {"99999999999999999999999", 0, false},
        {"-1", 0xFFFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempFolder temp;
        Product pack = test::catalogPack(temp.path(), "Base", 0);
        test::TextValues values = chair("Oak");
        // One text goes into all three fields, so each case checks the two numbers and the default
        // flag together.
        values.insert(values.end(),
                      {{"materialStateFlags", c.text}, {"objectGUID", c.text}, {"defaultMaterial", c.text}});
        test::writeCatalog(pack, "Materials", "a.package", {material(1, values)});
        RecolourCatalog catalog = loadRecolourCatalog({pack});
        ASSERT_EQ(catalog.entries.size(), 1u);
        EXPECT_EQ(catalog.entries[0].stateFlags, c.number);
        EXPECT_EQ(catalog.entries[0].objectGuid, c.number);
        EXPECT_EQ(catalog.entries[0].isDefault, c.isDefault);
    }
}

TEST(RecolourCatalog, leavesOutIncompleteEntriesAndDuplicates) {
    test::TempFolder temp;
    // Late is listed first, but the materials of Early come first in the result. Its Oak is
    // therefore the one kept when Late brings an equal one.
    Product late = test::catalogPack(temp.path(), "Late", 0, 2);
    Product early = test::catalogPack(temp.path(), "Early", 1);
    // Instances 2 and 6 repeat instance 1, since case is ignored in the comparison. The comparison
    // takes the model text with its ending, so "chair" in instance 7 differs from "Chair_cres"
    // even though both are filed under "chair".
    test::writeCatalog(early, "Materials", "a.package",
                       {material(1, chair("Oak")), material(2, chair("OAK")), // the name's case alone differs
                        material(3, {{"subsetName", "frame"}, {"name", "Ash"}, {"family", "wood"}}), // no model
                        material(4, {{"modelName", "chair"}, {"family", "wood"}}),                   // no name
                        material(5, {{"modelName", "chair"}, {"name", "Ash"}}),                      // no family
                        material(6, {{"modelName", "CHAIR_cres"},
                                     {"subsetName", "FRAME"},
                                     {"name", "oak"},
                                     {"family", "WOOD"}}), // the same five fields in other cases
                        material(7, {{"modelName", "chair"},
                                     {"subsetName", "frame"},
                                     {"name", "Oak"},
                                     {"family", "wood"}})}); // another model text: kept
    // Instance 8 equals instance 1 of the other pack and is dropped. Instance 9 differs by family
    // and instance 10 by GUID, and one differing field is enough to be kept.
    test::writeCatalog(late, "Materials", "a.package",
                       {material(8, chair("Oak")), material(9, chair("Oak", "Metal")), material(10, [] {
                            test::TextValues v = chair("Oak");
                            v.push_back({"objectGUID", "5"});
                            return v;
                        }())});
    RecolourCatalog catalog = loadRecolourCatalog({late, early});
    std::vector<std::uint32_t> instances;
    for (const RecolourMaterial& m : catalog.entries)
        instances.push_back(m.instance);
    EXPECT_EQ(instances, (std::vector<std::uint32_t>{1, 7, 9, 10}));
    // These are positions in entries, not instances: 0 to 3 stand for instances 1, 7, 9 and 10.
    // The last has GUID 5 and so is absent from the list of GUID 0.
    EXPECT_EQ(catalog.byModel.at("chair"), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(catalog.byGuid.at(0), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(RecolourCatalog, dropsAPackageFromItsFirstBadEntryAndReadsTheNext) {
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
    fs::path folder = test::resOf(pack) / "Catalog" / "Materials";
    auto entry = [](const char* name) {
        return test::RawCatalogEntry{kMaterialOverrideType, test::propertySet(chair(name))};
    };
    // What was read before the cut entry stays, and the rest of the package is given up. "Lost" is
    // well formed, so only its place after the cut entry keeps it out.
    test::writeFile(
        folder / "a.package",
        test::rawCatalogPackage({entry("Kept"), {kMaterialOverrideType, test::cutPropertySet()}, entry("Lost")}));
    // A file that can't be opened at all must not stop the loading either; c.package proves that
    // it goes on.
    test::writeFile(folder / "b.package", "not a package");
    test::writeFile(folder / "c.package", test::rawCatalogPackage({entry("Next")}));
    testing::internal::CaptureStderr();
    RecolourCatalog catalog = loadRecolourCatalog({pack});
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(names(catalog.materials("chair")), (Names{"Kept", "Next"}));
    EXPECT_THAT(printed, HasSubstr("recolours: a material catalog that can't be read is left out: BinaryReader: "
                                   "unexpected end of data"));
    EXPECT_TRUE(loadRecolourCatalog({}).entries.empty());
}

TEST(RecolourCatalog, looksMaterialsUpByModelFamilyAndGuid) {
    RecolourCatalog catalog;
    // The first three models all reduce to "lamp", so a lookup by model sees positions 0 to 2.
    // Their subsets, families and GUIDs differ so that each further filter leaves something out.
    catalog.add(made("Lamp_cres", "Shade", "Silk_Red", "silk", 1, 0, false, 7));
    catalog.add(made("lamp", "base", "Brass", "metal", 2, 0, false, 0));
    catalog.add(made("LAMP", "shade", "Silk_Blue", "silk", 3, 0, false, 7));
    catalog.add(made("desk", "top", "Pine", "wood", 4, 0, false, 9));

    ASSERT_NE(catalog.find("LAMP_CRES", "SHADE", "silk_blue"), nullptr);
    // The result points into entries and is not a copy, so adding more materials may leave it
    // dangling when the vector grows.
    EXPECT_EQ(catalog.find("LAMP_CRES", "SHADE", "silk_blue"), &catalog.entries[2]);
    // Brass is a material of the lamp, but of its base; all three texts must match the same entry.
    EXPECT_EQ(catalog.find("lamp", "shade", "Brass"), nullptr);
    EXPECT_EQ(catalog.find("chair", "shade", "Silk_Red"), nullptr);
    EXPECT_EQ(names(catalog.family("lamp_cres", "SILK")), (Names{"Silk_Red", "Silk_Blue"}));
    EXPECT_TRUE(catalog.family("lamp", "wood").empty());
    EXPECT_EQ(names(catalog.materials("Lamp")), (Names{"Silk_Red", "Brass", "Silk_Blue"}));
    // The bare form of "_cres" is "_cres" itself, so this doesn't turn into a search for an empty
    // model.
    EXPECT_TRUE(catalog.materials("_cres").empty());
    EXPECT_EQ(names(catalog.materialsOf(7)), (Names{"Silk_Red", "Silk_Blue"}));
    // GUID 0 doesn't narrow the search: the whole catalog comes back, not just Brass, the one
    // material whose own GUID is 0.
    EXPECT_EQ(names(catalog.materialsOf(0)), (Names{"Silk_Red", "Brass", "Silk_Blue", "Pine"}));
    EXPECT_TRUE(catalog.materialsOf(8).empty());
}

// A flat copy of a strip with names in place of full choices, so that whole lists can be compared
// in one expectation.
struct Strip {
    std::string subset;
    Names choices;
    std::size_t selected;
    friend bool operator==(const Strip&, const Strip&) = default;
    // GoogleTest prints through this operator when a comparison fails; without it the message
    // would show raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Strip& s) {
        out << s.subset << " [";
        for (const std::string& c : s.choices)
            out << c << " ";
        return out << "] " << s.selected;
    }
};

std::vector<Strip> strips(const RecolourCatalog& catalog, const std::vector<DesignSubset>& subsets) {
    std::vector<Strip> list;
    for (const RecolourStrip& strip : recolourStrips(catalog, subsets)) {
        Names choices;
        for (const RecolourChoice& choice : strip.choices) {
            // A choice must lead back to a material through find, so each test that calls this
            // helper checks that too. EXPECT rather than ASSERT is needed because the function
            // returns a value.
            EXPECT_NE(catalog.find(choice.model, choice.subset, choice.name), nullptr);
            choices.push_back(choice.name);
        }
        list.push_back({strip.subset, choices, strip.selected});
    }
    return list;
}

TEST(RecolourStrips, giveOneChoicePerFamilyInInstanceOrderForSubsetsWithMaterials) {
    RecolourCatalog catalog;
    // By instance the frame materials run Steel 10, Iron 10, Oak 20, Walnut 30. The first of each
    // family is taken, so metal gives Steel and wood gives Oak, although Walnut was added first.
    catalog.add(made("bed", "Frame", "Walnut", "wood", 30));
    catalog.add(made("bed", "frame", "Steel", "metal", 10));
    catalog.add(made("bed", "FRAME", "Oak", "wood", 20));
    catalog.add(made("bed", "frame", "Iron", "metal", 10)); // equal instance: catalog order
    catalog.add(made("bed", "sheet", "Linen", "cloth", 5, 0, false, 3));
    catalog.add(made("other", "sheet", "Silk", "silk", 6, 0, false, 3)); // another model of the object's GUID

    // Legs has no materials and gets no strip, so three subsets give two, in the order asked for.
    // The sheet gets Silk through GUID 3, as Silk belongs to another model. The frame materials
    // have GUID 0 and are found through the model name instead.
    std::vector<DesignSubset> subsets{{"Sheet", "", "bed", 3}, {"Legs", "bed", "bed", 0}, {"FRAME", "bed", "bed", 3}};
    EXPECT_EQ(strips(catalog, subsets),
              (std::vector<Strip>{{"sheet", {"Linen", "Silk"}, 0}, {"frame", {"Steel", "Oak"}, 0}}));
    EXPECT_TRUE(recolourStrips(catalog, {}).empty());
}

TEST(RecolourStrips, preferAMaterialWithoutStateFlagsWhicheverComesFirst) {
    for (bool flaggedFirst : {true, false}) {
        SCOPED_TRACE(flaggedFirst);
        RecolourCatalog catalog;
        // With Flagged at instance 1 the plain material must replace it; with Flagged at 2 the
        // plain one must hold its place. Both rounds end with the same single choice.
        catalog.add(made("rug", "top", "Flagged", "wool", flaggedFirst ? 1 : 2, 3));
        catalog.add(made("rug", "top", "Plain", "wool", flaggedFirst ? 2 : 1, 0));
        catalog.add(made("rug", "top", "AlsoPlain", "wool", 4, 0)); // a plain choice stays
        EXPECT_EQ(strips(catalog, {{"top", "rug", "", 0}}), (std::vector<Strip>{{"top", {"Plain"}, 0}}));
    }
}

TEST(RecolourStrips, selectTheChoiceTheLastDefaultMaterialNames) {
    RecolourCatalog catalog;
    // Each material has its own family, so all three become choices, in the order Black 1, Teak 2,
    // Grey 3. Black and Grey are both defaults and the later one wins, which selects position 2.
    catalog.add(made("tv", "case", "Grey", "stone", 3, 0, true)); // last by instance, though added first
    catalog.add(made("tv", "case", "Black", "plastic", 1, 0, true));
    catalog.add(made("tv", "case", "Teak", "wood", 2));
    EXPECT_EQ(strips(catalog, {{"case", "tv", "", 0}}), (std::vector<Strip>{{"case", {"Black", "Teak", "Grey"}, 2}}));

    // With no default among the materials the selection stays at position 0.
    RecolourCatalog plain;
    plain.add(made("tv", "case", "Black", "plastic", 1));
    plain.add(made("tv", "case", "Teak", "wood", 2));
    EXPECT_EQ(strips(plain, {{"case", "tv", "", 0}}), (std::vector<Strip>{{"case", {"Black", "Teak"}, 0}}));
}

} // namespace
} // namespace wrn::content
