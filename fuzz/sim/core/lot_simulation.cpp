#include "sim/core/lot_simulation.h"

#include "content/downloads/downloads.h"
#include "support/mini_install.h"
#include "support/temp_folder.h"

#include "fuzz_target.h"

#include <memory>
#include <span>
#include <stdexcept>

// A lot package started as the mini install's lot: its objects rebuilt over the install's code, shaped, seeded and
// started, with the neighborhood's household and character files. What survives the start is live, the household
// holds live persons of the lot, and whatever the start made is live.
namespace {

wrn::test::MiniInstall& install() {
    static wrn::test::MiniInstall shared;
    static const bool downloadsFound = [] {
        wrn::content::loadDownloads(shared.save(), {});
        return true;
    }();
    (void)downloadsFound;
    return shared;
}

void check(const wrn::sim::LotSimulation& sim) {
    const wrn::sim::World& world = sim.world();
    for (std::int16_t id : sim.household()) {
        const wrn::sim::SimObject* zora = world.find(id);
        wrn::fuzz::require(zora != nullptr && wrn::sim::isPerson(*zora), "a household member that isn't a live person");
    }
    for (std::int16_t id : sim.createdAtStart())
        wrn::fuzz::require(world.find(id) != nullptr, "an object made at the start that isn't live");
    wrn::fuzz::require(world.removedCount == 0, "removed objects left after the start");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::test::MiniInstall& mini = install();
    wrn::test::writeFile(mini.lotPackage(), std::span(data, size));
    try {
        wrn::sim::LotSimulation sim(mini.install(), mini.lotPackage(), nullptr, 7u, std::nullopt);
        check(sim);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
