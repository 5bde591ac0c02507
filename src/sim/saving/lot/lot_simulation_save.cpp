/*
 * Bridges the running simulation to the save that works on a plain world and image. Preparation
 * comes first: shown names and wants are dealt with in the world, then the type owners are
 * gathered from the image's table, completed with the scene callbacks and handed to the step that
 * adds new types. Only then does the other overload fill the image, reaching the simulation's code
 * and the drawn scene through those owners.
 */
#include "sim/saving/lot/lot_simulation_save.h"

#include "sim/autonomy/autonomy_tunings.h"
#include "sim/core/selection.h"
#include "sim/loading/type_signature.h"
#include "sim/saving/lot/lot_save.h"
#include "sim/saving/lot/type_table.h"
#include "sim/saving/scene_records/scene_materials.h"
#include "sim/wants/want_refill.h"

#include <span>
#include <string_view>
#include <utility>

namespace wrn::sim {
namespace {

constexpr std::uint16_t kModelNameList = 0x85;
constexpr std::size_t kDefaultModelWord = 72;
constexpr std::string_view kCutSuffix = "_cres";

} // namespace

namespace lot_save_detail {

void takeTypeOwners(const dbpf::PackageImage& image, CodeSource& code, TypeOwners& owners) {
    std::optional<objt::ObjectTypeTable> table = typesOf(image);
    if (!table) return;
    for (const objt::Entry& entry : table->entries) {
        const ObjectType* type = code.objectType(entry.guid);
        if (type == nullptr) continue;
        // With entries 7 and 9 both in group G, the group maps to 7, the first, while both ids map
        // to G.
        owners.typeIdOfGroup.try_emplace(type->group, entry.id);
        owners.groupOfTypeId.try_emplace(entry.id, type->group);
        // Tested first because emplace would have its argument, the type's values, worked out even
        // for a guid already present.
        if (!owners.savedValuesOfGuid.contains(entry.guid))
            owners.savedValuesOfGuid.emplace(entry.guid, savedTypeValues(code, *type));
    }
}

std::string modelNameOf(const SimObject& object, CodeSource& code) {
    std::string name = object.modelName;
    if (name.empty()) {
        auto index = static_cast<std::uint16_t>(object.objectData[0]);
        const std::vector<std::uint16_t>& words = object.definition.words;
        // Word 72 exists only in a definition of at least 73 words; a shorter one leaves the index
        // at 0, which looks up no list entry and gives an empty name.
        if (index == 0 && words.size() > kDefaultModelWord) index = words[kDefaultModelWord];
        if (index != 0) name = code.string(object.group, kModelNameList, index).value_or("");
    }
    // The length test keeps the unsigned subtraction from wrapping on names under five characters;
    // "chair_CRES" becomes "chair".
    if (name.size() >= kCutSuffix.size() &&
        sameIgnoringCase(std::string_view(name).substr(name.size() - kCutSuffix.size()), kCutSuffix))
        name.resize(name.size() - kCutSuffix.size());
    return name;
}

float groundHeight(const LotSimulation& simulation, int level, float x, float y) {
    return simulation.floorHeight(level, x, y) + simulation.world().standingLift(level - 1, x, y);
}

} // namespace lot_save_detail

LotSaveCounts
fillLotPackage(dbpf::PackageImage& image, LotSimulation& simulation, const LotCameraView* view,
               const std::set<std::int16_t>& madeZoraIds,
               std::function<std::optional<ScenePlace>(std::int16_t object)> drawnPlace,
               std::function<std::optional<std::vector<cobject::PosedJoint>>(std::int16_t object)> drawnJoints,
               std::function<std::vector<xobj::Effect>(std::int16_t object)> effects,
               std::function<std::optional<std::vector<cobject::NamedWeight>>(std::int16_t object)> drawnMorphs) {
    World& world = simulation.world();
    CodeSource& code = simulation.code();
    const std::span<const std::int16_t> globals(simulation.vm().globals);
    markShownNames(world, globals);
    prepareWantsForSave(WantContext{world, code, simulation.vm(), simulation.installedPacks()});

    TypeOwners owners;
    lot_save_detail::takeTypeOwners(image, code, owners);
    owners.startedObjectIds = simulation.createdAtStart();
    owners.autonomy = AutonomyTunings::from(code.tunings());
    owners.madeZoraIds = madeZoraIds;
    owners.drawnPlace = std::move(drawnPlace);
    owners.drawnJoints = std::move(drawnJoints);
    owners.drawnMorphs = std::move(drawnMorphs);
    owners.effects = std::move(effects);
    // The simulation is captured by reference, so the owners must not be used after it is gone.
    owners.groundHeight = [&simulation](int level, float x, float y) {
        return lot_save_detail::groundHeight(simulation, level, x, y);
    };
    owners.modelName = [&code](const SimObject& object) { return lot_save_detail::modelNameOf(object, code); };
    addNewTypes(image, world, code, owners);
    // The seed is read here rather than at the start, so whatever the preparation did to the
    // generator is in it.
    return fillLotPackage(image, world, globals, simulation.vm().random.state, owners, view);
}

} // namespace wrn::sim
