#pragma once

#include "content/catalog/broadcasts.h"
#include "sim/core/tv_links.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::test {

// The game's stations as the game hands them to the TV links: found in the broadcast definitions by name, with
// their "dontrestart" setting as the station's value. Remembers every name it was asked for.
struct FakeTvStations {
    struct Known {
        std::string name;
        bool dontRestart = false;
    };

    explicit FakeTvStations(const std::vector<Known>& known) {
        std::vector<content::BroadcastEntry> entries;
        for (const Known& station : known) {
            content::BroadcastEntry entry;
            entry.name = station.name;
            entry.dontRestart = station.dontRestart;
            entries.push_back(entry);
        }
        broadcasts = std::make_shared<content::Broadcasts>(content::Broadcasts::make(entries, {}));
    }

    std::function<std::optional<sim::TvLinks::Station>(std::string_view)> lookup() {
        return [this](std::string_view name) -> std::optional<sim::TvLinks::Station> {
            asked.emplace_back(name);
            const content::Station* station = broadcasts->find(name);
            if (!station) return std::nullopt;
            return static_cast<sim::TvLinks::Station>(station->dontRestart ? 1 : 0);
        };
    }

    std::shared_ptr<content::Broadcasts> broadcasts;
    std::vector<std::string> asked;
};

} // namespace wrn::test
