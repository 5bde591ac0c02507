#include "scene/nhood/hood_drift.h"

#include "fuzz_target.h"

#include <cmath>
#include <optional>
#include <stdexcept>

// Any bytes as an effects file: a drift loaded from it is stepped 2000 fixed steps with an interrupt halfway, and
// the targets it hands the camera stay finite, as does its yaw.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::effects::File file;
    try {
        file = wrn::effects::parse(wrn::fuzz::bytesOf(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::optional<wrn::scene::HoodDrift> drift = wrn::scene::HoodDrift::load(file, size > 0 ? data[0] : 0);
    if (!drift) return 0;
    const wrn::scene::HoodDrift::Point target{10, 20, 30};
    for (int i = 0; i < 2000; ++i) {
        if (i == 1000) drift->interrupt();
        const wrn::scene::HoodDrift::Step step = drift->step(target, 0.008333334f);
        if (step.target)
            for (float coordinate : *step.target)
                wrn::fuzz::require(std::isfinite(coordinate), "the drift hands the camera a target that isn't finite");
        if (step.yawOffset)
            wrn::fuzz::require(std::isfinite(*step.yawOffset), "the drift hands the camera a yaw that isn't finite");
    }
    return 0;
}
