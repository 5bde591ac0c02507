#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace wrn::diag {

namespace timing_detail {
extern std::atomic<bool> on;
std::int64_t steadyNanoseconds();
void record(const char* name, std::int64_t start);
} // namespace timing_detail

// Switches the recording of Timers on or off for the whole process; off at start.
inline void setTimings(bool on) { timing_detail::on.store(on, std::memory_order_relaxed); }
inline bool timingsOn() { return timing_detail::on.load(std::memory_order_relaxed); }

// Times the scope it lives in under a name that must be a static text. While timings are off it costs a read of
// the switch and two stores: no clock, no lock.
class Timer {
public:
    explicit Timer(const char* name) : name(name) {
        if (timingsOn()) start = timing_detail::steadyNanoseconds();
    }
    ~Timer() {
        if (start >= 0) timing_detail::record(name, start);
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    const char* name;
    std::int64_t start = -1; // steady-clock nanoseconds, or -1 when this Timer doesn't measure
};

// The timings recorded since the last call, one line per name in byte order of the names, and empties the store.
// Empty when nothing was recorded.
std::string takeTimings();

} // namespace wrn::diag
