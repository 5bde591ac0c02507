/*
 * Builds whole scenes from small made-up lots and checks what becomes of the saved objects:
 * whether they are drawn, and with which model, materials, place and shadow marks. A test first
 * fills the lot and the list of scene records through add() and hold(). Then build() writes the
 * packages, reads the lot back from its file and runs the builder, so changes made after it have
 * no effect. Results are read from shownObjects, the stats with their notes, the scene's instances
 * and placed objects, and what the fake makers were asked for.
 */
#include "scene/lot/lot_scene.h"

#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"
#include "formats/hash.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "scene/assets/open_assets.h"
#include "scene/builder/model_fixture.h"
#include "scene/water/terrain_water.h"
#include "support/code_package_builder.h"
#include "support/fake_lot_makers.h"
#include "support/lot_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace wrn::test {
namespace {

using scene::lotscene::Shown;

constexpr std::uint32_t kGroup = 0x7F000001;
// Stands both in word 20 of the table's definition and as the instance of the slot resource
// written by build(); the two must agree for the table to have a slot.
constexpr std::uint32_t kSlotInstance = 5;
constexpr float kPi = std::numbers::pi_v<float>;

// Object types, by lot type id: GUID and definition words.
struct TypeSpec {
    std::uint16_t id;
    std::uint32_t guid;
    // Word indices start at 0, so 73 words are the fewest that include word 72.
    std::size_t words;
    std::initializer_list<std::pair<std::size_t, std::uint16_t>> set;
};
// The numbers run from 1 and end up in the type names, so the expected notes speak of "type7" for
// kPlain and "type6" for kPart. Inserting a type in the middle would change those texts.
enum Type : std::uint16_t { kLamp = 1, kShort, kTable, kDoor, kBuiltIn, kPart, kPlain };
const TypeSpec kTypes[] = {
    {kLamp, 0x1001, 73, {{72, 1}}},              // draws string 1 of the model names by default
    {kShort, 0x1002, 72, {}},                    // too short to hold a default model
    {kTable, 0x1003, 73, {{20, kSlotInstance}}}, // one slot, its bone "slot_0"
    {kDoor, 0x1004, 73, {{9, 8}}},
    {kBuiltIn, 0x1005, 73, {{9, 11}}},
    {kPart, 0x1006, 73, {{10, 1}}}, // a part of a multi-tile object
    {kPlain, 0x1007, 73, {}},
};

// A box with a ground shadow, a shelf reaching 3.5 below its origin whose rim tops out at 0.5, a table with a
// slot bone turned a quarter, a model with nothing to draw, and a box named like the null model.
SceneResources models() {
    SceneResources out;
    const std::vector<std::pair<std::string, std::string>> parts{{"body", "boxmat"}, {"groundshadow", "boxmat"}};
    // The name "nullmodelx" merely begins like the null model's name, so a prefix comparison would
    // wrongly leave its object out.
    for (const char* name : {"box", "nullmodelx", "nomodelbox"})
        append(out, modelResources(oneShapeModel(name, {triangle("body"), triangle("groundshadow")}, parts)));
    append(out, modelResources(oneShapeModel("shelf", {triangle("body", {0, 0, -3.5f, 1, 0, 0.2f, 0, 1, 0.5f})},
                                             {{"body", "boxmat"}})));
    // Slot bones turned a quarter, and turned back 100 degrees.
    for (auto [name, angle] : {std::pair{"table", kPi / 2}, {"table100", -kPi * 100 / 180}}) {
        ModelSpec table = oneShapeModel(name, {triangle("body")}, {{"body", "boxmat"}});
        // Child 3 is the slot bone appended by the next statement, so the number has to equal the
        // count of nodes the one-shape model already has.
        table.nodes[0].children.push_back(3);
        table.nodes.push_back({.name = "slot_0",
                               .position = {0.25f, 0, 0.75f},
                               .rotation = {0, 0, std::sin(angle / 2), std::cos(angle / 2)}});
        append(out, modelResources(table));
    }
    // The shape's one part has no material listed, so the model can be found but yields nothing to
    // draw.
    append(out, modelResources(oneShapeModel("nomesh", {triangle("body")}, {})));
    out.push_back(definition("boxmat", "StandardMaterial"));
    return out;
}

// The order matters, because strings are referred to by position: in the model names "zero" is 0,
// "box" is 1 and "table" is 2.
std::vector<str::Entry> english(std::initializer_list<const char*> texts) {
    std::vector<str::Entry> entries;
    for (const char* text : texts)
        entries.push_back({.language = 1, .text = text});
    return entries;
}

class LotObjects : public testing::Test {
protected:
    LotObjects() {
        for (int x = 0; x <= 8; ++x)
            for (int y = 0; y <= 8; ++y) {
                // The ground climbs by 0.1 per tile along x, so a height read at the wrong x shows
                // up, while the storey above is level at 3.2.
                lot.height(0, x, y, 0.5f + 0.1f * float(x));
                lot.height(1, x, y, 3.2f);
            }
        for (const TypeSpec& type : kTypes) {
            objt::Entry entry = sampleTypeEntry(type.id);
            entry.guid = type.guid;
            entry.name = "type" + std::to_string(type.id);
            lot.objectType(entry);
        }
    }

    // An object with zeroed words, standing on the ground storey; with a model, a scene record naming it.
    xobj::SavedObject& add(std::uint16_t id, std::uint16_t type, float x, float y,
                           std::optional<std::string> model = std::nullopt) {
        lot.object(id, type).standing(id, x, y);
        xobj::SavedObject& saved = savedOf(id);
        // No model means no scene record at all, whereas an empty string still writes a record,
        // one without a model name. The tests use the first for missing or handmade records and
        // the second for models chosen by the definition.
        if (model) {
            cobject::Record record;
            record.object.name = *model;
            // The position is NaN so that the record offers no usable place and the object's
            // height has to come from the lot.
            record.object.place = {NAN, NAN, NAN, 0, 0, 0, 1};
            records.emplace_back(id, cobject::writeRecord(record));
        }
        return saved;
    }

    // Returns the object inside the lot, so edits take effect when build() packages it. Adding
    // more objects may move the list, so the reference should be used before the next add(). An
    // unknown id throws and fails the test.
    xobj::SavedObject& savedOf(std::uint32_t id) {
        for (content::LotObject& object : lot.lot().objects)
            if (object.instance == id) return object.saved;
        throw std::invalid_argument("no such object");
    }

    // Words 2 and 3 name the holder and its slot, and valueD of 0 marks the object as held. The
    // held object must have been added already; the holder's id is not looked up, so it may name
    // something that never gets drawn.
    void hold(std::uint16_t container, std::uint16_t held, std::int16_t slot = 0) {
        xobj::SavedObject& saved = savedOf(held);
        saved.data[2] = static_cast<std::int16_t>(container);
        saved.data[3] = slot;
        saved.valueD = 0;
    }

    void build() {
        install.scenePackage("The Zora 2", "models.package", models());
        CodePackageBuilder objects;
        // Each type's definition is written under the same id and GUID as its entry in the lot's
        // type list, which is what links an object to its words.
        for (const TypeSpec& type : kTypes)
            objects.objd(kGroup, type.id, definitionWords(type.guid, type.words, type.set));
        // List 0x85 holds the model names that word 72 and an object's own index point into. The
        // slot's bone number 0 picks the first string of list 144, "slot_0".
        objects.strings(codetype::kStr, kGroup, 0x85, english({"zero", "box", "table"}))
            .slot(kGroup, kSlotInstance, {.entries = {{.bone = 0}}})
            .strings(codetype::kStr, kGroup, 144, english({"slot_0"}));
        objects.write(install.objectsPackage("The Zora 2", {}));
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        LotPackageBuilder package = lot.package();
        // Records are written in the order they were added, and an id may occur twice; one test
        // relies on the later record being used.
        for (const auto& [id, bytes] : records)
            package.raw(lottype::kSceneObject, id, bytes);
        const std::filesystem::path file = folder / "lot.package";
        package.write(file);
        read = content::loadLot(file);
        lotScene = std::make_unique<scene::lotscene::LotSceneBuilder>(*builder, read, file, true, fakes.makers());
        lotScene->build();
    }

    // Null means the object was left out, which the tests use directly as a yes or no.
    const Shown* shown(std::uint32_t id) const {
        for (const Shown& s : lotScene->shownObjects)
            if (s.object->instance == id) return &s;
        return nullptr;
    }
    const scene::Instance& instanceOf(std::uint32_t id) const {
        const Shown* s = shown(id);
        if (!s) throw std::invalid_argument("not shown");
        return builder->scene.instances.at(s->instance);
    }
    // The whole line has to match, including position, level, direction and reason.
    bool noted(const std::string& line) const {
        const std::vector<std::string>& notes = lotScene->stats.notes;
        return std::find(notes.begin(), notes.end(), line) != notes.end();
    }

    // Members are destroyed from the last to the first, so lotScene goes before the lot, the scene
    // builder and the assets it was made from. Keep that order when adding members.
    SceneInstall install;
    TempFolder folder;
    LotBuilder lot{8, 8, 2};
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> records;
    FakeLotMakers fakes;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    content::Lot read;
    std::unique_ptr<scene::lotscene::LotSceneBuilder> lotScene;
};

// Reads the angle about z from the first column of a row-major matrix, between -pi and pi; it
// makes sense for upright turns alone.
float turnOf(const scene::Transform& place) { return std::atan2(place.m[4], place.m[0]); }

// Places are products of several matrices, so the twelve numbers are compared with a small
// tolerance instead of exactly.
void expectPlace(const scene::Transform& actual, const scene::Transform& expected) {
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "at " << i;
}

TEST_F(LotObjects, TheFirstPassLeavesOutObjectsOffTheLotExtraTilesAndUnreadableRecords) {
    // A coordinate of exactly 256 still counts as on the lot, 256.001 does not, and neither does
    // NaN, which a plain "greater than" comparison would let through.
    add(1, kPlain, 256, 0, "box");
    add(2, kPlain, 256.001f, 1, "box");
    add(3, kPlain, NAN, 1, "box");
    // Word 19 gives both tiles the same group, 12. The tile whose own id is 12 stands for the
    // object, and tile 13 is noted as part of it.
    add(12, kPart, 1, 1, "box").data[19] = 12;
    add(13, kPart, 2, 1, "box").data[19] = 12;
    add(4, kPlain, 1, 2);
    add(5, kPlain, 1, 3);
    records.emplace_back(5, std::vector<std::uint8_t>{1, 2, 3});
    add(6, kPlain, 1, 4, "missing");
    // The first record names a model that does not exist, so drawing a table, with modelsNotFound
    // at 0, shows that the later record replaced it.
    cobject::Record later; // a second record of the object, listed after the first
    later.object.name = "table";
    later.object.place = {NAN, NAN, NAN, 0, 0, 0, 1};
    records.emplace_back(6, cobject::writeRecord(later));
    std::string unreadable;
    // The expected reason is taken from the parser itself, so rewording its error does not break
    // this test.
    try {
        scenegraph::parseSceneObject(std::vector<std::uint8_t>{1, 2, 3});
    } catch (const std::exception& error) {
        unreadable = error.what();
    }
    ASSERT_FALSE(unreadable.empty());
    build();
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2) || shown(3) || shown(13) || shown(4) || shown(5));
    EXPECT_TRUE(noted("2 type7 () at 256.001 1 level 1 dir 2: off the lot"));
    EXPECT_TRUE(noted("3 type7 () at nan 1 level 1 dir 2: off the lot"));
    EXPECT_TRUE(noted("13 type6 () at 2 1 level 1 dir 2: part of 12"));
    EXPECT_TRUE(noted("4 type7 () at 1 2 level 1 dir 2: no scene record"));
    EXPECT_TRUE(noted("5 type7 () at 1 3 level 1 dir 2: " + unreadable));
    EXPECT_TRUE(noted("1 type7 (box) at 256 0 level 1 dir 2: placed"));
    ASSERT_TRUE(shown(6));
    EXPECT_EQ(shown(6)->modelName, "table");
    // Five objects are not shown, yet this count covers two of them; what happened to the others
    // can be read from the notes.
    EXPECT_EQ(lotScene->stats.objectsLeftOut, 2u);
    EXPECT_EQ(lotScene->stats.modelsNotFound, 0u);
    EXPECT_EQ(lotScene->stats.objects, lotScene->shownObjects.size());
}

TEST_F(LotObjects, ModelsComeFromTheRecordOrTheDefinitionsModelStrings) {
    add(1, kLamp, 1, 1, "");             // word 72 names string 1
    add(2, kLamp, 1, 2, "").data[0] = 2; // the saved index wins
    add(3, kShort, 1, 3, "");            // 72 words hold no default
    add(4, kPlain, 1, 4, "NullModel");
    add(5, kPlain, 1, 5, "nomodel");
    add(6, kPlain, 1, 6, "nullmodelx");
    add(7, kPlain, 2, 1, "Missing");
    add(8, kPlain, 2, 2, "nomesh");
    build();
    EXPECT_EQ(shown(1)->modelName, "box");
    EXPECT_EQ(shown(2)->modelName, "table");
    // Object 3 has 72 words, numbered 0 to 71, so there is no word 72 to name a default.
    // "NullModel" and "nomodel" are names that mean no model, and are not reported as missing.
    EXPECT_FALSE(shown(3) || shown(4) || shown(5) || shown(7));
    EXPECT_TRUE(noted("3 type2 () at 1 3 level 1 dir 2: no model"));
    EXPECT_TRUE(noted("4 type7 (NullModel) at 1 4 level 1 dir 2: no model"));
    EXPECT_TRUE(noted("5 type7 (nomodel) at 1 5 level 1 dir 2: no model"));
    EXPECT_TRUE(noted("7 type7 (Missing) at 2 1 level 1 dir 2: model not found"));
    ASSERT_TRUE(shown(6));
    EXPECT_GE(shown(6)->mesh, 0);
    ASSERT_TRUE(shown(8));
    // A model that exists but has nothing to draw is still shown. It gets an instance with mesh -1
    // and a placed object, so code walking the instances must accept a negative mesh.
    EXPECT_LT(shown(8)->mesh, 0);
    EXPECT_EQ(instanceOf(8).mesh, -1);
    EXPECT_EQ(instanceOf(8).name, "8 nomesh");
    EXPECT_EQ(instanceOf(8).part, scene::Part::kObject);
    EXPECT_EQ(lotScene->stats.modelsNotFound, 1u);
    EXPECT_EQ(lotScene->stats.objectsLeftOut, 0u);
    // The four are objects 1, 2, 6 and 8.
    EXPECT_EQ(lotScene->stats.objects, 4u);
    EXPECT_EQ(builder->scene.placedObjects.size(), 4u);
    EXPECT_EQ(builder->scene.instances.size(), 5u); // and the terrain
}

TEST_F(LotObjects, OverridesAreTheRecordsThenTheSavedEntriesWithTheirCutouts) {
    add(1, kPlain, 1, 1);
    cobject::Record record;
    record.object.name = "box";
    record.object.place = {NAN, NAN, NAN, 0, 0, 0, 1};
    record.object.materials = {{.node = "n", .pairs = {{"glass-cutout-door", "Body"}}}};
    records.emplace_back(1, cobject::writeRecord(record));
    xobj::SavedObject& saved = savedOf(1);
    if (!saved.tail) saved.tail.emplace();
    // Entries b and c fall away because one lacks a subset and the other a material. Entry a
    // becomes "wood-cutout-door" because the record's material for the same subset ends that way,
    // with "Body" and "BODY" taken as equal. Trim has no such material in the record, so Gold
    // stays as it is.
    saved.tail->materialOverrides = {
        {"a", "BODY", "wood"}, {"b", "", "stone"}, {"c", "trim", ""}, {"d", "trim", "Gold"}};
    build();
    using Override = scenegraph::MaterialOverride;
    const std::vector<Override> savedMaterials{{"wood-cutout-door", "BODY"}, {"Gold", "trim"}};
    ASSERT_TRUE(shown(1));
    ASSERT_EQ(shown(1)->savedMaterials.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown(1)->savedMaterials[i].material, savedMaterials[i].material);
        EXPECT_EQ(shown(1)->savedMaterials[i].subset, savedMaterials[i].subset);
    }
    // One override from the record comes first, followed by the two saved entries that remain. The
    // pose maker and the placed object must receive the same three.
    ASSERT_EQ(shown(1)->overrides.size(), 3u);
    EXPECT_EQ(shown(1)->overrides[0].material, "glass-cutout-door");
    EXPECT_EQ(shown(1)->overrides[0].subset, "Body");
    EXPECT_EQ(shown(1)->overrides[1].material, "wood-cutout-door");
    ASSERT_EQ(fakes.asked->poses.size(), 1u);
    EXPECT_EQ(fakes.asked->poses[0].overrides.size(), 3u);
    const scene::PlacedObject& placed = builder->scene.placedObjects.at(0);
    EXPECT_EQ(placed.overrides.size(), 3u);
    EXPECT_EQ(placed.savedMaterials.size(), 2u);
}

TEST_F(LotObjects, ObjectsStandOnTheGroundAFloorTheStoreyAboveOrTheWater) {
    // valueC stores the bits of a float. For a standing object it is an offset added to the
    // ground's height; for the held one below it is the height itself.
    add(1, kPlain, 2.5f, 3, "box").valueC = std::bit_cast<std::uint32_t>(0.25f);
    xobj::SavedObject& held = add(2, kPlain, 2.5f, 4, "box");
    held.valueC = std::bit_cast<std::uint32_t>(1.75f);
    held.valueD = 0; // held, but by nothing drawn
    add(3, kPlain, 1.5f, 1.5f, "shelf");
    for (int y = 5; y <= 7; ++y) {
        lot.pond(4, y, 2.0f);
        lot.pond(5, y, 2.0f);
        lot.pond(6, y, 0.1f);
        lot.pond(7, y, 0.1f);
    }
    add(4, kPlain, 4.5f, 6, "box").data[42] = 0x4000;
    // The pond's surface at 0.1 is under the ground here, so a floating object stays on the ground
    // instead of sinking to the water.
    add(5, kPlain, 6.5f, 6, "box").data[42] = 0x4000; // the water lies below the ground
    add(6, kPlain, 4.5f, 6.5f, "box");                // doesn't float
    add(7, kPlain, 3, 3, "box").data[1] = 3;
    cobject::Record record;
    record.object.name = "box";
    // The record's position differs from the lot's by 0.005 on each axis. The object keeps the
    // lot's x and y of 3 and takes the height of 7.5 from the record.
    record.object.place = {3.005f, 2.995f, 7.5f, 0, 0, 0, 1};
    // Replaces the record add() has just written for object 7, so it must run before another
    // object is added.
    records.back().second = cobject::writeRecord(record);
    build();
    const scene::Heights heights(read);
    const auto z = [&](std::uint32_t id) { return shown(id)->place.m[11]; };
    EXPECT_FLOAT_EQ(z(1), heights.blended(0, 2.5f, 3) + 0.25f);
    EXPECT_FLOAT_EQ(z(2), 1.75f);
    EXPECT_EQ(lotScene->stats.objectsInSlots, 0u);
    // The shelf's rim is at 0.5 in its model, so an origin at 3.2 - 0.5 = 2.7 brings the rim level
    // with the storey above.
    EXPECT_FLOAT_EQ(z(3), 3.2f - 0.5f);
    const terrain::Array2D& pond = read.flatGrids.at(LotBuilder::kPondGrid);
    const std::optional<float> water = scene::terrainwater::heightAt(pond, 4.5f, 6);
    ASSERT_TRUE(water);
    ASSERT_GT(*water, heights.blended(0, 4.5f, 6));
    EXPECT_FLOAT_EQ(z(4), *water);
    EXPECT_FLOAT_EQ(z(5), heights.blended(0, 6.5f, 6));
    EXPECT_FLOAT_EQ(z(6), heights.blended(0, 4.5f, 6.5f));
    EXPECT_FLOAT_EQ(z(7), 7.5f);
    // Each direction step turns an eighth of a circle backwards from a quarter turn: direction 3
    // gives -45 degrees, and direction 2, which add() leaves in place, gives 0.
    EXPECT_FLOAT_EQ(shown(7)->turn, 3 * (-kPi / 4) + kPi / 2);
    expectPlace(shown(7)->place, scene::Transform::at(3, 3, 7.5f, shown(7)->turn));
    EXPECT_FLOAT_EQ(shown(1)->turn, 0);
}

TEST_F(LotObjects, HeldObjectsMoveIntoTheSlotOfWhatHoldsThem) {
    add(30, kTable, 5, 5, "table");
    add(31, kPlain, 1, 1, "box");
    hold(30, 31);
    add(32, kPlain, 1, 2);
    cobject::Record withJoint;
    withJoint.object.name = "box";
    withJoint.object.place = {NAN, NAN, NAN, 0, 0, 0, 1};
    // The first joint has a NaN position and must be passed over for the second. The second's
    // quaternion has length 2, and the expected place shows it scaled back to no rotation.
    withJoint.object.joints = {{"bad_objt", {NAN, 0, 0}, {0, 0, 0, 1}},
                               {"plate_objt", {0.1f, 0.2f, 0.3f}, {0, 0, 0, 2}}};
    records.emplace_back(32, cobject::writeRecord(withJoint));
    hold(30, 32);
    add(33, kPlain, 1, 3, "box").data[1] = 1; // turned 45 degrees against the slot
    hold(30, 33);
    add(34, kTable, 6, 6, "table100");
    add(35, kPlain, 1, 4, "box"); // turned 100 degrees against it
    hold(34, 35);
    build();
    const scene::Transform* bone = builder->bone("table", "slot_0");
    ASSERT_NE(bone, nullptr);
    const scene::Transform base = shown(30)->place * *bone;
    // The box faces 0 and the slot a quarter turn, so relative to the slot the box is turned back
    // by a quarter.
    expectPlace(shown(31)->place, base * scene::Transform::at(0, 0, 0, -kPi / 2));
    expectPlace(shown(32)->place, base * scene::Transform::of({0.1f, 0.2f, 0.3f}, {0, 0, 0, 1}));
    // Half a quarter rounds away from zero, so whichever side of one half the quotient lands on decides.
    const float relative45 = turnOf(shown(33)->place) - turnOf(base);
    EXPECT_TRUE(std::abs(relative45) < 1e-5f || std::abs(relative45 + kPi / 2) < 1e-5f) << relative45;
    const scene::Transform base100 = shown(34)->place * *builder->bone("table100", "slot_0");
    // The box is 100 degrees ahead of the slot. Relative turns snap to the nearest quarter, and
    // 100 / 90 = 1.11 rounds to one, which leaves 90 degrees.
    expectPlace(shown(35)->place, base100 * scene::Transform::at(0, 0, 0, kPi / 2));
    EXPECT_EQ(lotScene->stats.objectsInSlots, 4u);
    ASSERT_EQ(fakes.asked->poses.size(), 6u);
    // The pose maker gets both joints, the unusable one included; choosing between them is done
    // when the object is placed.
    EXPECT_EQ(fakes.asked->poses[2].joints.size(), 2u); // the lot's saved joints, as read
}

TEST_F(LotObjects, ACycleAMissingHolderAndAnExtraTileHolder) {
    add(40, kPlain, 1, 1, "box").valueC = std::bit_cast<std::uint32_t>(0.5f);
    add(41, kPlain, 2, 1, "box").valueC = std::bit_cast<std::uint32_t>(0.7f);
    // Each of the two names the other as its holder. Following the chain has to end, so 41 stays
    // at its own place and 40 moves onto it.
    hold(41, 40);
    hold(40, 41);
    add(50, kPlain, 3, 1, "box");
    add(51, kPlain, 300, 1, "box");
    hold(51, 50);
    add(12, kPart, 4, 4, "box").data[19] = 12;
    add(13, kPart, 5, 4, "box").data[19] = 12;
    add(14, kPlain, 1, 5, "box").data[1] = 1;
    hold(13, 14);
    build();
    expectPlace(shown(41)->place, scene::Transform::at(2, 1, 0.7f, 0));
    expectPlace(shown(40)->place, shown(41)->place);
    // The holder is off the lot and never drawn, so the object keeps its saved place, with its own
    // stored height of 0.
    expectPlace(shown(50)->place, scene::Transform::at(3, 1, 0, 0));
    // The turn of 45 degrees is half a quarter, right on the rounding edge. Working out the same
    // quotient as the placing code lets the test accept whichever side it falls on.
    const float toLead = std::round((shown(14)->turn - turnOf(shown(12)->place)) / (kPi / 2)) * (kPi / 2);
    expectPlace(shown(14)->place, shown(12)->place * scene::Transform::at(0, 0, 0, toLead));
    // Counts 40 and 14, the two that really moved to a holder; 41 and 50 stayed where they were
    // saved.
    EXPECT_EQ(lotScene->stats.objectsInSlots, 2u);
}

TEST_F(LotObjects, EveryDrawnObjectGetsAnInstanceAPlacedObjectAndItsMarks) {
    add(30, kTable, 5, 5, "table").valueA = 2;
    add(31, kDoor, 1, 1, "box").data[1] = 3;
    add(32, kBuiltIn, 1, 2, "box");
    add(33, kPlain, 1, 3, "box").data[8] = 6;
    savedOf(33).data[13] = 1;                  // the flags allow a shadow
    add(34, kPlain, 1, 4, "box").data[68] = 3; // its shadow word asks for neither geometry nor a picture
    build();
    const scene::Instance& table = instanceOf(30);
    EXPECT_EQ(table.name, "30 table");
    EXPECT_EQ(table.part, scene::Part::kObject);
    EXPECT_EQ(table.level, content::gridLevel(read, 2));
    EXPECT_EQ(table.level, 1);
    EXPECT_EQ(table.objectId, 30u);
    EXPECT_EQ(table.mesh, shown(30)->mesh);
    const scene::PlacedObject& placed = builder->scene.placedObjects.at(0);
    EXPECT_EQ(placed.objectId, 30u);
    EXPECT_EQ(placed.instance, int(shown(30)->instance));
    expectPlace(placed.transform, scene::Transform{});
    ASSERT_EQ(placed.slots.size(), 1u);
    ASSERT_TRUE(placed.slots[0].place);
    // The slot's place is the bone's place within the model, not on the lot, so it has to be
    // combined with the object's own place before use.
    expectPlace(*placed.slots[0].place, *builder->bone("table", "slot_0"));
    EXPECT_EQ(placed.slots[0].key, hash::crc32("slot_0")); // the bone's name, lower-cased
    EXPECT_EQ(placed.model, "table");
    const std::string* follow = builder->followJoint("table");
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(placed.followName, *follow);
    expectPlace(placed.followTransform, *builder->bone("table", *follow));
    EXPECT_TRUE(placed.joints.empty());

    struct Row {
        std::uint32_t id;
        scene::SunTest sunTest;
        scene::LightGroup group;
        std::uint8_t kind;
        std::uint8_t turn;
    };
    // The door's saved direction 3 gives shadow turn 7: turns count in eighths from direction 2,
    // and one step back from 0 wraps to 7. Object type 8 is tested part by part and has light
    // group 2, while type 11 gets no sun test at all.
    for (const Row& row : {Row{30, scene::SunTest::middle, 0, 2, 0}, Row{31, scene::SunTest::eachPart, 2, 1, 7},
                           Row{32, scene::SunTest::none, 0, 1, 0}, Row{33, scene::SunTest::middle, 0, 1, 0},
                           Row{34, scene::SunTest::middle, 0, 3, 0}}) {
        const scene::Instance& instance = instanceOf(row.id);
        EXPECT_EQ(instance.sunTest, row.sunTest) << row.id;
        EXPECT_EQ(instance.lightGroup, row.group) << row.id;
        EXPECT_EQ(instance.shadowKind, row.kind) << row.id;
        EXPECT_EQ(instance.shadowTurn, row.turn) << row.id;
        EXPECT_TRUE(instance.shadowFacts.hasModel) << row.id;
        // Shadow kind 2 is the one that draws geometry, so it alone names a mesh; the other kinds
        // must hold -1.
        EXPECT_EQ(instance.shadowMesh, row.kind == 2 ? builder->model(shown(row.id)->modelName) : -1) << row.id;
    }
    EXPECT_EQ(instanceOf(31).shadowFacts.objectType, 8u);
    EXPECT_EQ(instanceOf(31).objectKind, 8u);
    EXPECT_TRUE(instanceOf(31).shadowFacts.hasShadowGroups);
    EXPECT_FALSE(instanceOf(30).shadowFacts.hasShadowGroups);
    EXPECT_EQ(instanceOf(33).shadowFacts.flagsA, 6u);
    EXPECT_EQ(instanceOf(33).shadowFacts.flagsB, 1u);
    EXPECT_EQ(instanceOf(34).shadowFacts.shadowMode, 3u);
    // Asking the builder directly must agree with what was stored on the door's instance.
    EXPECT_EQ(lotScene->sunTestOf(*shown(31)->object), scene::SunTest::eachPart);
}

TEST_F(LotObjects, HeightRangesMeasureTheRim) {
    add(3, kPlain, 1.5f, 1.5f, "shelf");
    build();
    const std::array<float, 3> range = lotScene->heightRange(shown(3)->mesh);
    // The three numbers are the lowest point, the highest point and the top of the rim.
    EXPECT_FLOAT_EQ(range[0], -3.5f);
    EXPECT_FLOAT_EQ(range[1], 0.5f);
    EXPECT_FLOAT_EQ(range[2], 0.5f);
    // Without a mesh the range is turned inside out, so taking minimums and maximums with it
    // leaves an ordinary range unchanged.
    EXPECT_EQ(lotScene->heightRange(-1), (std::array<float, 3>{1e9f, -1e9f, -1e9f}));
}

} // namespace
} // namespace wrn::test
