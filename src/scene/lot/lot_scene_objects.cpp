/*
 * Places the lot's objects in the scene. `placeObjects` indexes the package's scene records, then
 * makes a first pass that finds each object's model and free-standing place and lists it in
 * `shownObjects`. A second pass moves held objects into the slots of their holders, and a last
 * loop writes the instances and placed objects from the final places. The passes can't be merged,
 * since a holder may come later in the lot than what it holds; `Placing` carries the id lookups
 * from the first to the second. The height, sun and shadow methods at the end answer questions
 * about a single object or mesh.
 */
#include "content/lot/storey_levels.h"
#include "formats/hash.h"
#include "formats/package/dbpf_package.h"
#include "scene/lot/lot_helpers.h"
#include "scene/lot/lot_scene.h"
#include "scene/lot/saved_words.h"
#include "scene/lot/walls.h"
#include "scene/water/terrain_water.h"

#include <cmath>
#include <numbers>
#include <span>
#include <unordered_map>

namespace wrn::scene::lotscene {

namespace {

constexpr std::uint32_t kSceneRecordType = 0xFA1C39F7;
constexpr std::uint32_t kCresType = 0xE519C933;
constexpr unsigned kModelNames = 0x85;
constexpr std::size_t kKindWord = 9;
constexpr std::size_t kDefaultModelWord = 72;
constexpr float kLotEdge = 256;
constexpr float kHangsBelow = -3.0f;
constexpr std::uint16_t kFloatsOnWater = 0x4000;
constexpr std::uint32_t kPondGrid = 15222;
constexpr float kRimReach = 0.001f;
constexpr double kEighth = std::numbers::pi / 4;
constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr float kLeastJointTurn = 1e-6f;

// Null for an object without a type; `kindOf` accepts that null.
const objd::ObjectDefinition* definitionOf(Assets& assets, const content::LotObject& object) {
    return object.type ? assets.objectDefinition(object.type->guid) : nullptr;
}

// A missing definition and one with too few words both give kind 0.
std::uint16_t kindOf(const objd::ObjectDefinition* definition) {
    return definition && definition->words.size() > kKindWord ? definition->words[kKindWord] : 0;
}

bool onLot(float v) { return v >= 0 && v <= kLotEdge; } // not a number is off

bool endsWith(const std::string& text, std::string_view tail) {
    // The length test comes first because the subtraction would wrap for a text shorter than the
    // tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The saved joint that places a held object: one named "..._objt" with a finite place and a turn of some length.
std::optional<Transform> heldJointPlace(const std::vector<cobject::SavedJoint>& joints) {
    // The first fit joint wins; one with an unfit place or turn is skipped and the search goes on.
    for (const cobject::SavedJoint& joint : joints) {
        if (!endsWith(joint.name, "_objt")) continue;
        const auto& t = joint.position;
        if (!std::isfinite(t[0]) || !std::isfinite(t[1]) || !std::isfinite(t[2])) continue;
        const auto& r = joint.rotation;
        const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        // The finite test catches bad components and squares that overflow; the least length keeps
        // the division below from blowing up a turn of almost nothing.
        if (!std::isfinite(length) || !(length > kLeastJointTurn)) continue;
        // Scaled to unit length, so a saved (0, 0, 0, 2) becomes (0, 0, 0, 1).
        return Transform::of(t, {r[0] / length, r[1] / length, r[2] / length, r[3] / length});
    }
    return std::nullopt;
}

// Returns a reference in either case, to the lot's own list or to one shared empty list, so
// callers needn't tell "no entry" from "no joints". It is good for as long as the lot is.
const std::vector<cobject::SavedJoint>& jointsOf(const content::Lot& lot, std::uint32_t id) {
    static const std::vector<cobject::SavedJoint> kNone;
    auto found = lot.savedJoints.find(id);
    return found == lot.savedJoints.end() ? kNone : found->second;
}

const std::vector<cobject::SavedBlend>& blendsOf(const content::Lot& lot, std::uint32_t id) {
    static const std::vector<cobject::SavedBlend> kNone;
    auto found = lot.savedBlends.find(id);
    return found == lot.savedBlends.end() ? kNone : found->second;
}

// What the two passes share: which objects were drawn, which were extra tiles, and what names each holder.
struct Placing {
    // Indices rather than pointers, because `shownObjects` grows during the first pass and may
    // move its elements.
    std::unordered_map<std::uint32_t, std::size_t> placed{};                   // id -> shown index
    std::unordered_map<std::uint32_t, const content::LotObject*> extraTiles{}; // id -> the tile
    std::unordered_map<std::uint32_t, dbpf::IndexEntry> records{};             // scene records by instance
};

// `kInProgress` marks the chain being walked, `kDone` an object whose place is final. Only a
// holder that is done may be used to place something.
enum class Visit { kNot, kInProgress, kDone };

// What the first pass gathers about a model. The saved materials are kept twice: at the end of
// `overrides` and alone in `savedMaterials`.
struct Found {
    std::string name{};
    SceneBuilder::Overrides overrides{};
    SceneBuilder::Overrides savedMaterials{};
};

// The scene record's model, else the definition's model string; empty for none.
std::string modelNameOf(LotSceneBuilder& self, const content::LotObject& object, const std::string& recorded) {
    if (!recorded.empty() || !object.type) return recorded;
    const objd::ObjectDefinition* definition = self.assets.objectDefinition(object.type->guid);
    const std::optional<unsigned> group = self.assets.objectGroup(object.type->guid);
    if (!definition || !group) return recorded;
    // A saved 0 means the definition's default: with 3 in that word, string 3 is used. A negative
    // number falls through to no model, as does a default of 0.
    int index = SavedWords::of(object.saved).model;
    if (index == 0 && definition->words.size() > kDefaultModelWord) index = definition->words[kDefaultModelWord];
    // `recorded` is empty by this point, so returning it means no model.
    if (index <= 0) return recorded;
    return self.assets.objectString(*group, kModelNames, std::size_t(index)).value_or(std::string());
}

// The record's overrides, then one per saved material entry naming both a part and a material.
void addOverrides(Found& found, const content::LotObject& object, const scenegraph::SceneObject& record) {
    for (const auto& [material, subset] : record.materials)
        found.overrides.push_back({.material = material, .subset = subset});
    if (!object.saved.tail) return;
    const SceneBuilder::Overrides recorded = found.overrides;
    for (const xobj::MaterialOverride& entry : object.saved.tail->materialOverrides) {
        const std::string& part = entry.second;
        const std::string& material = entry.third;
        if (part.empty() || material.empty()) continue;
        // The part is lowered only for the cutout lookup, which is given the record's own
        // overrides; the stored subset keeps its saved spelling.
        found.savedMaterials.push_back({.material = withSavedCutout(material, lower(part), recorded), .subset = part});
    }
    found.overrides.insert(found.overrides.end(), found.savedMaterials.begin(), found.savedMaterials.end());
}

// The scene record read and parsed; none, counted and logged, when it is missing or doesn't read.
std::optional<scenegraph::SceneObject> sceneRecordOf(LotSceneBuilder& self, dbpf::Package& package,
                                                     const Placing& placing, const content::LotObject& object) {
    // A scene record belongs to an object by having the same instance number.
    auto entry = placing.records.find(object.instance);
    if (entry == placing.records.end()) {
        ++self.stats.objectsLeftOut;
        self.log(object, "no scene record", "");
        return std::nullopt;
    }
    // A failure in reading or parsing costs this one object; the build goes on with the next.
    try {
        const std::vector<std::uint8_t> bytes = package.read(entry->second);
        return scenegraph::parseSceneObject(bytes);
    } catch (const std::exception& error) {
        ++self.stats.objectsLeftOut;
        self.log(object, error.what(), "");
        return std::nullopt;
    }
}

// Works as a cascade in which a later rule replaces an earlier one: ground plus elevation, then
// hanging from above, then floating on a pond, then a saved height. The order decides which one
// wins when several apply.
float standingHeight(LotSceneBuilder& self, const content::LotObject& object, int mesh) {
    const SavedWords words = SavedWords::of(object.saved);
    const int storey = content::gridLevel(self.lot, words.storey);
    const std::array<float, 2> p = floorPoint(words.x, words.y, words.direction, short(words.sides));
    const float ground = self.heights.blended(storey, p[0], p[1]);
    const bool free = words.containment < 0;
    // A free object on ground at 2 with elevation 0.5 stands at 2.5. For a contained one the
    // elevation is taken as it is, without the ground.
    float z = free ? ground + words.elevation : words.elevation;
    if (mesh >= 0 && free) {
        const std::array<float, 3> range = self.heightRange(mesh);
        // A mesh reaching more than 3 below its origin hangs: the top of its outer rim is set
        // against the tile height one storey up. With that at 6 and the rim's top at 0.5, the
        // origin goes to 5.5.
        if (range[0] < kHangsBelow) z = self.heights.tile(storey + 1, words.x, words.y) - range[2];
    }
    auto pond = self.lot.flatGrids.find(kPondGrid);
    if ((words.flags2 & kFloatsOnWater) != 0 && pond != self.lot.flatGrids.end() &&
        storey == content::groundGridLevel(self.lot)) {
        const std::optional<float> water = terrainwater::heightAt(pond->second, words.x, words.y);
        // Water only counts where it covers the ground: 1.8 over ground at 1.2 lifts the object to
        // 1.8, while water at 1.0 changes nothing.
        if (water && *water > ground) z = *water;
    }
    if (const std::optional<float> saved = savedHeight(self.lot, object)) z = *saved;
    return z;
}

// The first pass over one object: drawn into `shownObjects`, or logged and left out.
void showObject(LotSceneBuilder& self, dbpf::Package& package, Placing& placing, const content::LotObject& object) {
    const SavedWords words = SavedWords::of(object.saved);
    if (!onLot(words.x) || !onLot(words.y)) return self.log(object, "off the lot", "");
    if (isExtraTile(self.assets, object)) {
        // Not drawn itself, but remembered, since objects may name this tile as their container;
        // `holderOf` then leads them to the drawn one.
        placing.extraTiles[object.instance] = &object;
        return self.log(object, "part of " + std::to_string(words.lead), "");
    }
    const std::optional<scenegraph::SceneObject> record = sceneRecordOf(self, package, placing, object);
    if (!record) return;
    Found found{.name = modelNameOf(self, object, record->name)};
    const std::string lowered = lower(found.name);
    if (found.name.empty() || lowered == "nullmodel" || lowered == "nomodel")
        return self.log(object, "no model", found.name);
    addOverrides(found, object, *record);
    std::string modelKey;
    const int mesh = self.makers.savedPoseModel(self.builder, found.name, found.overrides,
                                                jointsOf(self.lot, object.instance), modelKey);
    // No mesh alone isn't a failure. If the model's resource exists the object is still shown, so
    // it keeps its place, can hold others and gets an instance.
    if (mesh < 0 && !self.assets.byName(kCresType, found.name + "_cres")) {
        ++self.stats.modelsNotFound;
        return self.log(object, "model not found", found.name);
    }
    const float z = standingHeight(self, object, mesh);
    // Directions count eighths of a turn the opposite way round, with 2 as the zero: direction 2
    // gives 0, direction 0 a quarter turn, direction 4 minus a quarter turn.
    const float turn = static_cast<float>(double(words.direction) * -kEighth + kQuarterTurn);
    // Taken before the push, so it is the index the new entry gets.
    placing.placed[object.instance] = self.shownObjects.size();
    self.shownObjects.push_back({.object = &object,
                                 .mesh = mesh,
                                 .modelName = found.name,
                                 .place = Transform::at(words.x, words.y, z, turn),
                                 .turn = turn,
                                 .modelKey = std::move(modelKey),
                                 .overrides = std::move(found.overrides),
                                 .savedMaterials = std::move(found.savedMaterials)});
    self.log(object, "placed", found.name);
}

// Who holds a shown object, and which lot object named it (an extra tile stands for its lead); none when the
// holder wasn't drawn.
struct Holder {
    std::size_t shown = 0;
    const content::LotObject* named = nullptr;
};

// Finds the drawn holder from the saved container id. If that id is an extra tile, the tile's lead
// is looked up instead: for container 57 whose lead is 56, `shown` is the index of 56, while
// `named` stays tile 57, so the slot is read from the tile's own type.
std::optional<Holder> holderOf(const LotSceneBuilder& self, const Placing& placing, std::size_t index) {
    const content::LotObject& object = *self.shownObjects[index].object;
    const SavedWords words = SavedWords::of(object.saved);
    if (words.container < 1) return std::nullopt;
    auto id = std::uint32_t(words.container);
    const content::LotObject* named = nullptr;
    if (auto extra = placing.extraTiles.find(id); extra != placing.extraTiles.end()) {
        named = extra->second;
        id = std::uint32_t(SavedWords::of(named->saved).lead);
    }
    auto placed = placing.placed.find(id);
    // An object naming itself counts as unheld, like one whose holder wasn't drawn; both keep
    // their first place.
    if (placed == placing.placed.end() || placed->second == index) return std::nullopt;
    return Holder{placed->second, named ? named : self.shownObjects[placed->second].object};
}

// Builds the place outward in: the container's place, the slot's bone, then the saved joint or a
// snapped turn. The container's place must already be final, which `placeHeld` sees to by its
// order.
void placeInSlot(LotSceneBuilder& self, Shown& held, const Shown& container, const content::LotObject& named) {
    Transform base = container.place;
    if (named.type) {
        // Going through 16 unsigned bits turns a slot of -1 into 65535 rather than a huge index.
        const std::string bone =
            self.assets.slotBone(named.type->guid, std::size_t(std::uint16_t(SavedWords::of(held.object->saved).slot)));
        if (!bone.empty())
            if (const Transform* at = self.builder.bone(container.modelKey, bone)) base = base * *at;
    }
    if (const std::optional<Transform> joint = heldJointPlace(jointsOf(self.lot, held.object->instance))) {
        held.place = base * *joint;
    } else {
        const double baseTurn = std::atan2(double(base.m[4]), double(base.m[0]));
        // Brought into half a turn either way, so that the rounding below picks the nearest
        // quarter and not one a full turn off.
        const double relative = std::remainder(double(held.turn) - baseTurn, 2 * std::numbers::pi);
        // The held object keeps its heading only to the nearest quarter turn relative to the slot.
        // Saved at 90 degrees in a slot turned by 10, it is 80 off, which rounds to one quarter,
        // and it ends at 100 degrees.
        const double quarters = std::round(relative / kQuarterTurn);
        held.place = base * Transform::at(0, 0, 0, static_cast<float>(quarters * kQuarterTurn));
    }
    ++self.stats.objectsInSlots;
}

// Each chain of holders is walked outward, then placed from its outermost end back in; a holder still in
// progress (a cycle) leaves what it holds where the first pass put it.
void placeHeld(LotSceneBuilder& self, const Placing& placing) {
    std::vector<Visit> visits(self.shownObjects.size(), Visit::kNot);
    std::vector<std::optional<Holder>> holders(self.shownObjects.size());
    // Worked out for all objects up front; this reads only saved words and the first pass's
    // lookups, so moving objects later can't change it.
    for (std::size_t i = 0; i < holders.size(); ++i)
        holders[i] = holderOf(self, placing, i);
    for (std::size_t start = 0; start < visits.size(); ++start) {
        std::vector<std::size_t> chain;
        // Stops at an object without a holder or at one already visited. With a cup on a plate on
        // a table, the chain is cup, plate, table.
        for (std::optional<std::size_t> at = start; at && visits[*at] == Visit::kNot;) {
            visits[*at] = Visit::kInProgress;
            chain.push_back(*at);
            at = holders[*at] ? std::optional<std::size_t>(holders[*at]->shown) : std::nullopt;
        }
        // Backwards, so the plate is moved onto the table before the cup takes its place from the
        // plate.
        for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
            const std::optional<Holder>& holder = holders[*link];
            // In a cycle of A held by B held by A, walked from A, B comes first and finds A still
            // in progress, so B stays; A is then placed in B.
            if (holder && visits[holder->shown] == Visit::kDone)
                placeInSlot(self, self.shownObjects[*link], self.shownObjects[holder->shown], *holder->named);
            visits[*link] = Visit::kDone;
        }
    }
}

// The slot bones of the object's model, the trailing missing ones left off.
std::vector<PlacedObject::Slot> slotsOf(LotSceneBuilder& self, const Shown& shown) {
    std::vector<PlacedObject::Slot> slots;
    if (!shown.object->type) return slots;
    const unsigned guid = shown.object->type->guid;
    const std::size_t count = self.assets.slotBones(guid).size();
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::string bone = self.assets.slotBone(guid, slot);
        const Transform* at = bone.empty() ? nullptr : self.builder.bone(shown.modelKey, bone);
        // A slot without a bone still gets an entry, so that an entry's index remains its slot
        // number. Lowering the name before hashing makes the key independent of case.
        slots.push_back({.key = bone.empty() ? 0 : hash::crc32(lower(bone)),
                         .place = at ? std::optional<Transform>(*at) : std::nullopt});
    }
    // Only the end is trimmed: found, missing, found, missing leaves three entries, the middle one
    // without a place.
    while (!slots.empty() && !slots.back().place)
        slots.pop_back();
    return slots;
}

// Copies `shown.instance`, so that must be set before the call.
PlacedObject placedObjectOf(LotSceneBuilder& self, const Shown& shown) {
    const std::uint32_t id = shown.object->instance;
    PlacedObject placed{.objectId = id,
                        .instance = static_cast<int>(shown.instance),
                        .slots = slotsOf(self, shown),
                        .model = shown.modelName,
                        .overrides = shown.overrides,
                        .savedMaterials = shown.savedMaterials,
                        .savedJoints = jointsOf(self.lot, id),
                        .savedBlends = blendsOf(self.lot, id)};
    // Name and transform are filled together or not at all; a follow joint whose bone isn't found
    // leaves both at their defaults.
    if (const std::string* follow = self.builder.followJoint(shown.modelKey))
        if (const Transform* at = self.builder.bone(shown.modelKey, *follow)) {
            placed.followName = *follow;
            placed.followTransform = *at;
        }
    return placed;
}

// The shown object's instance, placed object and lighting and shadow marks.
void recordShown(LotSceneBuilder& self, Shown& shown) {
    const content::LotObject& object = *shown.object;
    const SavedWords words = SavedWords::of(object.saved);
    Scene& scene = self.builder.scene;
    // The index the new instance will have, read before either branch below adds it. The placed
    // object and the marks that follow all rely on it.
    shown.instance = scene.instances.size();
    const std::string name = std::to_string(object.instance) + " " + shown.modelName;
    const int level = content::gridLevel(self.lot, words.storey);
    // When nothing could be placed, for instance without a mesh, a bare instance takes the index
    // instead, so the object can still be found in the scene.
    if (!self.builder.place(shown.mesh, name, shown.place, Part::kObject, level)) {
        Instance& bare = scene.instances.emplace_back();
        bare.name = name;
        bare.transform = shown.place;
        bare.part = Part::kObject;
        bare.level = level;
    }
    scene.placedObjects.push_back(placedObjectOf(self, shown));
    Instance& instance = scene.instances[shown.instance];
    instance.objectId = object.instance;
    instance.sunTest = self.sunTestOf(object);
    if (instance.sunTest == SunTest::eachPart) instance.lightGroup = 2;
    instance.shadowFacts = self.shadowFactsOf(object, shown.modelName, shown.mesh);
    instance.shadowKind = objectshadow::requested(instance.shadowFacts);
    instance.objectKind = static_cast<std::uint16_t>(instance.shadowFacts.objectType);
    if (instance.shadowKind == 2) {
        // Asked for by name alone, so this mesh has neither the saved pose nor the overrides of
        // the drawn one.
        const int shadowMesh = self.builder.model(shown.modelName);
        // Reached by index again, since a reference taken before building another model would
        // dangle if that grew the instance list.
        scene.instances[shown.instance].shadowMesh = shadowMesh;
    }
    // Eighths of a turn, wrapped into 0 to 7 and with the same zero as `turn`: direction 2 gives
    // 0, direction 0 gives 2, and direction 5 gives -3, which wraps to 5.
    scene.instances[shown.instance].shadowTurn = static_cast<std::uint8_t>((2 - words.direction) & 7);
    ++self.stats.objects;
}

} // namespace

void LotSceneBuilder::placeObjects() {
    const std::uint32_t types[] = {kSceneRecordType};
    dbpf::Package package = dbpf::Package::withTypes(lotFile, types);
    Placing placing;
    // If two records share an instance number, the later entry is the one used.
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == kSceneRecordType) placing.records.insert_or_assign(entry.key.instance, entry);
    for (const content::LotObject& object : lot.objects)
        showObject(*this, package, placing, object);
    // Needs every object shown first, and must come before the loop below, which copies the places
    // into the scene.
    placeHeld(*this, placing);
    for (Shown& shown : shownObjects)
        recordShown(*this, shown);
}

// Goes over the vertices twice, because the rim is known only once the full x and y extent has
// been found.
std::array<float, 3> LotSceneBuilder::heightRange(int mesh) const {
    // These starting values are also the answer for a missing or empty mesh. Its lowest z of 1e9
    // is never below the hanging limit, so `standingHeight` leaves such an object standing.
    std::array<float, 3> range{1e9f, -1e9f, -1e9f};
    if (mesh < 0 || std::size_t(mesh) >= builder.scene.meshes.size()) return range;
    const Mesh& built = builder.scene.meshes[std::size_t(mesh)];
    std::array<float, 2> least{1e9f, 1e9f};
    std::array<float, 2> most{-1e9f, -1e9f};
    for (const Primitive& primitive : built.primitives)
        for (std::size_t v = 0; v + 2 < primitive.positions.size(); v += 3) {
            for (std::size_t axis = 0; axis < 2; ++axis) {
                least[axis] = std::min(least[axis], primitive.positions[v + axis]);
                most[axis] = std::max(most[axis], primitive.positions[v + axis]);
            }
            range[0] = std::min(range[0], primitive.positions[v + 2]);
            range[1] = std::max(range[1], primitive.positions[v + 2]);
        }
    // A vertex is on the rim if its x or y lies within 0.001 of the extent's edge: with x running
    // from -0.5 to 0.5, 0.4995 counts. A tall stem in the middle doesn't, so it can't raise the
    // rim's height.
    const auto onRim = [&](float value, std::size_t axis) {
        return std::abs(value - least[axis]) <= kRimReach || std::abs(value - most[axis]) <= kRimReach;
    };
    for (const Primitive& primitive : built.primitives)
        for (std::size_t v = 0; v + 2 < primitive.positions.size(); v += 3)
            if (onRim(primitive.positions[v], 0) || onRim(primitive.positions[v + 1], 1))
                range[2] = std::max(range[2], primitive.positions[v + 2]);
    return range;
}

// Goes by the definition's kind alone; an object without a definition has kind 0 and is tested at
// its middle.
SunTest LotSceneBuilder::sunTestOf(const content::LotObject& object) {
    const std::uint16_t kind = kindOf(definitionOf(assets, object));
    if (kind == 8 || kind == 9) return SunTest::eachPart;
    if (kind >= 10 && kind <= 12) return SunTest::none;
    return SunTest::middle;
}

// The facts from the saved words and the definition are filled in every case, those about the
// model only if its mesh has primitives. The mesh must therefore be built before this is called.
objectshadow::Facts LotSceneBuilder::shadowFactsOf(const content::LotObject& object, const std::string& modelName,
                                                   int mesh) {
    const SavedWords words = SavedWords::of(object.saved);
    objectshadow::Facts facts{.objectType = kindOf(definitionOf(assets, object)),
                              .flagsA = words.flags,
                              .flagsB = words.sides,
                              .shadowMode = words.shadow};
    const bool drawn = mesh >= 0 && std::size_t(mesh) < builder.scene.meshes.size() &&
                       !builder.scene.meshes[std::size_t(mesh)].primitives.empty();
    if (!drawn) return facts;
    facts.hasModel = lower(modelName) != "nullmodel";
    // One shadow group among the primitives is enough.
    for (const Primitive& primitive : builder.scene.meshes[std::size_t(mesh)].primitives)
        facts.hasShadowGroups = facts.hasShadowGroups || objectshadow::isShadowGroup(primitive.name);
    return facts;
}

} // namespace wrn::scene::lotscene
