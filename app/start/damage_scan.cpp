/*
 * Searches the install for damaged packages on a thread of its own and turns the result into one
 * text for the player. The thread and the DamageScan share a State: scanForDamage fills it, and
 * message() empties it once "done" is set. DamageScanRun owns the thread, while its message source
 * holds its own share of the scan and so may outlive the run.
 */
#include "app/start/damage_scan.h"

#include "diag/log.h"
#include "paths/game_folders.h"
#include "paths/path_text.h"

#include <exception>
#include <utility>

namespace app {

DamageScan::DamageScan(std::filesystem::path install, std::shared_ptr<State> state)
    : install(std::move(install)), state(std::move(state)) {}

std::string DamageScan::message() {
    std::uint32_t count = 0;
    std::vector<std::filesystem::path> examples;
    {
        // Held only while the result is moved out; the text is built and logged after the lock is
        // released.
        const std::lock_guard lock(state->mutex);
        if (!state->done || taken) return {};
        count = state->count;
        examples = std::move(state->examples);
        state->examples.clear();
    }
    // Set for a clean result too, so later calls return at the test above. It needs no lock, as
    // the scan thread doesn't touch it.
    taken = true;
    if (count == 0) return {};
    std::string list;
    // The count can be larger than this list: 12 damaged packages with 3 examples give "12 of" and
    // three lines.
    for (const std::filesystem::path& example : examples)
        list += "\n" + wrn::paths::utf8Text(example.lexically_relative(install));
    const std::string counted = std::to_string(count);
    wrn::diag::write(wrn::diag::Level::warning,
                     counted + " of the install's packages are damaged or incomplete:" + list);
    return counted + " of the game's files are damaged or incomplete, for example:\n" + list +
           "\n\nRepair or reinstall the game, then start Wrenhold again. Wrenhold goes on now, but some of the game "
           "may be missing.";
}

void scanForDamage(const std::filesystem::path& install, DamageScan::State& state) {
    wrn::paths::DamagedPackages found;
    try {
        // The walk runs without the lock, so message() doesn't have to wait for it.
        found = wrn::paths::findDamagedPackages(install);
    } catch (const std::exception&) {
        return; // "done" stays false, so the player is never told
    }
    const std::lock_guard lock(state.mutex);
    state.count = found.count;
    state.examples = std::move(found.examples);
    state.done = true;
}

DamageScanRun::DamageScanRun(const std::filesystem::path& install) {
    auto state = std::make_shared<DamageScan::State>();
    scan = std::make_shared<DamageScan>(install, state);
    // The thread starts last and takes its own copy of the path and its own share of the state, so
    // it doesn't depend on the constructor's locals.
    thread = std::thread([install, state] { scanForDamage(install, *state); });
}

// Waits until the scan has ended, however long that takes; destroying a thread that is still
// joinable would end the program.
DamageScanRun::~DamageScanRun() { thread.join(); }

std::function<std::string()> DamageScanRun::messageSource() const {
    return [scan = scan] { return scan->message(); };
}

} // namespace app
