/*
 * Turns made looks into drawable ones over a small generated install and checks the worn parts,
 * the mesh edits, the face overlays and the problems. A test first adds models, property sets and
 * catalog entries to a MadeInstall; the first look() then opens the install and builds the
 * catalog, so what a test adds must come before it. Faulty input is expected to cost only the
 * thing it belongs to, with a problem text where one is due, while the rest of the look is still
 * made. The last tests do the same for the picture of a hair, which goes through hairPicture()
 * instead.
 */
#include "scene/zora/made_zora_look.h"

#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/scenegraph/rcol.h"
#include "scene/zora/face_shape_fixture.h"
#include "scene/zora/mesh_overlay_fit.h"
#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// The looks of Zora without a character file: a Zora made on the lot, drawn from its made look with its face,
// face template and overlays, and the hair catalog's picture.
namespace wrn::test {
namespace {

using Outfits = std::map<std::uint32_t, std::vector<scenegraph::Link>>;

// Given to the made look as its skin colour, and expected again inside the key of a fitted
// overlay's edit.
const std::string kMadeTone = "00000003000000000000000000000000";
const scenegraph::Link kRound{scene::catalogtype::kFaceTemplate, 0, 20, 0};
const scenegraph::Link kBeard{scene::catalogtype::kMeshOverlay, 0, 7, 0};

dbpf::ResourceKey resourceKey(const scenegraph::Link& link) {
    return {link.type, link.group, link.instance, link.instanceHigh};
}

// These go to thrownBy() to get the parser's own message for damaged bytes, so the expected
// problems follow the parser's wording.
const auto readSet = [](const std::vector<std::uint8_t>& bytes) { return propset::parse(bytes); };
const auto readList = [](const std::vector<std::uint8_t>& bytes) { return reflist::parse(bytes); };

// The fixture writer numbers a mesh's elements in order where the game's data holds each element's value count.
void countValues(SceneResources& resources) {
    // The value size follows from the format: 4 bytes for format 4, otherwise 4 * (format + 1). A
    // position element of format 2 with 36 bytes thus has 36 / 12 = 3 values. The numbers matter
    // because the fitted edit compares them with its own vertex count.
    for (SceneResource& written : resources) {
        if (written.key.type != scenetype::kGmdc) continue;
        rcol::Resource resource = rcol::read(written.bytes);
        for (rcol::Block& block : resource.blocks)
            if (auto* mesh = std::get_if<rcol::Mesh>(&block))
                for (rcol::Mesh::Element& element : mesh->elements)
                    element.number = static_cast<std::uint32_t>(element.data.size() /
                                                                (element.format == 4 ? 4 : 4 * (element.format + 1)));
        // The change was made in a parsed copy, so it has to be written back to reach the install.
        written.bytes = rcol::write(resource);
    }
}

// The look parts, a skeleton and what each test adds, with the catalog the made look is drawn from.
class MadeInstall : public FaceShapeInstall {
public:
    MadeInstall() {
        addLookParts(*this);
        addModel("auskel");
    }

    // The template "Round" of adult women, raising the face by 2, unless a case changes its set, list or entry.
    void roundTemplate(const TextValues& values = {{"shapekeyidx", "0"}}, bool listed = true) {
        // The entry is for age 8 only, while madeLook() asks for 64, so finding it depends on the
        // age being read as 8 for the catalog.
        catalog.add({.key = kRound, .age = 8, .gender = 1, .species = 1, .family = "Round"});
        skinResources.push_back(propertyResource(resourceKey(kRound), values));
        // Without the list a case can have none, or add a damaged one that is then the only list
        // under this key.
        if (listed) references(kRound.instance, {shapeLink("tmpl_x_shpe")});
        model("tmpl_x_shpe", "tmpl_x_gmnd", faceGroup(2.0f));
    }

    // A beard: link 0 of its list its model "beard", link 1 its shape, whose mesh holds the positions.
    void beard(const FaceFloats& positions, std::uint32_t subtype = 0, const scenegraph::Link& key = kBeard) {
        // The catalog entry and the resources carry the same key: the entry gives the subtype and
        // the categories, the property set under that key tells which links of the list are the
        // model and the shape.
        catalog.add({.key = key, .age = 0x7F, .gender = 3, .species = 1, .subtype = subtype});
        skinResources.push_back(propertyResource(resourceKey(key), {{"resourcekeyidx", "0"}, {"shapekeyidx", "1"}}));
        skinResources.push_back({{scene::catalogtype::kReferences, key.group, key.instance, key.instanceHigh},
                                 referenceList({modelLink("beard"), shapeLink("beard_shpe")})});
        addModel("beard");
        ModelGroup group{.elements = {{.kind = elementkind::kPositions, .floats = positions}}};
        // One index for each vertex in order, three floats making a vertex: six floats give the
        // indices 0 and 1.
        for (std::uint16_t i = 0; i < positions.size() / 3; ++i)
            group.indices.push_back(i);
        model("beard_shpe", "beard_gmnd", group);
    }

    // A texture overlay of the layer whose material's base texture is the name.
    scenegraph::Link textureOverlay(std::uint32_t instance, const std::string& layer, const std::string& texture) {
        TextureOverlay overlay = test::textureOverlay(instance, {{"layer", layer}}, texture);
        // The overlay comes in two halves that belong in different places: its set and list among
        // the skins, its material among the scene resources. It gets no catalog entry.
        skinResources.insert(skinResources.end(), overlay.skins.begin(), overlay.skins.end());
        sceneResources.push_back(overlay.material);
        return {scene::catalogtype::kTextureOverlay, 0, instance, 0};
    }

    // Overwrites only what is already among the skin resources, so the resource must be added
    // first. A key that isn't there changes nothing.
    void replace(const dbpf::ResourceKey& key, const std::vector<std::uint8_t>& bytes) {
        for (SceneResource& resource : skinResources)
            if (resource.key == key) resource.bytes = bytes;
    }

    // Opens the install and builds the catalog on the first call and keeps both for later calls,
    // so several looks can share one install. Resources or entries added after that call aren't
    // seen.
    scene::ZoraLook look(const scene::MadeLook& made, std::uint32_t category = 1) {
        if (!assets) {
            countValues(sceneResources);
            assets = open();
            built = catalog.build();
        }
        return scene::madeZoraLook(*assets, built, made, category);
    }

    CatalogBuilder catalog;
    scene::OutfitCatalog built;
    // Null until the install is opened, which is how look() knows whether it still has to do that.
    std::unique_ptr<scene::Assets> assets;
};

// A young adult woman of the made tone.
scene::MadeLook madeLook(Outfits outfits, const std::string& faceTemplate = "",
                         std::vector<scenegraph::Link> overlays = {}) {
    scene::MadeLook made;
    // Age 64 makes the tests pass through the step that reads it as 8 for the catalog, while the
    // look itself keeps 64.
    made.look.properties = {{"age", "64"}, {"gender", "1"}, {"skincolor", kMadeTone}};
    made.look.outfits = std::move(outfits);
    made.faceTemplate = faceTemplate;
    made.overlays = std::move(overlays);
    return made;
}

TEST(MadeZoraLook, TakesTheSkinFaceOnlyForAnOutfitWithoutOne) {
    MadeInstall install;
    const std::uint32_t skinFace = listKey(0x80, 2);
    // The first outfit has a face of its own, so the list in 0x80 is ignored. The second has none
    // and takes part 10, the last of the two keys, and not part 4. The third finds an empty list
    // and goes without a face or a problem.
    const std::vector<std::pair<Outfits, std::string>> cases{
        {{{listKey(1, 2), {partLink(1)}}, {skinFace, {partLink(2)}}}, "2:m1"},
        // The list's last key, read whatever its category.
        {{{listKey(1, 8), {partLink(3)}}, {skinFace, {partLink(4), partLink(10)}}}, "8:m3 2:m10"},
        {{{listKey(1, 8), {partLink(3)}}, {skinFace, {}}}, "8:m3"},
    };
    for (const auto& [outfits, worn] : cases) {
        const scene::ZoraLook look = install.look(madeLook(outfits));
        EXPECT_EQ(wornText(look), worn);
        EXPECT_TRUE(look.problems.empty()) << look.problems.front();
    }
}

TEST(MadeZoraLook, TheMadeLooksProblemsComeAfterTheLooksOwn) {
    MadeInstall install;
    // The first list holds a key that is no part property set, and part 12 names a model the
    // install lacks. The made look's problems come between the two: after those from reading the
    // lists, before those from finding the models.
    scene::MadeLook made = madeLook({{listKey(1, 16), {{0x1234, 0, 1, 0}}}, {listKey(0x80, 2), {partLink(12)}}});
    made.problems = {"made one", "made two"};
    EXPECT_EQ(install.look(made).problems,
              (std::vector<std::string>{"an outfit list holds no part property set", "made one", "made two",
                                        "model of hat not found"}));
}

TEST(MadeZoraLook, EveryFacePartSharesOneTemplateEditOfTheCatalogAge) {
    MadeInstall install;
    install.roundTemplate();
    // Kept where the base has it: an adult region, so it is only there when 64 reads as 8.
    install.region(50, "hairneck", {{0, 255}}, {{"age", "8"}});
    const scene::ZoraLook look =
        install.look(madeLook({{listKey(1, 2), {partLink(1), partLink(2)}}, {listKey(1, 8), {partLink(3)}}}, "Round"));
    ASSERT_EQ(wornText(look), "2:m1 2:m2 8:m3");
    EXPECT_TRUE(look.problems.empty()) << look.problems.front();
    const std::shared_ptr<const scene::MeshEdit> edit = look.parts[0].meshEdit;
    ASSERT_TRUE(edit);
    // The same pointer, not just an equal edit, so both face parts share one. The body part has
    // none.
    EXPECT_EQ(look.parts[1].meshEdit, edit);
    EXPECT_EQ(look.parts[2].meshEdit, nullptr);
    // The key ends in age and gender. It has 8, the age the template was looked up with, and not
    // the look's 64.
    EXPECT_EQ(edit->key, "facetemplate_Round_8_1");
    scenegraph::Mesh face = generatedFace();
    edit->edit(face);
    for (std::size_t vertex = 0; vertex < kFaceVertices; ++vertex) {
        FacePoint expected = positionOf(generatedFace(), vertex);
        // Vertex 0 is held at its base place by the region with full weight 255. The others take
        // the template's height of 2.
        if (vertex != 0) expected[2] = 2.0f;
        EXPECT_EQ(positionOf(face, vertex), expected) << vertex;
    }
}

TEST(MadeZoraLook, AFaceTemplateThatCantBeUsedLeavesTheFaceAsItIs) {
    struct Case {
        const char* what;
        std::function<void(MadeInstall&)> setUp;
        std::string family = "Round";
        std::vector<std::string> problems{};
    };
    const std::string cantRead = "a face template can't be read: ";
    // The cases fall into two groups. If no entry matches in family text, gender, age or species,
    // the face stays plain without a problem; the text is case-sensitive, so "round" doesn't find
    // "Round". If an entry matches but its data is missing, unusable or damaged, one problem says
    // so.
    const std::vector<Case> cases{
        {"no catalog entry carries the text", [](MadeInstall& i) { i.roundTemplate(); }, "round"},
        {"an entry of men only",
         [](MadeInstall& i) {
             i.catalog.add({.key = kRound, .age = 8, .gender = 2, .species = 1, .family = "Round"});
         }},
        {"an entry of elders only",
         [](MadeInstall& i) {
             i.catalog.add({.key = kRound, .age = 16, .gender = 1, .species = 1, .family = "Round"});
         }},
        {"an entry of cats only",
         [](MadeInstall& i) {
             i.catalog.add({.key = kRound, .age = 8, .gender = 1, .species = 8, .family = "Round"});
         }},
        {"no property set",
         [](MadeInstall& i) { i.catalog.add({.key = kRound, .age = 8, .gender = 1, .species = 1, .family = "Round"}); },
         "Round",
         {"a face template can't be found"}},
        {"no reference list",
         [](MadeInstall& i) {
             i.roundTemplate({{"shapekeyidx", "0"}}, false);
         },
         "Round",
         {"a face template can't be found"}},
        {"no shape index", [](MadeInstall& i) { i.roundTemplate({}); }, "Round", {"a face template has no mesh"}},
        {"a shape index past the list",
         [](MadeInstall& i) {
             // The template's list holds one link, so index 1 is the first one past its end.
             i.roundTemplate({{"shapekeyidx", "1"}});
         },
         "Round",
         {"a face template has no mesh"}},
        {"a shape that isn't there",
         [](MadeInstall& i) {
             i.roundTemplate();
             i.references(kRound.instance, {FaceShapeInstall::shapeLink("gone_shpe")});
         },
         "Round",
         {"a face template has no mesh"}},
        {"a damaged property set",
         [](MadeInstall& i) {
             i.roundTemplate();
             // Cut after roundTemplate(), since replace() can only change a set that is already
             // there.
             i.replace(resourceKey(kRound), cutPropertySet());
         },
         "Round",
         {cantRead + thrownBy(readSet, cutPropertySet())}},
        {"a damaged reference list",
         [](MadeInstall& i) {
             i.roundTemplate({{"shapekeyidx", "0"}}, false);
             i.skinResources.push_back({{scene::catalogtype::kReferences, 0, kRound.instance, 0}, {1, 2, 3}});
         },
         "Round",
         {cantRead + thrownBy(readList, {1, 2, 3})}},
    };
    for (const Case& c : cases) {
        // A fresh install for each case, because one that has been opened no longer takes
        // additions.
        MadeInstall install;
        c.setUp(install);
        const scene::ZoraLook look = install.look(madeLook({{listKey(1, 2), {partLink(1)}}}, c.family));
        ASSERT_EQ(wornText(look), "2:m1") << c.what;
        EXPECT_EQ(look.parts[0].meshEdit, nullptr) << c.what;
        EXPECT_EQ(look.problems, c.problems) << c.what;
    }
}

const char* const kNotDrawn = "a mesh overlay that isn't a beard or glasses isn't drawn yet";
const char* const kNotFitted = "a mesh overlay can't be fitted to the face";
// A look without a face part, so the worn text shows just the body and whatever an overlay adds.
const Outfits kBodyOnly{{listKey(1, 8), {partLink(3)}}};

TEST(MadeZoraLook, AMeshOverlayOtherThanABeardOrGlassesIsOnlyAProblem) {
    // None of these subtypes is fitted, unlike 0 and 5 in the tests below.
    for (const std::uint32_t subtype : {2u, 1u, 6u}) {
        MadeInstall install;
        install.beard({0, 0, 0}, subtype);
        // The second overlay, instance 8, has no catalog entry and so no known subtype. It gets
        // the same problem as the first, which makes two.
        const scene::ZoraLook look = install.look(madeLook(kBodyOnly, "", {kBeard, {kBeard.type, 0, 8, 0}}));
        EXPECT_EQ(wornText(look), "8:m3") << subtype;
        EXPECT_EQ(look.problems, (std::vector<std::string>{kNotDrawn, kNotDrawn})) << "and one not in the catalog";
        EXPECT_TRUE(look.faceOverlays.empty());
    }
}

TEST(MadeZoraLook, AMeshOverlayIsFittedOnlyWhenItsCategoriesMeetTheLooks) {
    struct Case {
        std::uint32_t categories;
        std::uint32_t category;
        bool fitted;
    };
    // Categories 0 fits any look, 3 & 1 is not zero and fits, and 2 & 1 is zero and doesn't. A
    // look of category 0x400 shares no bit with 2 and still takes the overlay, so that category
    // isn't compared as it stands; an overlay of 0x400 isn't worn in category 1.
    for (const Case c :
         {Case{0, 1, true}, Case{3, 1, true}, Case{2, 1, false}, Case{2, 0x400, true}, Case{0x400, 1, false}}) {
        MadeInstall install;
        // Its set is missing, so an overlay it tries to fit gives the catalog's problem.
        install.catalog.add({.key = kBeard, .age = 0x7F, .gender = 3, .species = 1, .categories = c.categories});
        const scene::ZoraLook look = install.look(madeLook(kBodyOnly, "", {kBeard}), c.category);
        const std::vector<std::string> tried{"a mesh overlay's part isn't in the catalog"};
        // An overlay that isn't worn in the category is passed over silently, so the problem list
        // alone tells whether a fit was tried.
        EXPECT_EQ(look.problems, c.fitted ? tried : std::vector<std::string>{}) << c.categories << " " << c.category;
    }
}

TEST(MadeZoraLook, AMeshOverlayWithoutABaseFaceOrWithDamagedBytesIsLeftOutAndTheLookGoesOn) {
    for (const bool damaged : {false, true}) {
        MadeInstall install;
        // No base face is installed in either run, so there is nothing to fit the beard to. The
        // second run also cuts its property set, and the problem stays the same text.
        install.beard({1.3f, 1, 0, 2.3f, 1, 0});
        if (damaged) install.replace(resourceKey(kBeard), cutPropertySet());
        const scenegraph::Link eyes = install.textureOverlay(30, "1", "eyes");
        const scene::ZoraLook look = install.look(madeLook(kBodyOnly, "", {kBeard, eyes}));
        EXPECT_EQ(wornText(look), "8:m3") << damaged;
        EXPECT_EQ(look.problems, std::vector<std::string>{kNotFitted}) << damaged;
        // The texture overlay comes after the failed beard in the list and must still arrive.
        EXPECT_EQ(look.faceOverlays, std::vector<std::string>{"eyes"}) << damaged;
    }
}

// Where a face vertex lies once the template has been applied: its generated place, 2 higher.
FacePoint raised(std::size_t vertex) {
    FacePoint point = positionOf(generatedFace(), vertex);
    point[2] += 2.0f;
    return point;
}

TEST(MadeZoraLook, ABeardFollowsTheMadeFaceThroughAnEditOfItsOwn) {
    MadeInstall install;
    install.baseFace(100, "face");
    install.roundTemplate();
    // Both numbers have their top bit set. The edit's key must write them as unsigned decimals, so
    // 0x80000001 becomes 2147483649 and not a negative number.
    const scenegraph::Link key{scene::catalogtype::kMeshOverlay, 0x80000001, 0xF0000007, 0};
    const FacePoint v5 = positionOf(generatedFace(), 5), v6 = positionOf(generatedFace(), 6);
    // Two vertices on the face take its new places; one far off moves as its nearest face vertices do.
    install.beard({v5[0], v5[1], v5[2], v6[0], v6[1], v6[2], 10, 10, 5}, 5, key);
    const scene::ZoraLook look = install.look(madeLook(kBodyOnly, "Round", {key}));
    EXPECT_TRUE(look.problems.empty()) << look.problems.front();
    ASSERT_EQ(wornText(look), "8:m3 32:beard");
    const std::shared_ptr<const scene::MeshEdit> edit = look.parts[1].meshEdit;
    ASSERT_TRUE(edit);
    // After the overlay's numbers come the face template, the tone, the age and the gender, which
    // tell edits for different faces apart. The age here is the look's 64, unlike the 8 in the
    // face template's own key.
    EXPECT_EQ(edit->key, "fittedoverlay_2147483649_4026531847_Round_" + kMadeTone + "_64_1");
    // look() has already rewritten the install's meshes with value counts, so these are the bytes
    // with the counts the edit checks. Reading them before look() would give element numbers in
    // their place.
    const auto gmdc = std::find_if(install.sceneResources.begin(), install.sceneResources.end(), [](const auto& r) {
        return r.key == sceneKey(scenetype::kGmdc, "beard_gmnd_gmdc");
    });
    ASSERT_NE(gmdc, install.sceneResources.end());
    scenegraph::Mesh mesh = scenegraph::parseMesh(gmdc->bytes);
    edit->edit(mesh);
    const FacePoint r5 = raised(5), r6 = raised(6);
    EXPECT_EQ(scene::meshPositions(gmdc->bytes).size(), 9u);
    // The two vertices lying on face vertices 5 and 6 land on their raised places. The far one
    // goes from height 5 to 7 because the face around it rose by 2, and keeps its 10, 10.
    EXPECT_EQ(scenegraph::floats(mesh.elements.front()),
              (FaceFloats{r5[0], r5[1], r5[2], r6[0], r6[1], r6[2], 10, 10, 7}));
}

TEST(MadeZoraLook, TheFittedEditWritesOnlyPositionElementsThatHoldTheFitExactly) {
    MadeInstall install;
    install.baseFace(100, "face");
    install.beard({0, 0, 0, 1, 1, 1, 2, 2, 2});
    const scene::ZoraLook look = install.look(madeLook(kBodyOnly, "", {kBeard}));
    ASSERT_EQ(wornText(look), "8:m3 32:beard");
    const scene::MeshEdit& edit = *look.parts[1].meshEdit;
    // The count is given apart from the data so a case can make them disagree. Three values of
    // format 2 need 36 bytes, while six floats give 24.
    const auto element = [](std::uint32_t count, const FaceFloats& values, std::uint32_t set = 0) {
        return scenegraph::Element{.kind = scenegraph::kElementPositions,
                                   .format = 2,
                                   .set = set,
                                   .number = count,
                                   .data = floatBytes(values)};
    };
    const scenegraph::Element normals{
        .kind = scenegraph::kElementNormals, .format = 2, .number = 1, .data = floatBytes({9, 9, 9})};
    const FaceFloats old(9, 5.0f);
    struct Case {
        const char* what;
        std::vector<scenegraph::Element> elements;
        bool written;
    };
    // The fit has three vertices, so the counted position elements must add up to exactly three: 2
    // + 1 is filled in order across both elements, passing over the normals between them. Elements
    // of another set or with a count of 0 aren't counted. Any other total, or data too short for
    // its count, leaves the mesh untouched.
    const std::vector<Case> cases{
        {"two elements of two and one", {element(2, {5, 5, 5, 5, 5, 5}), normals, element(1, {5, 5, 5})}, true},
        {"another set and an empty count pass", {element(3, old), element(1, {5, 5, 5}, 1), element(0, {})}, true},
        {"two values", {element(2, {5, 5, 5, 5, 5, 5})}, false},
        {"four values", {element(4, FaceFloats(12, 5.0f))}, false},
        {"three values of two floats", {element(3, {5, 5, 5, 5, 5, 5})}, false},
        {"no elements", {}, false},
    };
    for (const Case& c : cases) {
        // The edit works on a copy, so the case's own elements can serve as the unchanged mesh in
        // the comparison.
        scenegraph::Mesh mesh{.elements = c.elements};
        edit.edit(mesh);
        FaceFloats written;
        // Collects the values of the elements that count in mesh order, so a fit split over two
        // elements reads as one run of nine floats.
        for (const scenegraph::Element& e : mesh.elements)
            if (e.kind == scenegraph::kElementPositions && e.set == 0 && e.number != 0) {
                const FaceFloats values = scenegraph::floats(e);
                written.insert(written.end(), values.begin(), values.end());
            }
        // With no face template the made face is the base face, so the fit is the beard's own positions.
        if (c.written)
            EXPECT_EQ(written, (FaceFloats{0, 0, 0, 1, 1, 1, 2, 2, 2})) << c.what;
        else
            EXPECT_EQ(elementBytes(mesh), elementBytes(scenegraph::Mesh{.elements = c.elements})) << c.what;
        EXPECT_EQ(mesh.elements.size(), c.elements.size()) << c.what;
    }
}

TEST(MadeZoraLook, TextureOverlaysComeInLayerOrderAndEqualLayersInTheOrderAsked) {
    MadeInstall install;
    // The layers sort as 3, 3, 7, 0x80000000. As a signed number the last would be negative and
    // come first, so the order must be unsigned, and the text may be hexadecimal. Layer 3 keeps
    // the order asked, "three" before "three again"; the missing set and the empty texture drop
    // out without a problem.
    const std::vector<scenegraph::Link> overlays{
        install.textureOverlay(30, "7", "seven"),
        install.textureOverlay(31, "3", "three"),
        {scene::catalogtype::kTextureOverlay, 0, 32, 0}, // no set: passed over
        install.textureOverlay(33, "0x80000000", "high"),
        install.textureOverlay(34, "3", "three again"),
        install.textureOverlay(35, "3", ""), // no texture
    };
    const scene::ZoraLook look = install.look(madeLook(kBodyOnly, "", overlays));
    EXPECT_EQ(look.faceOverlays, (std::vector<std::string>{"three", "three again", "seven", "high"}));
    EXPECT_TRUE(look.problems.empty()) << look.problems.front();
}

TEST(MadeZoraLook, ATextureOverlayThatCantBeReadIsAProblem) {
    const std::vector<std::uint8_t> damaged{1, 2, 3};
    const std::string setError = thrownBy(readSet, cutPropertySet());
    const std::string listError = thrownBy(readList, damaged);
    for (const bool list : {false, true}) {
        MadeInstall install;
        const scenegraph::Link bad = install.textureOverlay(30, "2", "bad");
        // Either the reference list or the property set is damaged. Both belong to instance 30 and
        // each is read by its own parser, which decides the message expected below.
        install.replace(list ? dbpf::ResourceKey{scene::catalogtype::kReferences, 0, 30, 0} : resourceKey(bad),
                        list ? damaged : cutPropertySet());
        const scenegraph::Link good = install.textureOverlay(31, "1", "good");
        const scene::ZoraLook look = install.look(madeLook(kBodyOnly, "", {bad, good}));
        EXPECT_EQ(look.problems,
                  std::vector<std::string>{"a face overlay can't be read: " + (list ? listError : setError)});
        // The overlay after the damaged one is still drawn.
        EXPECT_EQ(look.faceOverlays, std::vector<std::string>{"good"});
    }
}

const std::string kPictureTone = "00000002000000000000000000000000";

// A skin part of every age and gender in the picture's tone.
scene::CatalogPart pictureSkin(std::uint32_t instance, std::uint32_t parts) {
    // Fits the picture in age, gender, species, tone and category, so a test can spoil one of
    // these and know that it alone keeps the part out.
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
    // Opened here because the picture doesn't go through look(). The catalog is the caller's own
    // and not the install's, so a test can leave it empty.
    install.assets = install.open();
    return scene::hairPictureLook(*install.assets, catalog.build(), age, 1, partLink(40));
}

TEST(HairPictureLook, WearsTheFirstFittingSkinPartOfEachTypeAndTheHair) {
    MadeInstall install;
    CatalogBuilder catalog;
    // Parts 1 to 6 would each fill every type, but each misses the picture in one way.
    std::vector<scene::CatalogPart> misses(6, pictureSkin(0, 31));
    // These six come first in the catalog with all five type bits, 31 = 1 | 2 | 4 | 8 | 16. If one
    // of them were accepted, it would win over the fitting parts and show up in the worn text.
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
    // Type 8 is offered by parts 7 and 8 and goes to 7, the first added; in the same way type 2
    // goes to 10 and not 11. Part 8 is still worn for type 4, and part 7 also gives the scalp,
    // whose place on the head the hair takes.
    catalog.add(pictureSkin(7, 1 | 8)).add(pictureSkin(8, 8 | 4)).add(pictureSkin(9, 16));
    catalog.add(pictureSkin(10, 2)).add(pictureSkin(11, 2));
    const scene::ZoraLook teen = hairPicture(install, catalog, 4);
    EXPECT_EQ(wornText(teen), "2:m10 4:m8 8:m7 16:m9 1:hairdo") << "by type, the scalp's part unworn";
    // Each texture comes from the part chosen for a type: scalp and body from part 7, top from
    // part 8, bottom from part 9.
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
    // Age 4 has the same stretch of 0.94 that makeLook() stores for it, and 64 is drawn at full
    // size like 8.
    for (const auto& [age, stretch] : std::vector<std::pair<std::uint32_t, float>>{{4, 0.94f}, {8, 1.0f}, {64, 1.0f}}) {
        MadeInstall install;
        // With an empty catalog there is no skin to wear. The hair still appears, since it is
        // passed in by its own link and not looked for in the catalog.
        const scene::ZoraLook look = hairPicture(install, {}, age);
        EXPECT_EQ(wornText(look), "1:hairdo") << age;
        EXPECT_EQ(look.scalpSkin, "") << age;
        EXPECT_EQ(look.stretch, stretch) << age;
    }
}

} // namespace
} // namespace wrn::test
