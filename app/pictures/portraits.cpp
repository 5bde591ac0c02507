/*
 * Draws the portraits of the household and of waiting neighbors, and reports where a drawn Zora
 * stands and how its joints are turned. The drawing methods reach the lot and its screens through
 * portraitServices, so setUpPortraitServices has to run before them. They meet in
 * drawZoraPortrait, which adds a temporary figure to the shared lot scene, draws it and removes
 * it, but leaves the renderer's shown flags changed. Its callers therefore finish with
 * showLotInstances.
 */
#include "app/pictures/portraits.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/pictures/pictures.h"
#include "diag/log.h"
#include "sim/core/sim_object.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace app {
namespace {

// These are positions in a Zora's person data, read through personField, so data too short to have
// one counts as 0.
constexpr std::size_t kLifeStage = 58;
constexpr std::size_t kFlagsA = 84;  // bit 11
constexpr std::size_t kOrder = 91;   // the second sort key
constexpr std::size_t kFlagsB = 158; // bit 3
constexpr std::size_t kSpecies = 186;

std::uint16_t unsignedField(std::span<const std::int16_t> personData, std::size_t field) {
    return static_cast<std::uint16_t>(personField(personData, field));
}

// Keeps the low 32 bits, so seeds that differ only above them give the same poses: 0x100000005
// seeds like 5.
std::uint32_t seed32(std::uint64_t seed) { return static_cast<std::uint32_t>(seed); }

// Each joint's transform relative to its parent; unnamed joints are left out. The rig's parents always come
// before their children, so a parent index is always a transform already in the list.
std::optional<std::vector<wrn::cobject::PosedJoint>> localJoints(const wrn::scene::Rig& rig,
                                                                 const std::vector<wrn::scene::Transform>& posed) {
    // Nodes and transforms are matched by position, so differing counts can't be paired.
    if (rig.nodes.size() != posed.size()) return std::nullopt;
    std::vector<wrn::cobject::PosedJoint> joints;
    for (std::size_t i = 0; i < rig.nodes.size(); ++i) {
        const wrn::scene::Rig::Node& node = rig.nodes[i];
        // An unnamed node is left out of the result, yet its children still use its transform, as
        // parents are looked up in the full posed list.
        if (node.name.empty()) continue;
        // A root keeps its transform. Otherwise the parent's part is taken off: with no turning, a
        // parent at x = 2 and a child at x = 5 give 3.
        const wrn::scene::Transform local =
            node.parent < 0 ? posed[i] : posed[static_cast<std::size_t>(node.parent)].rigidInverse() * posed[i];
        // Elements 3, 7 and 11 hold the offset along x, y and z.
        joints.push_back({node.name, {local.m[3], local.m[7], local.m[11]}, local.rotation()});
    }
    return joints;
}

} // namespace

std::int16_t personField(std::span<const std::int16_t> personData, std::size_t field) {
    return field < personData.size() ? personData[field] : std::int16_t{0};
}

std::vector<Skewer::Member> sortedHousehold(std::vector<HouseholdZora> household) {
    // The order is worked out over indexes, so the portraits stay where they are until they are moved out once.
    std::vector<std::size_t> order(household.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The larger life stage comes first, then the smaller order field, then the smaller neighbor
    // id. Stage and order (3, 0), (5, 2), (5, 1) come out as (5, 1), (5, 2), (3, 0). Members equal
    // in all three keep the order they came in.
    std::stable_sort(order.begin(), order.end(), [&household](std::size_t left, std::size_t right) {
        const HouseholdZora& a = household[left];
        const HouseholdZora& b = household[right];
        const std::int16_t stageA = personField(a.personData, kLifeStage);
        const std::int16_t stageB = personField(b.personData, kLifeStage);
        if (stageA != stageB) return stageA > stageB;
        const std::int16_t orderA = personField(a.personData, kOrder);
        const std::int16_t orderB = personField(b.personData, kOrder);
        if (orderA != orderB) return orderA < orderB;
        return a.neighborId < b.neighborId;
    });
    std::vector<Skewer::Member> members;
    members.reserve(household.size());
    for (const std::size_t index : order) {
        // Each index occurs once in the order, so no portrait is moved from twice.
        HouseholdZora& zora = household[index];
        const bool second = unsignedField(zora.personData, kSpecies) != 0;
        // A nonzero species sets both marks; either flag bit alone sets just the first. 0x8 is bit
        // 3 and 0x800 is bit 11.
        const bool first = second || (unsignedField(zora.personData, kFlagsB) & 0x8) != 0 ||
                           (unsignedField(zora.personData, kFlagsA) & 0x800) != 0;
        members.push_back({zora.zora, std::move(zora.portrait), first, second});
    }
    return members;
}

// Gives the exact bit pattern, not a rounded number: 1.0 is 0x3F800000, and 0.0 and -0.0 come out
// different.
std::uint32_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The callbacks hold this Game and look up lotLife when they are called, not now. They can be set
// before a lot is loaded and follow a change of lot, but must not outlive the Game.
void Game::setUpPortraitServices() {
    PortraitServices& s = portraitServices;
    // Captures nothing, so it fits a plain function pointer that the callbacks below can copy.
    wrn::sim::LotSimulation* (*simulationOf)(LotLife*) = [](LotLife* life) {
        return life ? life->simulation.get() : nullptr;
    };
    s.household = [this, simulationOf]() -> std::vector<std::int16_t> {
        const wrn::sim::LotSimulation* simulation = simulationOf(lotLife.get());
        return simulation ? simulation->household() : std::vector<std::int16_t>{};
    };
    s.personData = [this](std::int16_t zora) -> std::vector<std::int16_t> {
        const wrn::sim::SimObject* object = lotLife ? lotLife->lotObject(static_cast<std::uint16_t>(zora)) : nullptr;
        if (!object) return {};
        // An object without person data gives zeros in full length, while an unknown id gives an
        // empty list; personField reads 0 from both.
        if (!object->personData) return std::vector<std::int16_t>(wrn::sim::PersonData{}.size(), 0);
        return {object->personData->begin(), object->personData->end()};
    };
    s.neighborId = [this, simulationOf](std::int16_t zora) -> std::int16_t {
        const wrn::sim::SimObject* object = lotLife ? lotLife->lotObject(static_cast<std::uint16_t>(zora)) : nullptr;
        return object ? simulationOf(lotLife.get())->world().neighborIdOf(*object) : std::int16_t{0};
    };
    s.personObjects = [this, simulationOf] {
        std::vector<std::int16_t> persons;
        if (wrn::sim::LotSimulation* simulation = simulationOf(lotLife.get()))
            for (const std::int16_t id : simulation->world().personIds())
                if (simulation->world().find(id)) persons.push_back(id);
        return persons;
    };
    s.storedPortrait = [this](std::int16_t zora) {
        return lotLife ? lotLife->portrait(zora) : std::optional<wrn::tga::Pixels>{};
    };
    // A new outfit or look waits until the live lot's next pass puts it into the scene.
    s.lookPending = [this](std::int16_t zora) {
        const wrn::sim::SimObject* object = lotLife ? lotLife->lotObject(static_cast<std::uint16_t>(zora)) : nullptr;
        return object && object->outfitPending;
    };
    s.addEverydayZora = [this](wrn::scene::Scene& scene, std::int16_t zora) -> std::optional<wrn::scene::Actor> {
        if (!lotLife) return std::nullopt;
        return lotLife->addEverydayZora(scene, zora);
    };
    s.removePictureZora = [this](wrn::scene::Scene& scene, const wrn::scene::Actor& actor) {
        if (lotLife) lotLife->removePictureZora(scene, actor);
    };
    s.drawActor = [this](wrn::scene::Scene& scene, const wrn::scene::Actor& actor, std::mt19937& generator) {
        // Spelled out as an empty optional because both returns of the lambda must have the same
        // type.
        if (!lotLife) return std::optional<wrn::tga::Pixels>{};
        return drawPortrait(scene, renderer, lotLife->animations, actor, generator);
    };
    s.drawFigure = [this](wrn::scene::Scene& scene, std::int16_t zora, std::mt19937& generator) {
        if (!lotLife) return std::optional<wrn::tga::Pixels>{};
        // The id picks the overload that searches the scene's actors, while drawActor passes the
        // actor itself.
        return drawPortrait(scene, renderer, lotLife->animations, zora, generator);
    };
    s.showHousehold = [this](std::vector<Skewer::Member> members) { lotUi->showHousehold(std::move(members)); };
    s.setPortrait = [this](std::int16_t zora, const wrn::tga::Pixels& picture) { lotUi->setPortrait(zora, picture); };
    s.setDrawnPortrait = [this](std::int16_t neighbor, std::optional<wrn::tga::Pixels> picture) {
        lotUi->setDrawnPortrait(neighbor, std::move(picture));
    };
    s.waitingPortraits = [this] { return lotUi->wantedPortraits; };
    s.lotShown = [this] { return std::optional<std::vector<std::uint8_t>>(shownInstances); };
}

void Game::showLotInstances() {
    // With no flags to give back, the renderer is left as it is.
    if (std::optional<std::vector<std::uint8_t>> shown = portraitServices.lotShown()) renderer.show(std::move(*shown));
}

std::optional<wrn::tga::Pixels> Game::drawZoraPortrait(std::int16_t zora, std::mt19937& generator) {
    const std::optional<wrn::scene::Actor> added = portraitServices.addEverydayZora(lotScene, zora);
    // When no temporary figure can be made, the Zora's figure already in the scene is drawn as it
    // stands there.
    if (!added) return portraitServices.drawFigure(lotScene, zora, generator);
    // The picture Zora's instances are new to the renderer, and dropped by it again once freed.
    std::vector<std::uint64_t> instances;
    for (const wrn::scene::ActorSkinned& skinned : added->skinned)
        instances.push_back(skinned.instance);
    for (const wrn::scene::Actor::Held& held : added->held)
        instances.push_back(held.instance);
    // The renderer needs the new figure's materials and meshes before the instances that use them,
    // and all of them before the drawing.
    renderer.addMaterials(lotScene);
    renderer.addMeshes(lotScene);
    for (const std::uint64_t instance : instances)
        renderer.setInstance(lotScene, instance);
    std::optional<wrn::tga::Pixels> picture = portraitServices.drawActor(lotScene, *added, generator);
    portraitServices.removePictureZora(lotScene, *added);
    // Sent after the removal, so that the renderer gets the freed state; the picture is already in
    // memory by then.
    for (const std::uint64_t instance : instances)
        renderer.setInstance(lotScene, instance);
    return picture;
}

void Game::drawHousehold(std::uint64_t seed) {
    householdDrawn = true;
    household = portraitServices.household();
    // One generator runs through the whole household, so a member's pose depends on the seed and
    // on the portraits drawn before it.
    std::mt19937 generator(seed32(seed));
    std::vector<HouseholdZora> members;
    members.reserve(household.size());
    for (const std::int16_t zora : household) {
        HouseholdZora member{zora, drawZoraPortrait(zora, generator), portraitServices.personData(zora),
                             portraitServices.neighborId(zora)};
        // The stored portrait only fills in where drawing gave none.
        if (!member.portrait) member.portrait = portraitServices.storedPortrait(zora);
        members.push_back(std::move(member));
    }
    // Once after the loop is enough, since nothing between the portraits needs the lot's own
    // flags.
    showLotInstances();
    portraitServices.showHousehold(sortedHousehold(std::move(members)));
    wrn::diag::write(wrn::diag::Level::step, "household portraits drawn");
}

void Game::redrawPortrait(std::uint64_t seed) {
    // A look still waiting keeps the request for a later call, as a portrait drawn now would show
    // the old one.
    if (!pendingRedraw || portraitServices.lookPending(*pendingRedraw)) return;
    // Copied out before the reset, which destroys the stored id. From here the request is used up,
    // even if the Zora isn't in the household last drawn.
    const std::int16_t zora = *pendingRedraw;
    pendingRedraw.reset();
    if (std::find(household.begin(), household.end(), zora) == household.end()) return;
    std::mt19937 generator(seed32(seed));
    // When nothing could be drawn, the portrait shown so far stays.
    if (const std::optional<wrn::tga::Pixels> picture = drawZoraPortrait(zora, generator))
        portraitServices.setPortrait(zora, *picture);
    showLotInstances();
}

void Game::drawNeighborPortrait(std::uint64_t seed) {
    // Held as a separate list, so answering a neighbor inside the loop can't disturb the walk over
    // it.
    const std::vector<std::int16_t> waiting = portraitServices.waitingPortraits();
    if (waiting.empty()) return;
    const std::vector<std::int16_t> persons = portraitServices.personObjects();
    for (const std::int16_t neighbor : waiting) {
        const auto person = std::find_if(persons.begin(), persons.end(),
                                         [&](std::int16_t id) { return portraitServices.neighborId(id) == neighbor; });
        // No person on the lot stands for this neighbor, so the answer is none. That costs no
        // drawing, and the loop goes on to the next.
        if (person == persons.end()) {
            portraitServices.setDrawnPortrait(neighbor, std::nullopt);
            continue;
        }
        const bool drawn = std::any_of(lotScene.actors.begin(), lotScene.actors.end(),
                                       [&](const wrn::scene::Actor& actor) { return actor.id == *person; });
        // The person exists but has no figure in the scene yet, so the neighbor is passed over
        // without an answer.
        if (!drawn) continue;
        std::mt19937 generator(seed32(seed));
        portraitServices.setDrawnPortrait(neighbor, drawZoraPortrait(*person, generator));
        showLotInstances();
        // Ends after one drawing, whether or not it gave a picture; the neighbors behind it are
        // left for later calls.
        return;
    }
}

// Gives seven bit patterns, three of the offset and four of the rotation, so that places can be
// compared exactly. Actors are searched first and placed objects only if no actor has the id; the
// first match counts in both.
std::optional<std::array<std::uint32_t, 7>> Game::drawnZoraPlace(std::int16_t zora) const {
    std::optional<wrn::scene::Transform> place;
    for (const wrn::scene::Actor& actor : lotScene.actors)
        if (actor.id == zora) {
            // Takes the actor's root transform off its world transform, leaving the place relative
            // to that root.
            place = actor.root.rigidInverse() * actor.world;
            break;
        }
    if (!place)
        for (const wrn::scene::PlacedObject& object : lotScene.placedObjects) {
            // The id is widened and not the object's narrowed: cut to 16 bits, 65537 would match
            // Zora 1.
            if (static_cast<std::int64_t>(object.objectId) != zora || object.instance < 0 ||
                static_cast<std::size_t>(object.instance) >= lotScene.instances.size())
                continue;
            const auto posed = lotPose.worlds.find(zora);
            // The lot pose's current transform goes before the one stored with the instance, which
            // serves when the object isn't posed.
            const wrn::scene::Transform& at =
                posed != lotPose.worlds.end() ? posed->second
                                              : lotScene.instances[static_cast<std::size_t>(object.instance)].transform;
            place = object.transform.rigidInverse() * at;
            break;
        }
    if (!place) return std::nullopt;
    const std::array<float, 4> turn = place->rotation();
    return std::array<std::uint32_t, 7>{floatBits(place->m[3]), floatBits(place->m[7]), floatBits(place->m[11]),
                                        floatBits(turn[0]),     floatBits(turn[1]),     floatBits(turn[2]),
                                        floatBits(turn[3])};
}

std::optional<std::vector<wrn::cobject::PosedJoint>> Game::drawnZoraJoints(std::int16_t zora) const {
    for (const auto& [index, joints] : lotPose.actorJoints) {
        // The pose refers to actors by their index, which may lie past the scene's present list.
        if (index >= lotScene.actors.size()) continue;
        const wrn::scene::Actor& actor = lotScene.actors[index];
        // A match without a rig doesn't end the search, so the object figures below still get
        // their turn.
        if (actor.id == zora && actor.rig) return localJoints(*actor.rig, joints);
    }
    for (const wrn::scene::Actor& figure : lotScene.objectActors) {
        if (figure.id != zora) continue;
        const auto posed = lotPose.objectJoints.find(zora);
        // Here the first figure with the id decides: without a pose or a rig the answer is none,
        // even if another follows.
        if (posed == lotPose.objectJoints.end() || !figure.rig) return std::nullopt;
        return localJoints(*figure.rig, posed->second);
    }
    return std::nullopt;
}

} // namespace app
