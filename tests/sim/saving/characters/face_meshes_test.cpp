/*
 * Tests putting new vertex data into a catalog face or mesh overlay while the rest of the mesh
 * stays as it was, and listing a mesh's morphs. catalogFace and catalogOverlay describe small
 * meshes that include elements to be passed over, and meshResource turns them into bytes. The
 * expected result is the catalog read back with the chosen elements and the name set by hand,
 * compared byte for byte with what newFaceMesh or newOverlayMesh returns. The refusal tests vary
 * the mesh or the float counts and compare the message.
 */
#include "sim/saving/characters/face_meshes.h"

#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "sim/saving/characters/face_resources.h"
#include "support/failure.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace wrn::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::floatBytes;
using test::MeshElementSpec;
using test::MeshSpec;

constexpr std::uint32_t kFaceMeshGroup = 0x6F000003;
constexpr std::uint32_t kPositions = 0x5B830781;
constexpr std::uint32_t kNormals = 0x3B83078B;
constexpr std::uint32_t kCoordinates = 0xBB8307AB;

// Rising values from a start that differs between elements, as in 1 to 6 and 40 to 45, so data
// that lands in the wrong element shows.
std::vector<float> counting(std::size_t count, float from) {
    std::vector<float> values(count);
    std::iota(values.begin(), values.end(), from);
    return values;
}

// Positions and normals here hold three floats a vertex under the default format 2; the texture
// coordinates hold two and pass 1.
MeshElementSpec element(std::uint32_t kind, std::uint32_t set, std::vector<float> values, std::uint32_t format = 2) {
    return {.number = 1, .kind = kind, .set = set, .format = format, .extra = 3, .data = floatBytes(values)};
}

// Two vertices. The face link lists a number past the elements first, then a position element of another set, the
// base positions, a second base position element, normals and texture coordinates; a base position element of
// another link stays out of it.
MeshSpec catalogFace() {
    MeshSpec spec;
    spec.name = "adult_face_gmdc";
    spec.elements = {element(kPositions, 0, counting(6, 1)),       element(kNormals, 0, counting(6, 10)),
                     element(kCoordinates, 0, counting(4, 20), 1), element(kPositions, 1, counting(6, 30)),
                     element(kPositions, 0, counting(6, 40)),      element(kPositions, 0, counting(6, 50))};
    spec.links = {
        {.elements = {9, 3, 0, 5, 1, 2}, .firstValue = 2, .secondValue = 2, .indexLists = {{{0, 1}, {0, 1}, {1, 0}}}},
        {.elements = {4}, .firstValue = 2}};
    // The face group comes second, so its link has to be found through primitive 2 and not by
    // taking the first group.
    spec.groups = {{.primitive = 0, .link = 1, .name = "lines", .indices = {0, 1}},
                   {.primitive = 2, .link = 0, .name = "face", .indices = {0, 1, 0}, .value = 7, .joints = {0}}};
    spec.joints = {{0, 0, 0, 1, 0.5f, 0, 0}};
    spec.morphs = {{"", ""}, {"brow", "up"}};
    spec.bounds = {{0, 0, 0, 1, 1, 1, 0, 1, 0}, {0, 1, 2}};
    return spec;
}

Bytes meshResource(const MeshSpec& spec) {
    return test::rcolResource({test::meshBlock(spec)}, {{0x1C4A276C, 0x1C000000, 5, 6}}, test::Versioned::Yes);
}

rcol::Mesh& meshOf(rcol::Resource& resource) { return std::get<rcol::Mesh>(resource.blocks.at(0)); }

// The link's list 9, 3, 0, 5, 1, 2 is searched in its own order: 9 is past the six elements and 3
// belongs to set 1, so element 0 gets the positions. Element 5, a second match, is left alone, and
// element 1 gets the normals.
TEST(FaceMeshes, PutTheZorasVerticesIntoTheFaceLinksFirstBaseElementsAndKeepTheRest) {
    const Bytes catalog = meshResource(catalogFace());
    const std::vector<float> positions = {-1, -2, -3, -4, -5, -6};
    const std::vector<float> normals = {0.5f, 0, -0.5f, 0.25f, 1, 0};
    const Bytes built = newFaceMesh(catalog, 3, true, kFaceMeshGroup, positions, normals);

    // Everything but the chosen elements' data and the name is the catalog's, down to the bytes.
    rcol::Resource expected = rcol::read(catalog);
    meshOf(expected).elements[0].data = floatBytes(positions);
    meshOf(expected).elements[1].data = floatBytes(normals);
    meshOf(expected).resource.name = ownGroupName(kFaceMeshGroup, ageName(3, true, "_gmdc"));
    EXPECT_EQ(built, rcol::write(expected));
    // The expected name is made with ownGroupName and ageName, so it is spelled out once here to
    // pin down what they give.
    EXPECT_EQ(meshOf(expected).resource.name, "#0x6f000003!age3_0LOD15_gmdc");
    EXPECT_EQ(rcol::write(rcol::read(built)), built);

    // What the renderer reads of it: the new positions and normals, the catalog's texture coordinates.
    const scenegraph::Mesh drawn = scenegraph::parseMesh(built);
    EXPECT_EQ(scenegraph::floats(drawn.elements.at(0)), positions);
    EXPECT_EQ(scenegraph::floats(drawn.elements.at(1)), normals);
    EXPECT_EQ(scenegraph::floats(drawn.elements.at(2)), counting(4, 20));
    EXPECT_EQ(scenegraph::floats(drawn.elements.at(3)), counting(6, 30));
    EXPECT_EQ(scenegraph::floats(drawn.elements.at(4)), counting(6, 40));
    EXPECT_EQ(scenegraph::floats(drawn.elements.at(5)), counting(6, 50));
}

// A group of 0 is still printed, padded to eight digits.
TEST(FaceMeshes, NameTheFullDetailMeshWithoutTheLowDetailMark) {
    const Bytes built = newFaceMesh(meshResource(catalogFace()), 5, false, 0, counting(6, 0), counting(6, 0));
    EXPECT_EQ(scenegraph::parseMesh(built).name, "#0x00000000!age5_0_gmdc");
}

// The resource must hold one block, a mesh, whose first group with primitive 2 has an existing
// link; otherwise there is no face to draw. That link must list base positions and base normals,
// and the float counts passed in must equal theirs.
TEST(FaceMeshes, RefuseCatalogMeshesOfAnotherShapeOrVerticesThatDontFit) {
    const std::string noFace = "a catalog face mesh without a face to draw";
    const std::string noVertices = "a catalog face mesh without positions or normals";
    const std::string misfit = "a face mesh's vertices don't fit the catalog face mesh";
    const test::BlockSpec material = test::materialBlock({.name = "m"});
    struct Case {
        const char* what;
        std::function<void(MeshSpec&)> change;
        std::vector<test::BlockSpec> extraBlocks;
        std::size_t positions;
        std::size_t normals;
        std::string message;
    };
    // The last case has two faults, seven floats for six and no normals. The misfit is reported,
    // so positions are fitted before missing normals are refused.
    const std::vector<Case> cases = {
        {"two meshes", {}, {test::meshBlock(catalogFace())}, 6, 6, noFace},
        {"a mesh and a material", {}, {material}, 6, 6, noFace},
        {"no face group", [](MeshSpec& m) { m.groups[1].primitive = 1; }, {}, 6, 6, noFace},
        {"the first face group's link missing, a later one fitting",
         [](MeshSpec& m) {
             m.groups.push_back(m.groups[1]);
             // With two links, 2 is the first number past them. The copied group behind this one
             // still has link 0, yet it isn't tried.
             m.groups[1].link = 2;
         },
         {},
         6,
         6,
         noFace},
        {"normals only of another set", [](MeshSpec& m) { m.elements[1].set = 1; }, {}, 6, 6, noVertices},
        {"no positions in the link",
         [](MeshSpec& m) {
             m.links[0].elements = {1, 2};
         },
         {},
         6,
         6,
         noVertices},
        {"the base positions only past the list",
         [](MeshSpec& m) {
             // 3 is of another set and 6 is the first number past the six elements, so just the
             // normals at 1 are usable.
             m.links[0].elements = {3, 6, 1};
         },
         {},
         6,
         6,
         noVertices},
        {"too few positions", {}, {}, 3, 6, misfit},
        {"too many normals", {}, {}, 6, 9, misfit},
        {"positions that don't fit and no normals",
         [](MeshSpec& m) { m.elements[1].kind = kCoordinates; },
         {},
         7,
         6,
         misfit},
    };
    for (const Case& c : cases) {
        MeshSpec spec = catalogFace();
        // Cases that leave the mesh alone hold an empty function, and calling that would throw.
        if (c.change) c.change(spec);
        std::vector<test::BlockSpec> blocks = {test::meshBlock(spec)};
        blocks.insert(blocks.end(), c.extraBlocks.begin(), c.extraBlocks.end());
        const Bytes catalog = test::rcolResource(blocks);
        const std::vector<float> positions(c.positions, 1.0f);
        const std::vector<float> normals(c.normals, 0.0f);
        EXPECT_EQ(test::failureOf([&] { newFaceMesh(catalog, 3, false, kFaceMeshGroup, positions, normals); }),
                  c.message)
            << c.what;
    }
    // The reader's own errors pass through.
    const Bytes whole = meshResource(catalogFace());
    const Bytes cut(whole.begin(), whole.begin() + 40);
    const std::string readerError = test::failureOf([&] { rcol::read(cut); });
    EXPECT_NE(readerError, "(no failure)");
    // Empty vertex lists wouldn't fit either, but the bytes are read first, so the reader's
    // message wins.
    EXPECT_EQ(test::failureOf([&] { newFaceMesh(cut, 3, false, kFaceMeshGroup, {}, {}); }), readerError);
}

// A mesh overlay: base positions of 30 and 60 floats around normals, positions of another set and an empty
// position element.
MeshSpec catalogOverlay() {
    MeshSpec spec;
    spec.name = "glasses_gmdc";
    spec.elements = {element(kPositions, 0, counting(30, 100)), element(kNormals, 0, counting(30, 200)),
                     element(kPositions, 1, counting(30, 300)), element(kPositions, 0, {}),
                     element(kPositions, 0, counting(60, 400))};
    spec.links = {{.elements = {0, 1}}, {.elements = {4}}};
    spec.groups = {{.primitive = 2, .link = 0, .name = "frame"}, {.primitive = 2, .link = 1, .name = "lens"}};
    spec.morphs = {{"a", "b"}};
    return spec;
}

// The 90 floats are dealt out by element order: element 0 takes the first 30, -90 to -61, and
// element 4 the other 60, -60 to -1. Element 2 is of another set, and the empty element 3 takes
// none.
TEST(OverlayMeshes, ShareTheFittedPositionsOverTheBasePositionElementsInElementOrder) {
    const Bytes catalog = meshResource(catalogOverlay());
    const std::vector<float> fitted = counting(90, -90);
    const Bytes built = newOverlayMesh(catalog, 3, 2, kFaceMeshGroup, fitted);

    rcol::Resource expected = rcol::read(catalog);
    meshOf(expected).elements[0].data = floatBytes({fitted.begin(), fitted.begin() + 30});
    meshOf(expected).elements[4].data = floatBytes({fitted.begin() + 30, fitted.end()});
    meshOf(expected).resource.name = ownGroupName(kFaceMeshGroup, "age3_2_gmdc");
    EXPECT_EQ(built, rcol::write(expected));
    EXPECT_EQ(rcol::write(rcol::read(built)), built);
}

// Normals, positions of set 1 and an empty base position element are left, so zero floats fit
// exactly and just the name changes.
TEST(OverlayMeshes, FitAnEmptySpanToAMeshWithoutPositionData) {
    MeshSpec spec = catalogOverlay();
    // The braces copy the three elements before the assignment replaces the vector they come from.
    spec.elements = {spec.elements[1], spec.elements[2], spec.elements[3]};
    // The links and groups have to follow, since element 4 is gone and the second link with it.
    spec.links = {{.elements = {0, 1, 2}}};
    spec.groups.pop_back();
    const Bytes catalog = meshResource(spec);
    rcol::Resource expected = rcol::read(catalog);
    meshOf(expected).resource.name = ownGroupName(kFaceMeshGroup, "age7_1_gmdc");
    EXPECT_EQ(newOverlayMesh(catalog, 7, 1, kFaceMeshGroup, {}), rcol::write(expected));
}

TEST(OverlayMeshes, RefuseMeshesOfAnotherShapeOrPositionsThatDontFit) {
    const std::string notOne = "a catalog mesh overlay that isn't one mesh";
    const std::string misfit = "a mesh overlay's fitted vertices don't fit its catalog mesh";
    MeshSpec ragged = catalogOverlay();
    // 60 floats took 240 bytes; 238 make 59 and a half, so even the usual 90 floats are refused.
    ragged.elements[4].data.resize(238);
    struct Case {
        const char* what;
        Bytes catalog;
        std::size_t floats;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"89 floats", meshResource(catalogOverlay()), 89, misfit},
        {"91 floats", meshResource(catalogOverlay()), 91, misfit},
        {"no floats", meshResource(catalogOverlay()), 0, misfit},
        {"a byte count not a multiple of 4", meshResource(ragged), 90, misfit},
        {"two meshes", test::rcolResource({test::meshBlock(catalogOverlay()), test::meshBlock(catalogOverlay())}), 90,
         notOne},
        {"a material", test::rcolResource({test::materialBlock({.name = "m"})}), 90, notOne},
        {"no block", test::rcolResource({}), 0, notOne},
    };
    for (const Case& c : cases) {
        const std::vector<float> fitted(c.floats, 2.0f);
        EXPECT_EQ(test::failureOf([&] { newOverlayMesh(c.catalog, 3, 1, kFaceMeshGroup, fitted); }), c.message)
            << c.what;
    }
}

// A morph drops out when both its names are empty. With one empty the :: stays, as in ::S and B::,
// so the two sides can be told apart. A place in the result is therefore not a morph number: ::S
// is first here but is morph 1.
TEST(MeshMorphs, ListEveryMorphWithANameAsBothNamesJoined) {
    MeshSpec spec = catalogFace();
    spec.morphs = {{"", ""}, {"", "S"}, {"B", ""}, {"brow", "up"}};
    EXPECT_EQ(meshMorphs(meshResource(spec)), (std::vector<std::string>{"::S", "B::", "brow::up"}));
    spec.morphs.clear();
    EXPECT_TRUE(meshMorphs(meshResource(spec)).empty());
    // Bytes that can't be read as a resource throw instead of giving an empty list, which would
    // look like a mesh without morphs.
    EXPECT_THROW(meshMorphs(Bytes{1, 2, 3}), std::runtime_error);
}

} // namespace
} // namespace wrn::sim
