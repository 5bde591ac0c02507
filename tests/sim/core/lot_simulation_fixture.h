/*
 * Starts a lot simulation on the mini install for tests that set few or none of the start options.
 * A test names just the fields it needs, as in startLot(mini, {.seed = 1234}).
 */
#pragma once

#include "content/downloads/downloads.h"
#include "sim/core/lot_simulation.h"
#include "support/mini_install.h"

#include <functional>
#include <memory>
#include <optional>

namespace wrn::test {

// Fields left out stay empty and are handed on empty. The optionals keep "not given" apart from
// real values such as seed 0 or neighborhood -1.
struct LotStart {
    std::function<void(const sim::StepInfo&)> step{};
    std::optional<unsigned> seed{};
    std::optional<short> previousNeighborhood{};
    std::function<void(sim::LotSimulation&)> beforeStart{};
};

// The simulation of the mini install's lot, with the install's downloads found first.
inline std::unique_ptr<sim::LotSimulation> startLot(const MiniInstall& mini, const LotStart& start = {}) {
    content::loadDownloads(mini.save(), {});
    return std::make_unique<sim::LotSimulation>(mini.install(), mini.lotPackage(), start.step, start.seed,
                                                start.previousNeighborhood, start.beforeStart);
}

} // namespace wrn::test
