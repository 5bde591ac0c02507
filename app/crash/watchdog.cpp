#include "app/crash/catcher.h"

#include "diag/log.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace app::crash {
namespace {

constexpr std::chrono::seconds kLogWait{1};

// Bumped to call off the watchdogs armed before.
std::atomic<unsigned> watchGeneration{0};

// A shutdown stuck inside a log write holds the log's lock, so the line waits at most a second for the log and then
// goes straight to the error stream: the abort must come either way.
void reportStuck(const std::string& line) {
    const auto logged = std::make_shared<std::atomic<bool>>(false);
    std::thread([line, logged] {
        wrn::diag::error(line);
        logged->store(true);
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + kLogWait;
    while (!logged->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (logged->load()) return;
    // Only when the stream has room: a write to a full pipe would block this thread too.
    const std::string text = "error: " + line + "\n";
    pollfd stream{2, POLLOUT, 0};
    if (poll(&stream, 1, 0) == 1 && (stream.revents & POLLOUT)) (void)!::write(2, text.data(), text.size());
}

} // namespace

void watchClosing(int seconds) {
    if (!hasCatcher()) return;
    std::thread([seconds, generation = watchGeneration.load()] {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
        if (watchGeneration.load() != generation) return;
        reportStuck("closing has taken more than " + std::to_string(seconds) + " s: reported as stuck");
        std::abort();
    }).detach();
}

void callOffClosingWatch() { ++watchGeneration; }

} // namespace app::crash
