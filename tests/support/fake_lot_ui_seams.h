/*
 * Answers the lot UI's questions from maps the test fills, searched at each call, so entries may
 * change after the seams are handed out. Cancelling an interaction and setting the live tab write
 * the same state that the queue and tab questions read, so the next answer shows the change. The
 * seams hold this struct's address: it must stay in place and outlive them.
 */
#pragma once

#include "app/lot_ui/lot_ui_seams.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

// What the lot UI asks of the parts that come later, answered from tables the test fills, with the calls counted.
struct FakeLotUiSeams {
    using Seams = app::LotUiSeams;

    std::map<std::int16_t, std::vector<Seams::QueuedAction>> queues;
    // Zora and interaction id of each cancel that found its row; failed ones aren't listed.
    std::vector<std::pair<std::int16_t, std::uint32_t>> cancelled;
    std::map<std::int16_t, std::int32_t> moods;
    std::map<std::int16_t, Seams::ZoraName> names;
    int nameCalls = 0;
    std::map<std::int16_t, std::int16_t> neighborIds;
    std::map<std::int16_t, Seams::PortraitFile> portraitFiles;
    std::map<std::int16_t, tga::Pixels> npcPortraits;
    // Keyed by guid, whereas sales and eyedropped are keyed by object id.
    std::map<std::uint32_t, std::string> objectNames;
    std::map<std::uint32_t, Seams::Sale> sales;
    int saleCalls = 0;
    std::map<std::uint32_t, std::uint32_t> eyedropped;
    std::int32_t liveTab = 0;

    Seams seams() {
        Seams made;
        // Returns a copy, so a list already handed out doesn't change with a later cancel. A Zora
        // without an entry gets an empty queue, which is also added to the map.
        made.queue = [this](app::LotLife&, std::int16_t zora) { return queues[zora]; };
        made.cancelInteraction = [this](app::LotLife&, std::int16_t zora, std::uint32_t id) {
            std::vector<Seams::QueuedAction>& rows = queues[zora];
            // Only the first row with the id goes: cancelling 9 in a queue of 4, 9, 9 leaves 4, 9.
            // An id not in the queue gives false and records nothing.
            const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == id; });
            if (found == rows.end()) return false;
            rows.erase(found);
            cancelled.emplace_back(zora, id);
            return true;
        };
        made.mood = [this](app::LotLife&, std::int16_t zora) { return moods[zora]; };
        made.zoraName = [this](app::LotLife&, std::int16_t zora) {
            ++nameCalls;
            return names[zora];
        };
        made.neighborId = [this](app::LotLife&, std::int16_t zora) {
            const auto found = neighborIds.find(zora);
            // Zero stands for no entry, so a stored 0 looks the same to the caller.
            return found == neighborIds.end() ? std::int16_t{0} : found->second;
        };
        made.neighborPortrait = [this](app::LotLife&, std::int16_t id) -> std::optional<Seams::PortraitFile> {
            const auto found = portraitFiles.find(id);
            if (found == portraitFiles.end()) return std::nullopt;
            return found->second;
        };
        made.npcPortrait = [this](app::LotLife&, std::int16_t id) -> std::optional<tga::Pixels> {
            const auto found = npcPortraits.find(id);
            if (found == npcPortraits.end()) return std::nullopt;
            return found->second;
        };
        made.objectName = [this](app::LotLife&, std::uint32_t guid) { return objectNames[guid]; };
        made.handSale = [this](app::LotLife&, std::uint32_t object) -> std::optional<Seams::Sale> {
            // Counted before the search, so asking about an object without a sale counts too.
            ++saleCalls;
            const auto found = sales.find(object);
            if (found == sales.end()) return std::nullopt;
            return found->second;
        };
        made.eyedropGuid = [this](app::LotLife&, std::uint32_t object) -> std::optional<std::uint32_t> {
            const auto found = eyedropped.find(object);
            if (found == eyedropped.end()) return std::nullopt;
            return found->second;
        };
        made.liveTab = [this] { return liveTab; };
        made.setLiveTab = [this](std::int32_t tab) { liveTab = tab; };
        return made;
    }
};

} // namespace wrn::test
