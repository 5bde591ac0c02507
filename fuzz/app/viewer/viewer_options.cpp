/*
 * Parses arbitrary command lines into viewer options and checks what comes back. CommandLine cuts
 * the bytes at zeros and owns the strings behind the pointers given to the parse, so it has to
 * outlive that call. A refused line ends the run early; an accepted one has its ranges, its
 * numbers and its renderer checked.
 */
#include "app/viewer/viewer_options.h"
#include "scene/bounce/lit_ground.h"

#include "command_line.h"
#include "fuzz_target.h"

#include <cmath>

// The input as a command line after the package, one argument per zero-separated piece; what the parse accepts keeps
// to the ranges its options promise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const wrn::fuzz::CommandLine line(data, size);
    const std::optional<app::ViewerOptions> options = app::parseViewerOptions(line.arguments());
    // This switch lives outside the options, so it goes back to off before the early return;
    // otherwise an input could inherit it from the one before.
    wrn::scene::litground::setOn(false);
    if (!options) return 0;
    wrn::fuzz::require(options->wallsMode >= 0 && options->wallsMode <= 2, "walls mode out of range");
    // -1 passes beside the hours 0 to 23; the minute has no such extra value.
    wrn::fuzz::require(options->clockHour == -1 || (options->clockHour >= 0 && options->clockHour <= 23),
                       "clock hour out of range");
    wrn::fuzz::require(options->clockMinute >= 0 && options->clockMinute <= 59, "clock minute out of range");
    wrn::fuzz::require(options->benchFrames >= 0 && options->benchFrames <= 100000, "bench frames out of range");
    for (const float value : {options->yaw, options->pitch, options->distance, options->targetX, options->targetY,
                              options->targetZ, options->fieldOfView, options->ambientOcclusion}) {
        wrn::fuzz::require(std::isfinite(value), "a number that isn't finite was taken");
    }
    wrn::fuzz::require(std::isfinite(options->seconds), "seconds that aren't finite were taken");
    wrn::fuzz::require(wrn::render::available(options->renderer), "a renderer that isn't built was taken");
    return 0;
}
