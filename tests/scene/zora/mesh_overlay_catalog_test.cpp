/*
 * Checks what meshOverlayCatalog gathers for one overlay link, and which word its problem text
 * holds when something can't be found. Small models, a few materials and a list of nine links make
 * up the install, and the results are compared with the very bytes those resources were made with.
 * SetUp fills the scene resources and the links; gather then adds the overlay's property set and
 * reference list, opens the install and asks for the catalog. Anything a test wants in the install
 * has to be there before gather runs. The property values are numbers into the list, whose links
 * lead on to shapes and materials.
 */
#include "scene/zora/mesh_overlay_catalog.h"

#include "look_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace wrn::test {
namespace {

constexpr std::uint32_t kOverlay = 0x0C1FE246;
// The 7 is also the instance in the property sets' keys and in the references(7, ...) calls. It
// ties link, set and list together, so it has to change in all those places at once.
const scenegraph::Link kOverlayLink{kOverlay, 0, 7, 0};

// An overlay model: its shape, geometry node (reached by name, or by the shape's own link) and geometry data,
// whose shape parts wear `parts` (subset, material).
SceneResources overlayModel(const std::string& name, bool byLink,
                            std::vector<std::pair<std::string, std::string>> parts) {
    ModelMesh mesh{.name = name + "_gmdc"};
    // The same single position goes into whichever model is built, so two models' geometry data
    // can differ by their names alone.
    mesh.groups = {{.name = name, .elements = {{.kind = elementkind::kPositions, .floats = {1, 2, 3}}}}};
    return modelResources({.name = name,
                           .shapes = {{.name = name + "_shpe",
                                       .entries = {{.geometry = name + "_gmnd", .byLink = byLink}},
                                       .parts = std::move(parts)}},
                           .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}});
}

// Gives the first resource of the type, as a pointer into `resources`, so the container has to
// outlive it. Tests dereference the result at once and so may ask just for types the model has.
const std::vector<std::uint8_t>* bytesOf(const SceneResources& resources, std::uint32_t type) {
    for (const SceneResource& r : resources)
        if (r.key.type == type) return &r.bytes;
    return nullptr;
}

// The "_shpe" ending has to match the one overlayModel gives its shapes, since the key is made
// from the name.
scenegraph::Link shapeLink(const std::string& name) { return linkOf(sceneKey(scenetype::kShpe, name + "_shpe")); }

class OverlayCatalog : public ::testing::Test {
protected:
    // Link 8 the glasses' shape, 3 the mask's, 4 and 5 shapes leading nowhere, 1 and 2 materials, the others
    // nothing.
    void SetUp() override {
        // "lens" is listed twice, and no material "other" is installed: the second one has to be
        // passed over for the catalog to succeed.
        glasses = overlayModel("glasses", false, {{"lens", "lens"}, {"frame", "frame"}, {"lens", "other"}});
        mask = overlayModel("glassesmask", true, {});
        install.sceneResources = glasses;
        install.sceneResources.insert(install.sceneResources.end(), mask.begin(), mask.end());
        // A shape whose node isn't there, and one whose node's geometry data isn't.
        for (const auto& [name, dropped] : {std::pair{"lonely", scenetype::kGmnd}, {"hollow", scenetype::kGmdc}})
            for (SceneResource& r : overlayModel(name, false, {}))
                if (r.key.type != dropped) install.sceneResources.push_back(std::move(r));
        for (const char* material : {"lens", "frame", "gold"}) {
            SceneResource txmt = materialResource({.name = std::string(material) + "_txmt"});
            // The key is made from the name here because a shape's part gives its material by
            // name: part material "lens" has to lead to "lens_txmt".
            txmt.key = sceneKey(scenetype::kTxmt, std::string(material) + "_txmt");
            // Copied before the resource is moved into the install; afterwards its bytes would be
            // gone from txmt.
            materials[material] = txmt.bytes;
            install.sceneResources.push_back(std::move(txmt));
        }
        // Nine links make 8 the last valid number, so 9 is the first one past the end. Numbers 0,
        // 6 and 7 keep the link that leads nowhere.
        links = std::vector<scenegraph::Link>(9, LookInstall::modelLink("nothing"));
        links[8] = shapeLink("glasses");
        links[3] = shapeLink("glassesmask");
        links[1] = LookInstall::materialLink("gold");
        links[2] = LookInstall::materialLink("lens");
        links[4] = shapeLink("lonely");
        links[5] = shapeLink("hollow");
    }

    std::optional<scene::MeshOverlayCatalog> gather(const TextValues& values, std::string& problem,
                                                    bool withList = true) {
        // The set and the list go in before open(), and the opened assets stay in the fixture
        // until the test ends.
        install.skinResources.push_back(propertyResource({kOverlay, 0, 7, 0}, values));
        if (withList) install.references(7, links);
        assets = install.open();
        return scene::meshOverlayCatalog(*assets, kOverlayLink, problem);
    }

    LookInstall install;
    SceneResources glasses, mask;
    std::vector<scenegraph::Link> links;
    std::map<std::string, std::vector<std::uint8_t>> materials;
    std::unique_ptr<scene::Assets> assets;
};

TEST_F(OverlayCatalog, GathersTheShapeNodeMeshMaskAndSubsets) {
    std::string problem;
    // Numbers are read by their prefix: "010" is octal 8, the glasses' shape, and "0x3" is 3, the
    // mask's. Read as decimal, "010" would be 10, past the nine links, and there would be no
    // catalog.
    const auto catalog = gather({{"shapekeyidx", "010"},
                                 {"maskshapekeyidx", "0x3"},
                                 {"numoverrides", "1"},
                                 {"override0subset", "frame"},
                                 {"override0resourcekeyidx", "1"}},
                                problem);
    ASSERT_TRUE(catalog) << problem;
    EXPECT_EQ(catalog->shape, *bytesOf(glasses, scenetype::kShpe));
    EXPECT_EQ(catalog->node, *bytesOf(glasses, scenetype::kGmnd));
    EXPECT_EQ(catalog->mesh, *bytesOf(glasses, scenetype::kGmdc));
    // The mask's node is reached through its shape's own link.
    EXPECT_EQ(catalog->mask, *bytesOf(mask, scenetype::kGmdc));
    // The override first, then the shape's parts not yet listed, each part's material read by name.
    ASSERT_EQ(catalog->subsets.size(), 2u);
    // Override 0 gives "frame" link 1, the gold material, although a material "frame" is installed
    // too. The shape's own "frame" part is then already listed, so of its three parts just the
    // first "lens" is added, making two subsets.
    EXPECT_EQ(catalog->subsets[0].name, "frame");
    EXPECT_EQ(catalog->subsets[0].material, materials.at("gold"));
    EXPECT_EQ(catalog->subsets[1].name, "lens");
    EXPECT_EQ(catalog->subsets[1].material, materials.at("lens"));
}

TEST_F(OverlayCatalog, AMaskThatLeadsNowhereLeavesTheMaskEmpty) {
    std::string problem;
    // Link 4's shape has no node. As the overlay's own shape it would be a problem (see
    // ShapeWithoutNode); as the mask it costs nothing but the mask, and the problem text stays
    // untouched.
    const auto catalog = gather({{"shapekeyidx", "8"}, {"maskshapekeyidx", "4"}}, problem);
    ASSERT_TRUE(catalog) << problem;
    EXPECT_TRUE(catalog->mask.empty());
    EXPECT_EQ(problem, "");
}

TEST_F(OverlayCatalog, TwentyOverridesGiveSixteenSubsetsAndTheShapeAddsNone) {
    // Link 2 is the installed lens material, so none of the twenty overrides fails for want of one
    // and the limit alone decides the count.
    TextValues values{{"shapekeyidx", "8"}, {"numoverrides", "20"}};
    for (int i = 0; i < 20; ++i) {
        values.push_back({"override" + std::to_string(i) + "subset", "s" + std::to_string(i)});
        values.push_back({"override" + std::to_string(i) + "resourcekeyidx", "2"});
    }
    std::string problem;
    const auto catalog = gather(values, problem);
    ASSERT_TRUE(catalog) << problem;
    // Overrides 0 to 15 fill the list, which leaves no room for s16 to s19 or for the glasses'
    // "lens" and "frame".
    ASSERT_EQ(catalog->subsets.size(), 16u);
    EXPECT_EQ(catalog->subsets[15].name, "s15");
}

struct ProblemCase {
    const char* name;
    TextValues values;
    std::string word;
};

class OverlayProblems : public OverlayCatalog, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(OverlayProblems, NameWhatIsMissing) {
    std::string problem;
    EXPECT_FALSE(gather(GetParam().values, problem));
    EXPECT_EQ(problem, "a mesh overlay's " + GetParam().word + " isn't in the catalog");
}

// A break anywhere from the number through the shape and its node to the geometry data is reported
// as "shape". Link 0 leads nowhere, 4 has no node and 5 no geometry data. One bad override fails
// the whole catalog: in OverrideWithoutSubset override 0 is complete, yet nothing is returned. The
// names become test names, so they have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Gathering, OverlayProblems,
                         ::testing::Values(ProblemCase{"NoShapeIndex", {}, "shape"},
                                           ProblemCase{"IndexThatDoesntConvert", {{"shapekeyidx", "x8"}}, "shape"},
                                           ProblemCase{"IndexPastTheLinks", {{"shapekeyidx", "9"}}, "shape"},
                                           ProblemCase{"ShapeThatIsntThere", {{"shapekeyidx", "0"}}, "shape"},
                                           ProblemCase{"ShapeWithoutNode", {{"shapekeyidx", "4"}}, "shape"},
                                           ProblemCase{"NodeWithoutGeometryData", {{"shapekeyidx", "5"}}, "shape"},
                                           ProblemCase{"OverrideWithoutSubset",
                                                       {{"shapekeyidx", "8"},
                                                        {"numoverrides", "2"},
                                                        {"override0subset", "a"},
                                                        {"override0resourcekeyidx", "1"},
                                                        {"override1resourcekeyidx", "1"}},
                                                       "material"},
                                           ProblemCase{"OverrideMaterialMissing",
                                                       {{"shapekeyidx", "8"},
                                                        {"numoverrides", "1"},
                                                        {"override0subset", "a"},
                                                        {"override0resourcekeyidx", "0"}},
                                                       "material"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayCatalog, AMissingPartListOrPartMaterialIsNamed) {
    std::string problem;
    // gather hasn't run, so the install has the shapes and materials but no property set under the
    // overlay's link.
    EXPECT_FALSE(scene::meshOverlayCatalog(*install.open(), kOverlayLink, problem));
    EXPECT_EQ(problem, "a mesh overlay's part isn't in the catalog");
    LookInstall second;
    second.sceneResources = glasses;
    // Now the set is there but no list 7, so number 0 can't be looked up.
    second.skinResources.push_back(propertyResource({kOverlay, 0, 7, 0}, {{"shapekeyidx", "0"}}));
    EXPECT_FALSE(scene::meshOverlayCatalog(*second.open(), kOverlayLink, problem));
    EXPECT_EQ(problem, "a mesh overlay's reference list isn't in the catalog");
    // No material of the glasses' parts is there.
    LookInstall third;
    third.sceneResources = glasses;
    third.skinResources.push_back(propertyResource({kOverlay, 0, 7, 0}, {{"shapekeyidx", "0"}}));
    // The list's one link is number 0, the glasses' shape, so the search gets past the shape and
    // stops at the parts' materials.
    third.references(7, {shapeLink("glasses")});
    EXPECT_FALSE(scene::meshOverlayCatalog(*third.open(), kOverlayLink, problem));
    EXPECT_EQ(problem, "a mesh overlay's material isn't in the catalog");
}

} // namespace
} // namespace wrn::test
