#include "app/live_lot/lot_life.h"

#include "diag/log.h"
#include "sim/core/sim_globals.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

namespace app {

namespace {

namespace global = wrn::sim::global;
using wrn::sim::Speed;

void step(std::string_view line) { wrn::diag::write(wrn::diag::Level::step, line); }

std::string_view speedName(Speed speed) {
    switch (speed) {
    case Speed::ultra:
        return "ultra";
    case Speed::high:
        return "high";
    case Speed::normal:
        break;
    }
    return "normal";
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

Speed LotLife::speed() const { return wrn::sim::speedOf(globals()[global::kSpeed]); }

void LotLife::setSpeed(Speed chosen) {
    if (speed() != chosen) step(fmt::format("speed: {}", speedName(chosen)));
    globals()[global::kSpeed] = static_cast<std::int16_t>(chosen);
    pacer.setSpeed(wrn::sim::rateOf(chosen));
    setPaused(false);
}

bool LotLife::paused() const { return globals()[global::kPaused] != 0; }

void LotLife::setPaused(bool pause) {
    if (paused() == pause) return;
    step(pause ? "paused" : "unpaused");
    globals()[global::kPaused] = pause ? 1 : 0;
}

std::int16_t LotLife::selected() const { return globals()[global::kSelectedZora]; }

void LotLife::select(std::int16_t id) {
    if (selected() == id) return;
    step(fmt::format("selected Zora {}", id));
    globals()[global::kSelectedZora] = id;
}

// Real time spent ticking is counted once, inside the frame in which it passes: the frame's own time only adds
// what the previous frame's ticking did not already count.
void LotLife::runTicks(double ms, wrn::scene::Scene&) {
    if (paused()) {
        simulation->pausedPass();
        wasPaused = true;
        return;
    }
    if (wasPaused) {
        pacer.backlogMs = 0;
        pacer.lastGameMs = 0;
        wasPaused = false;
    }
    const Speed current = speed();
    if (const float rate = wrn::sim::rateOf(current); pacer.rate != rate) pacer.setSpeed(rate);
    clockMs += std::max(ms - lastTickWorkMs, 0.0);
    const auto start = std::chrono::steady_clock::now();
    pacer.frame(
        current == Speed::ultra, [this] { simulation->tick(); },
        [this, start] { return static_cast<std::int64_t>(std::floor(clockMs + millisecondsSince(start))); },
        [start] { return millisecondsSince(start); });
    lastTickWorkMs = millisecondsSince(start);
    clockMs += lastTickWorkMs;
}

// Events that fall in the game time passed but not yet ticked are told now, so the drawn clips and sounds keep up
// with the drawn time.
void LotLife::tellAhead(double, wrn::scene::Scene&) {
    aheadMs = static_cast<double>(std::max<std::int64_t>(pacer.backlogMs, 0));
    if (pacer.backlogMs < 1) return;
    const wrn::sim::World& world = simulation->world();
    simulation->tellAnimationEvents(world.eventTime.value_or(world.simulationTime) + aheadMs);
}

} // namespace app
