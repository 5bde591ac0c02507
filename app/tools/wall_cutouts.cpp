/*
 * Keeps the holes that objects cut in the shown lot's walls in step with where those objects are
 * drawn. recutWalls first clears the holes of objects no longer drawn where they cut, then works
 * out each remaining object's cuts and clears outdated ones, and then writes back the holes that
 * are missing. Last it gathers the doorways from the simulation's objects. WallDrawing remembers
 * cuts and doorways between calls, and the walls are replaced and redrawn only when something
 * differs.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/tools/buy_hand.h"
#include "app/tools/wall_drawing.h"
#include "scene/lot/lot_walls.h"
#include "scene/model/transform.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace app {
namespace {

using Masks = std::vector<wrn::scene::WallMask>;

constexpr std::int32_t kOffTiles = -65536;
// Positions hold 65536 to the tile: 98304 is 1.5 tiles, and kOffTiles is -1.
constexpr float kFixedOne = 65536.0f;
constexpr std::size_t kFacingCell = 1;
constexpr std::size_t kWallSidesCell = 13;
constexpr std::size_t kLeadCell = 19;
constexpr std::size_t kKindWord = 9;

// Empties each side of the named walls whose cut-out is one of the model's masks.
void takeOff(wrn::scene::LotWalls& walls, const std::vector<int>& cut, const Masks& masks) {
    for (const int record : cut) {
        // Record numbers start at firstWallRecord: with 10 there, record 12 is wall 2. Lower
        // numbers are dropped before the cast, which would wrap a negative difference to a huge
        // index.
        if (record < walls.firstWallRecord) continue;
        const auto wall = static_cast<std::size_t>(record - walls.firstWallRecord);
        if (wall >= walls.walls.size()) continue;
        for (std::string& side : walls.walls[wall].masks)
            if (std::any_of(masks.begin(), masks.end(),
                            [&](const wrn::scene::WallMask& mask) { return !side.empty() && mask.material == side; }))
                side.clear();
    }
}

bool sameSides(const wrn::scene::LotWalls& walls, const std::vector<wrn::scene::WallCut>& cuts) {
    // True for an empty list, so for an object that cuts nothing the comparison of wall records
    // alone decides. The wall indexes must come from walls of the same count, as the copy in
    // recutWalls has.
    return std::all_of(cuts.begin(), cuts.end(), [&](const wrn::scene::WallCut& cut) {
        return walls.walls[cut.wall].masks[cut.firstSide ? 0 : 1] == cut.material;
    });
}

bool sameDoorways(const std::vector<wrn::scene::Doorway>& a, const std::vector<wrn::scene::Doorway>& b) {
    // Compares lengths as well, and in order, so the same doorways listed in another order count
    // as a change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const wrn::scene::Doorway& p, const wrn::scene::Doorway& q) {
                          return p.x == q.x && p.y == q.y && p.level == q.level && p.object == q.object;
                      });
}

} // namespace

void Game::recutWalls() {
    if (!lotPlayed || !lotLife || !lotRecord || !lotScene.lotWalls) return;
    WallDrawing& state = wallDrawingState();
    if (!state.builder) return;
    if (!state.masks) state.masks = wrn::scene::wallMasks(state.builder->assets.materialNames);
    const std::map<std::string, Masks>& masks = *state.masks;
    const wrn::sim::World& world = lotLife->simulation->world();
    const std::uint32_t carried = buyHand ? buyHand->held : 0;
    const auto isCarried = [&](std::uint32_t id) {
        // An object led by the held one is carried with it. The test for 0 keeps an empty hand
        // from matching a handLead of 0.
        return carried != 0 && (id == carried || lotLife->handLead(id) == carried);
    };

    // The shown walls are copied at the first change only: a quiet frame, the common one, copies nothing.
    const wrn::scene::LotWalls& shown = *lotScene.lotWalls;
    std::shared_ptr<wrn::scene::LotWalls> copy;
    const auto edited = [&]() -> wrn::scene::LotWalls& {
        if (!copy) copy = std::make_shared<wrn::scene::LotWalls>(shown);
        return *copy;
    };
    // Reads go through here, so that each step sees what earlier steps have already changed in the
    // copy.
    const auto current = [&]() -> const wrn::scene::LotWalls& { return copy ? *copy : shown; };
    const int first = shown.firstWallRecord;
    bool changed = false;

    // Objects no longer drawn where their cuts were made take their holes with them.
    for (auto entry = state.cuts.begin(); entry != state.cuts.end();) {
        const auto drawn = std::find_if(
            lotScene.placedObjects.begin(), lotScene.placedObjects.end(), [&](const wrn::scene::PlacedObject& placed) {
                return placed.objectId == entry->first && placed.instance >= 0 &&
                       static_cast<std::size_t>(placed.instance) == entry->second.instance &&
                       wrn::scene::lower(placed.model) == entry->second.maskKey;
            });
        const auto known = masks.find(entry->second.maskKey);
        // An entry whose model has no masks is kept, since takeOff could not tell which sides were
        // its own.
        if (drawn == lotScene.placedObjects.end() && known != masks.end()) {
            takeOff(edited(), entry->second.walls, known->second);
            entry = state.cuts.erase(entry);
            changed = true;
        } else {
            ++entry;
        }
    }

    std::vector<std::vector<wrn::scene::WallCut>> standingCuts;
    for (const wrn::scene::PlacedObject& placed : lotScene.placedObjects) {
        const std::string key = wrn::scene::lower(placed.model);
        const auto known = masks.find(key);
        if (known == masks.end() || placed.instance < 0 ||
            static_cast<std::size_t>(placed.instance) >= lotScene.instances.size())
            continue;
        const auto index = static_cast<std::size_t>(placed.instance);
        // The first object drawn by the instance speaks for it.
        const wrn::scene::PlacedObject& lead =
            *std::find_if(lotScene.placedObjects.begin(), lotScene.placedObjects.end(),
                          [&](const wrn::scene::PlacedObject& other) { return other.instance == placed.instance; });
        // Placed objects whose lead the world does not know keep the cuts they have. Removed ones
        // are let through, so that their holes can be taken off below.
        if (lead.objectId > static_cast<std::uint32_t>(wrn::sim::World::kHighestId) ||
            !world.findIncludingRemoved(static_cast<int>(lead.objectId)))
            continue;
        wrn::scene::Instance& instance = lotScene.instances[index];
        std::vector<wrn::scene::WallCut> cuts;
        std::vector<int> cutList;
        // The cuts stay empty for a carried or vanished object, so the comparison below finds the
        // instance's old records outdated and clears them.
        if (isCarried(placed.objectId) || !world.find(static_cast<std::int16_t>(placed.objectId))) {
            state.cuts.erase(placed.objectId);
        } else {
            // Uses the instance's present transform, so an object that has moved is cut at its new
            // place.
            const wrn::scene::Transform place = placed.transform.rigidInverse() * instance.transform;
            cuts = wrn::scene::wallCuts(current().walls, known->second, place, instance.level);
            for (const wrn::scene::WallCut& cut : cuts)
                cutList.push_back(first + static_cast<int>(cut.wall));
            if (cuts.empty())
                state.cuts.erase(placed.objectId);
            else
                state.cuts[placed.objectId] = {index, key, cutList};
        }
        // The list alone is not enough: an object of the same model handled earlier in this loop
        // may have cleared a side that this one still cuts.
        const bool same = cutList == instance.wallRecords && sameSides(current(), cuts);
        // Moved away here, so the comparison above has to come first.
        if (!cuts.empty()) standingCuts.push_back(std::move(cuts));
        if (same) continue;
        // The old records say which walls to clear, so this must run before they are overwritten.
        takeOff(edited(), instance.wallRecords, known->second);
        instance.wallRecords = std::move(cutList);
        changed = true;
    }
    // Objects of one model may cut the same wall in turn: taking the holes of one off clears the texts another
    // wrote, so the holes of every standing object are written once all the old ones are off.
    for (const std::vector<wrn::scene::WallCut>& cuts : standingCuts) {
        if (sameSides(current(), cuts)) continue;
        wrn::scene::LotWalls& walls = edited();
        for (const wrn::scene::WallCut& cut : cuts)
            walls.walls[cut.wall].masks[cut.firstSide ? 0 : 1] = cut.material;
        changed = true;
    }

    // The openings of the doors, windows and gates that stand on the lot.
    std::vector<wrn::scene::Doorway> doorways;
    for (const auto& [id, object] : world.objects) {
        if (!object || object->removed || object->x == kOffTiles || object->y == kOffTiles) continue;
        const auto own = static_cast<std::uint32_t>(id);
        if (isCarried(own)) continue;
        const std::vector<std::uint16_t>& words = object->definition.words;
        // A definition too short to hold the word counts as kind 0.
        const int kind = words.size() > kKindWord ? words[kKindWord] : 0;
        // Parts of a larger object report their lead's id, so their openings belong to one object;
        // a lead below 1 means the object's own id.
        const std::int16_t lead = object->objectData[kLeadCell];
        const std::vector<wrn::scene::Doorway> made = wrn::scene::doorwaysOf(
            *lotRecord, kind, object->objectData[kWallSidesCell], static_cast<float>(object->x) / kFixedOne,
            static_cast<float>(object->y) / kFixedOne, object->level, object->objectData[kFacingCell],
            lead >= 1 ? static_cast<std::uint32_t>(lead) : own);
        doorways.insert(doorways.end(), made.begin(), made.end());
    }
    // Without doorwaysMade, a lot with no doorways would match the empty starting list and its
    // result would not be marked as made.
    if (!state.doorwaysMade || !sameDoorways(doorways, state.doorways)) {
        state.doorways = std::move(doorways);
        state.doorwaysMade = true;
        changed = true;
    }
    if (!changed) return;
    // If only records or doorways changed there is no copy yet, and one is made now. Either way
    // the scene gets a new walls object, and a holder of the old pointer sees no change. The
    // redraw comes after this and after the doorways are stored.
    lotScene.lotWalls = copy ? std::move(copy) : std::make_shared<wrn::scene::LotWalls>(shown);
    redrawLotWalls();
}

} // namespace app
