#include "app/live_lot/lot_life.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

// Objects hanging on held animated objects count as held this many passes deep.
constexpr int kHeldPasses = 8;

bool holdsAny(const wrn::scene::Actor& actor, const std::vector<std::uint64_t>& sorted) {
    return std::any_of(actor.skinned.begin(), actor.skinned.end(), [&](const wrn::scene::Actor::Skinned& part) {
        return std::binary_search(sorted.begin(), sorted.end(), part.instance);
    });
}

// Adds what the actor holds that isn't collected yet; true when something was added.
bool collectHeld(const wrn::scene::Actor& actor, std::vector<std::uint64_t>& collected) {
    bool added = false;
    for (const wrn::scene::Actor::Held& held : actor.held) {
        if (std::find(collected.begin(), collected.end(), held.instance) != collected.end()) continue;
        collected.push_back(held.instance);
        added = true;
    }
    return added;
}

} // namespace

void heldInstances(const wrn::scene::Scene& scene, std::set<std::uint64_t>& held) {
    // Kept per thread so that a frame allocates nothing once warm.
    thread_local std::vector<std::uint64_t> collected;
    thread_local std::vector<std::uint64_t> sorted;
    collected.clear();
    for (const wrn::scene::Actor& zora : scene.actors)
        for (const wrn::scene::Actor::Held& part : zora.held)
            collected.push_back(part.instance);
    for (int pass = 0; pass < kHeldPasses; ++pass) {
        sorted.assign(collected.begin(), collected.end());
        std::sort(sorted.begin(), sorted.end());
        bool added = false;
        for (const wrn::scene::Actor& object : scene.objectActors)
            if (holdsAny(object, sorted)) added = collectHeld(object, collected) || added;
        if (!added) break;
    }
    sortAndUnique(collected);
    if (!std::equal(collected.begin(), collected.end(), held.begin(), held.end()))
        held = std::set<std::uint64_t>(collected.begin(), collected.end());
}

void sortAndUnique(std::vector<std::uint64_t>& indexes) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
}

std::span<const LotLife::FrameStep> LotLife::frameSteps() {
    static constexpr std::array<FrameStep, 25> kSteps{{
        {"clear changes", &LotLife::clearChanges},
        {"ticks", &LotLife::runTicks},
        {"tell ahead", &LotLife::tellAhead},
        {"build new ages", &LotLife::buildNewAgesStep},
        {"dress from source", &LotLife::dressFromSourceStep},
        {"wear changed outfits", &LotLife::wearChangedOutfitsStep},
        {"place objects", &LotLife::placeObjectsStep},
        {"pose zora", &LotLife::poseAllZora},
        {"add created objects", &LotLife::addCreatedStep},
        {"place objects again", &LotLife::placeObjectsStep},
        {"stretch posts", &LotLife::stretchPostsStep},
        {"hide models", &LotLife::hideModelsStep},
        {"held instances", &LotLife::holdInstances},
        {"follow clips", &LotLife::followClipsStep},
        {"animate objects", &LotLife::animateObjectsStep},
        {"hang in animated", &LotLife::hangInAnimatedStep},
        {"shade held", &LotLife::shadeHeldStep},
        {"shape colours", &LotLife::shapeColorsStep},
        {"hand marker", &LotLife::handMarkerStep},
        {"tool markers", &LotLife::toolMarkersStep},
        {"tool box", &LotLife::toolBoxStep},
        {"lit tiles", &LotLife::toolTilesStep},
        {"sort changes", &LotLife::settleChanges},
        {"object materials", &LotLife::refreshMaterials},
        {"look heads", &LotLife::lookHeadsStep},
    }};
    return kSteps;
}

void LotLife::update(double ms, wrn::scene::Scene& scene) {
    for (const FrameStep& step : frameSteps())
        (this->*step.run)(ms, scene);
}

void LotLife::clearChanges(double, wrn::scene::Scene&) {
    movedInstances.clear();
    changedInstances.clear();
    changedMeshes.clear();
    relitInstances.clear();
    recolouredInstances.clear();
}

void LotLife::holdInstances(double, wrn::scene::Scene& scene) { heldInstances(scene, held); }
// Once before posing and again after, so that what was created this frame stands in place in it.
void LotLife::placeObjectsStep(double, wrn::scene::Scene& scene) { placeObjects(scene); }
void LotLife::hideModelsStep(double, wrn::scene::Scene& scene) { hideModels(scene); }
void LotLife::stretchPostsStep(double, wrn::scene::Scene& scene) { stretchPosts(scene); }
void LotLife::shadeHeldStep(double, wrn::scene::Scene& scene) { shadeHeld(scene); }
void LotLife::shapeColorsStep(double, wrn::scene::Scene& scene) { shapeColors(scene); }
// The tool visuals go over the objects as this frame placed them.
void LotLife::handMarkerStep(double, wrn::scene::Scene& scene) { placeHandMarker(scene); }
void LotLife::toolMarkersStep(double, wrn::scene::Scene& scene) { placeToolMarkers(scene); }
void LotLife::toolBoxStep(double, wrn::scene::Scene& scene) { placeToolBox(scene); }
void LotLife::toolTilesStep(double, wrn::scene::Scene& scene) { placeToolTiles(scene); }

// Many steps append to these two lists; the renderer gets each instance once.
void LotLife::settleChanges(double, wrn::scene::Scene&) {
    sortAndUnique(changedInstances);
    sortAndUnique(relitInstances);
}

// After the objects are placed, so what was created this frame is seen with its materials.
void LotLife::refreshMaterials(double, wrn::scene::Scene& scene) { materials.update(simulation->world(), scene); }

} // namespace app
