#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app {

// The background scan for damaged packages and the one message it gives the player.
class DamageScan {
public:
    // Written once by the scan thread; read and emptied by the message source, both under the mutex.
    struct State {
        std::mutex mutex;
        std::uint32_t count = 0;
        std::vector<std::filesystem::path> examples;
        bool done = false;
    };

    DamageScan(std::filesystem::path install, std::shared_ptr<State> state);

    // The message source's answer: the damaged-files text at the first call after a scan that found damage, and
    // "" at every other call, also when the scan failed or isn't done yet. Main thread only.
    std::string message();

private:
    std::filesystem::path install;
    std::shared_ptr<State> state;
    bool taken = false;
};

// The scan's body: the install's damaged packages into the state, or nothing when the walk throws.
void scanForDamage(const std::filesystem::path& install, DamageScan::State& state);

// The running scan of a menu run: its thread, joined when the value ends, and the message source for the options.
class DamageScanRun {
public:
    explicit DamageScanRun(const std::filesystem::path& install);
    ~DamageScanRun();
    DamageScanRun(const DamageScanRun&) = delete;
    DamageScanRun& operator=(const DamageScanRun&) = delete;

    std::function<std::string()> messageSource() const;

private:
    std::shared_ptr<DamageScan> scan;
    std::thread thread;
};

} // namespace app
