/*
 * Adds up the calls, total time and longest time of each named step and turns them into text on
 * request. record() gets a start time and works out the duration itself; takeTimings() takes
 * everything gathered so far and leaves the store empty. One mutex guards the store, while the
 * on/off switch is an atomic outside it.
 */
#include "diag/timings.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string_view>

namespace wrn::diag {
namespace {

struct Totals {
    std::uint64_t calls = 0;
    std::int64_t total = 0;   // nanoseconds
    std::int64_t longest = 0; // nanoseconds
};

void add(Totals& into, const Totals& more) {
    into.calls += more.calls;
    into.total += more.total;
    into.longest = std::max(into.longest, more.longest);
}

// Keyed by the name's address, so recording never compares texts.
struct Store {
    std::mutex mutex;
    std::map<const char*, Totals> byName;
};

Store& store() {
    static Store theStore;
    return theStore;
}

} // namespace

namespace timing_detail {

std::atomic<bool> on{false};

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void record(const char* name, std::int64_t start) {
    // The clock is read before the lock is taken, so waiting for other threads doesn't count as
    // time of the step.
    std::int64_t duration = steadyNanoseconds() - start;
    Store& timings = store();
    std::lock_guard lock(timings.mutex);
    add(timings.byName[name], Totals{1, duration, duration});
}

} // namespace timing_detail

std::string takeTimings() {
    std::map<const char*, Totals> taken;
    {
        Store& timings = store();
        std::lock_guard lock(timings.mutex);
        // Swapping keeps the lock short: merging and formatting work on a private map while other
        // threads go on recording.
        taken.swap(timings.byName);
    }
    // Two static texts with the same characters are one step.
    std::map<std::string_view, Totals> merged;
    for (const auto& [name, totals] : taken)
        add(merged[name], totals);

    std::string text;
    // calls is at least 1, because record() adds 1 whenever it makes an entry, so the division is
    // defined: 2 calls totalling 3,000,000 ns give 1.500 ms on average.
    for (const auto& [name, totals] : merged)
        fmt::format_to(std::back_inserter(text), "{}: {} calls, {:.3f} ms on average, {:.3f} ms longest\n", name,
                       totals.calls, static_cast<double>(totals.total) / static_cast<double>(totals.calls) / 1e6,
                       static_cast<double>(totals.longest) / 1e6);
    return text;
}

} // namespace wrn::diag
