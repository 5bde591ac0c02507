/*
 * Answers which portrait belongs to a neighbor, for several sets that each keep their own copies.
 * targetPicture first asks the set; only an undecided neighbor goes through the chain of sources,
 * ending with a request to draw the person from the lot. Such requests gather in wantedPortraits,
 * and setDrawnPortrait brings the results to neighborPortraits, where the chain finds them for
 * each set.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/ui_pictures.h"

#include <algorithm>

namespace app {

namespace {

// Whether a person of the lot stands for the neighbor: its portrait can then be drawn from the lot.
bool onTheLot(LotLife& lotLife, std::int16_t neighbor) {
    if (!lotLife.simulation) return false;
    const wrn::sim::World& world = lotLife.simulation->world();
    const wrn::sim::SimObject* person = world.nextAfter(0, [&](const wrn::sim::SimObject& object) {
        return wrn::sim::isPerson(object) && world.neighborIdOf(object) == neighbor;
    });
    return person != nullptr;
}

} // namespace

std::shared_ptr<const wrn::tga::Pixels> LotUi::targetPicture(PortraitSet& set, LotLife& lotLife,
                                                             std::int16_t neighbor) {
    // An entry counts even if it is empty, so a neighbor known to have no portrait isn't looked up
    // again. A running job also stops the chain and can't be started twice.
    if (set.pictures.pictures.contains(neighbor) || set.pictures.jobs.contains(neighbor)) return set.share(neighbor);
    return answerFromSources(set, lotLife, neighbor);
}

std::shared_ptr<const wrn::tga::Pixels> LotUi::answerFromSources(PortraitSet& set, LotLife& lotLife, std::int16_t id) {
    for (const auto& [zora, portrait] : householdPortraits) {
        // The household's portraits are keyed by the person on the lot, so each is translated to
        // its neighbor id before comparing.
        if (seams.neighborId(lotLife, zora) != id) continue;
        set.pictures.make(id, portrait);
        return set.share(id);
    }
    if (const std::optional<LotUiSeams::PortraitFile> file = seams.neighborPortrait(lotLife, id)) {
        // Refused while four loads run; the chain is asked again next time.
        set.pictures.load(id, file->path, file->instance);
        return nullptr;
    }
    if (const std::optional<wrn::tga::Pixels> npc = seams.npcPortrait(lotLife, id)) {
        set.pictures.make(id, *npc);
        return set.share(id);
    }
    if (const auto drawn = neighborPortraits.find(id); drawn != neighborPortraits.end()) {
        if (drawn->second) {
            set.pictures.make(id, *drawn->second);
        } else {
            // A failed drawing becomes an empty entry in this set, which ends the search here as
            // well.
            set.pictures.pictures[id] = std::nullopt;
        }
        return set.share(id);
    }
    if (onTheLot(lotLife, id)) {
        // The id is listed once, however many sets ask. Nothing is entered in the set, so the
        // chain runs again until the drawing arrives.
        if (std::find(wantedPortraits.begin(), wantedPortraits.end(), id) == wantedPortraits.end())
            wantedPortraits.push_back(id);
        return nullptr;
    }
    set.pictures.pictures[id] = std::nullopt;
    return nullptr;
}

void LotUi::setDrawnPortrait(std::int16_t neighbor, std::optional<wrn::tga::Pixels> picture) {
    std::erase(wantedPortraits, neighbor);
    // A picture too large on either side is treated as a failed drawing. The empty result is still
    // stored, or the neighbor would be requested again and again.
    if (picture &&
        (picture->width > wrn::content::kMaxPortraitSide || picture->height > wrn::content::kMaxPortraitSide))
        picture.reset();
    neighborPortraits[neighbor] = std::move(picture);
}

void LotUi::clearPortraitSets() {
    // The sets hold copies made from neighborPortraits, so both are emptied together; otherwise a
    // set could go on showing an old portrait.
    for (PortraitSet* set :
         {&balloonPortraits, &notificationPortraits, &notificationSmallPortraits, &wantPortraits,
          &relationshipPortraits, &memoryPortraits, &wantSmallPortraits, &queuePortraits, &phoneBookPortraits})
        set->clear();
    neighborPortraits.clear();
    wantedPortraits.clear();
}

} // namespace app
