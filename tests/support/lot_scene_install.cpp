/*
 * Writes a small game install that tests can open as scene::Assets, and fills lots with things
 * that refer to it. The constructor makes models, textures, materials and object definitions and
 * stores them as packages; open() then loads them and adds the roof pattern, wall styles and mask
 * names. The lot helpers work on a LotBuilder instead and touch no package, while addCharacter
 * writes one into a neighborhood folder. The two sides meet only through shared names, ids and
 * GUIDs, so a change to one of these has to be made on both.
 */
#include "support/lot_scene_install.h"

#include "formats/picture/texture.h"
#include "support/code_package_builder.h"
#include "support/lot_package_builder.h"
#include "support/object_definition_builder.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace wrn::test {

namespace {

using I = LotSceneInstall;

constexpr std::uint32_t kObjectGroup = 0x7F000001;
// Used twice: as the instance the slot record is stored under, and as the value of word 20 in the
// table's definition, which points to that record.
constexpr std::uint32_t kSlotInstance = 5;
// The list stored under this number holds the slot's bone name, "slot_0", which must match the
// node tableModel adds.
constexpr std::uint16_t kSlotBoneStrings = 144;
constexpr std::uint32_t kFirstGuid = 0x1000;
constexpr const char* kObjectMaterial = "objmat";

// The types' definition words: the door and window kinds 8 and 9, the table's slot.
struct TypeSpec {
    std::uint16_t id;
    const char* name;
    std::uint16_t kind = 0;
    std::initializer_list<std::pair<std::size_t, std::uint16_t>> words = {};
};
// Feeds both the definitions in the constructor and the type table in addTypes, which keeps ids
// and GUIDs in step. In a words pair the index comes first: {9, 8} sets word 9 to 8.
const TypeSpec kTypes[] = {
    {I::kDoor, "door", 0, {{9, 8}}},
    {I::kWindow, "window", 0, {{9, 9}}},
    {I::kTable, "table", 0, {{20, kSlotInstance}}},
    {I::kPlate, "plate"},
    {I::kLamp, "lamp"},
    {I::kProp, "prop"},
    {I::kZora, "zora", objt::kPersonKind},
};

// A type's GUID is 0x1000 plus its id, so id 3 would give 0x1003. The person has a fixed one
// instead, because addCharacter writes the same GUID into the character's own package.
std::uint32_t guidOf(std::uint16_t type) { return type == I::kZora ? I::kZoraGuid : kFirstGuid + type; }

// A quad a tile wide and deep, a little over the ground, as one model of one shape.
ModelSpec boxModel(const std::string& name) {
    // The four corners span -0.4 to 0.4 in x and y, and z rises from 0.1 along the low-y edge to
    // 0.8 along the high-y edge. The indices below split the quad along the diagonal from corner 0
    // to corner 2.
    const std::vector<float> positions{-0.4f, -0.4f, 0.1f, 0.4f, -0.4f, 0.1f, 0.4f, 0.4f, 0.8f, -0.4f, 0.4f, 0.8f};
    ModelGroup body{.name = "body",
                    .elements = {{.kind = elementkind::kPositions, .floats = positions},
                                 {.kind = elementkind::kNormals, .floats = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
                                 {.kind = elementkind::kUvs, .floats = {0, 0, 1, 0, 1, 1, 0, 1}, .floatsPerEntry = 2}},
                    .indices = {0, 1, 2, 0, 2, 3}};
    ModelMesh mesh{.name = name + "_gmdc", .groups = {body}};
    // The parts find each other by name: "door" leads to door_shpe, then door_gmnd, then
    // door_gmdc. Nodes are numbered from 1 here, so root 1 is the first node in the list and its
    // child 2 is the second.
    return {
        .name = name,
        .roots = {1},
        .nodes = {{.name = "root", .children = {2}, .joint = 0}, {.kind = ModelNode::Kind::shapeRef, .shapes = {0}}},
        .shapeLinks = {name + "_shpe"},
        .shapes = {{.name = name + "_shpe",
                    .entries = {{.geometry = name + "_gmnd"}},
                    .parts = {{"body", kObjectMaterial}}}},
        .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}};
}

// The table holds what it holds at "slot_0", a quarter turned, over its middle.
ModelSpec tableModel() {
    ModelSpec table = boxModel("table");
    // Node 3 is the one pushed on the next line, counting from 1. Its height of 0.8 equals the top
    // edge of the quad.
    table.nodes[0].children.push_back(3);
    table.nodes.push_back({.name = "slot_0", .position = {0, 0, 0.8f}, .rotation = {0, 0, 0.70710678f, 0.70710678f}});
    return table;
}

// The pool's wall piece: a side of "pooltrim" and a rim of "poolrim_top", as the curved corners copy it.
ModelSpec poolWallModel() {
    ModelSpec piece = boxModel("poolShapeWall");
    // A copy, not a reference: pushing it back below may move the groups. The rim has the same
    // geometry as the body and differs in name alone, which is what lets the shape give it its own
    // material.
    ModelGroup rim = piece.geometries[0].meshes[0].groups[0];
    rim.name = "rim";
    piece.geometries[0].meshes[0].groups.push_back(rim);
    piece.shapes[0].parts = {{"body", "pooltrim"}, {"rim", "poolrim_top"}};
    return piece;
}

SceneResources textureOf(const std::string& name, std::uint32_t side = 8, std::uint32_t faces = 1) {
    return textureResources({.name = name + "_txtr", .width = side, .height = side, .faces = faces});
}

// Opaque but for the columns and rows given, which are transparent.
SceneResources maskTexture(const std::string& name, std::array<int, 2> columns, std::array<int, 2> rows) {
    std::vector<float> rgba;
    for (int row = 0; row < I::kMaskSide; ++row)
        for (int column = 0; column < I::kMaskSide; ++column) {
            // The end of each range is left out: columns {3, 5} and rows {2, 5} clear columns 3
            // and 4 in rows 2, 3 and 4. A pixel must be in both ranges to be transparent.
            const bool hole = column >= columns[0] && column < columns[1] && row >= rows[0] && row < rows[1];
            rgba.insert(rgba.end(), {1, 1, 1, hole ? 0.0f : 1.0f});
        }
    return textureResources({.name = name + "_txtr",
                             .width = std::uint32_t(I::kMaskSide),
                             .height = std::uint32_t(I::kMaskSide),
                             .picture = std::move(rgba)});
}

SceneResource materialOf(const std::string& name, const std::string& type, const std::string& texture) {
    // The texture is named twice, as the base texture property and in the material's texture list,
    // and the two must agree.
    return materialResource({.name = name + "_txmt",
                             .type = type,
                             .properties = {{"stdMatBaseTextureName", texture}},
                             .textures = {texture}});
}

void add(SceneResources& to, SceneResources more) {
    for (SceneResource& resource : more)
        to.push_back(std::move(resource));
}

std::vector<std::string> objectModels() {
    std::vector<std::string> names{"door", "window", "table", "plate", "lamp"};
    // There is one prop type but kProps prop models, so addObject takes the model apart from the
    // type. The person has no model in this list.
    for (int i = 0; i < I::kProps; ++i)
        names.push_back("prop" + std::to_string(i));
    return names;
}

SceneResources objectResources() {
    SceneResources out;
    for (const std::string& name : objectModels())
        add(out, modelResources(name == "table" ? tableModel() : boxModel(name)));
    // One material serves every model whose parts boxModel set; the pool wall replaces its parts
    // and names others.
    out.push_back(materialResource({.name = std::string(kObjectMaterial) + "_txmt"}));
    add(out, maskTexture("doormask", {3, 5}, {1, I::kMaskSide}));
    add(out, maskTexture("windowmask", {3, 5}, {2, 5}));
    out.push_back(materialOf(I::kDoorMask, "StandardMaterial", "doormask"));
    out.push_back(materialOf(I::kWindowMask, "StandardMaterial", "windowmask"));
    return out;
}

SceneResources buildingResources() {
    SceneResources out;
    // The texture keeps the covering's bare name, and only the material gets the "wall_" prefix.
    // Floors below do the same with "floor_".
    for (const char* covering : I::kCoverings) {
        add(out, textureOf(covering));
        out.push_back(materialOf(std::string("wall_") + covering, "Wallpaper", covering));
    }
    for (const char* floor : I::kFloors) {
        add(out, textureOf(floor));
        out.push_back(materialOf(std::string("floor_") + floor, "StandardMaterial", floor));
    }
    for (const char* name : {"wall-top", "floor-edge", "rooftop", "roofunder", "roofedges", "rooftrim"})
        add(out, textureOf(name));
    // The glass of a green greenhouse, every piece it is made of.
    for (const char* part : {"SpineOdd", "SpineEven", "Repeat", "OddCap", "SpineEvenCap", "SpineEvenCapM", "RepeatCapM",
                             "RepeatCap", "EndRepeat"})
        add(out, modelResources(boxModel(std::string("greenhouseRoof") + part + "Green")));
    return out;
}

SceneResources groundResources() {
    SceneResources out;
    for (const char* name :
         {"lotbase", "floor-grid", "poolShape-body-bump", "causticsTiled", "water-1-bump", "water-2-bump"})
        add(out, textureOf(name));
    for (const char* paint : I::kPaints)
        add(out, textureOf(paint));
    // Environment cubes need six faces, so these pass both the side and the face count.
    for (const char* cube : {"reflectionoutdoorwater-envcube", "skymap-generic-day-highres-envcube"})
        add(out, textureOf(cube, 4, 6));
    add(out, modelResources(poolWallModel()));
    for (const char* name : {"pooltrim", "poolrim_top"})
        out.push_back(materialOf(name, "StandardMaterial", "tiles"));
    return out;
}

content::WallStyle style(bool blocksLight, bool mayCutAway, std::int32_t span) {
    content::WallStyle made;
    made.blocksLight = blocksLight;
    made.mayCutAway = mayCutAway;
    made.verticalSpan = span;
    return made;
}

// Gives a reference into the lot's own object list, so changes reach the lot, but adding objects
// may invalidate it. An id that no object has throws, which makes a mistake in a test's setup show
// at once.
xobj::SavedObject& savedOf(LotBuilder& lot, std::uint32_t id) {
    for (content::LotObject& object : lot.lot().objects)
        if (object.instance == id) return object.saved;
    throw std::invalid_argument("LotSceneInstall: no such object");
}

} // namespace

LotSceneInstall::LotSceneInstall() {
    install.scenePackage("The Zora 2", "objects.package", objectResources());
    install.scenePackage("The Zora 2", "building.package", buildingResources());
    install.scenePackage("The Zora 2", "ground.package", groundResources());
    install.terrainSettings("The Zora 2", "AlphaVsDepthCurve = 0 0, 1 255\n");
    CodePackageBuilder definitions;
    // The person is left out because her definition belongs in the character package that
    // addCharacter writes.
    for (const TypeSpec& type : kTypes)
        if (type.id != kZora) definitions.objd(kObjectGroup, type.id, definitionWords(guidOf(type.id), 73, type.words));
    definitions.slot(kObjectGroup, kSlotInstance, {.entries = {{.bone = 0}}})
        .strings(codetype::kStr, kObjectGroup, kSlotBoneStrings,
                 {{.language = 1, .text = "slot_0", .description = ""}});
    definitions.write(install.objectsPackage("The Zora 2", {}));
}

// Each call builds a new Assets, so a test can alter one without changing what the next call
// returns.
std::unique_ptr<scene::Assets> LotSceneInstall::open() const {
    install.loadDownloads();
    auto assets = std::make_unique<scene::Assets>(install.install());
    // These four names must match textures made in buildingResources.
    assets->roofPatterns[kRoofPattern] = {"rooftop", "roofunder", "roofedges", "rooftrim"};
    auto& styles = assets->buildScripts.wallStyles;
    styles[kPlainStyle] = {};
    styles[kRoofStyle] = style(false, false, 2);
    styles[kPoolStyle] = style(false, true, 1);
    // These must equal the names materialOf gives the two masks, "_txmt" included.
    assets->materialNames = {std::string(kDoorMask) + "_txmt", std::string(kWindowMask) + "_txmt"};
    return assets;
}

void LotSceneInstall::addTypes(LotBuilder& lot) {
    for (const TypeSpec& type : kTypes) {
        objt::Entry entry = sampleTypeEntry(type.id, type.kind);
        entry.guid = guidOf(type.id);
        entry.name = type.name;
        lot.objectType(entry);
    }
    // Pattern ids start at 1, so the first covering gets id 1 and no pattern is given id 0. Floors
    // count the same way.
    for (std::size_t i = 0; i < kCoverings.size(); ++i)
        lot.wallPattern(std::uint16_t(i + 1), kCoverings[i]);
    for (std::size_t i = 0; i < kFloors.size(); ++i)
        lot.floorPattern(std::uint16_t(i + 1), kFloors[i]);
}

void LotSceneInstall::addObject(LotBuilder& lot, std::uint16_t id, Type type, float x, float y, std::int32_t storey,
                                std::int16_t direction, const std::string& model) {
    // The saved position is NaN on purpose of contrast with the place standing() gives: a result
    // worked out from it turns NaN instead of looking plausible. The last four numbers are a
    // rotation that turns nothing.
    lot.object(id, type, model, {NAN, NAN, NAN, 0, 0, 0, 1}).standing(id, x, y, storey, direction);
}

void LotSceneInstall::hold(LotBuilder& lot, std::uint16_t container, std::int16_t slot, std::uint16_t object) {
    lot.hold(container, slot, object);
    // Changes the held object, not its container. The object must already be in the lot, or
    // savedOf throws.
    savedOf(lot, object).valueD = 0;
}

std::filesystem::path LotSceneInstall::addCharacter(const std::filesystem::path& neighborhood) {
    const std::filesystem::path file = neighborhood / "Characters" / "Zora1.package";
    // The Characters folder may not exist yet, and it has to before the package is written into
    // it.
    std::filesystem::create_directories(file.parent_path());
    // The GUID is stored as two 16-bit words, low and high: 0x12345678 would become 0x5678 and
    // 0x1234. It must stay the one guidOf gives the person type, which is how the lot's type entry
    // and this file agree.
    const objd::ObjectDefinition person =
        definitionOf({{objd_word::kKind, objt::kPersonKind},
                      {objd_word::kGuidLow, static_cast<std::uint16_t>(kZoraGuid)},
                      {objd_word::kGuidHigh, static_cast<std::uint16_t>(kZoraGuid >> 16)}});
    CodePackageBuilder package;
    package.objd(kObjectGroup, 0x80, person.words);
    package.write(file);
    return file;
}

} // namespace wrn::test
