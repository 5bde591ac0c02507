/*
 * Parses the input as camera text and puts each camera's queries to four distances. Apart from the
 * parameter limit and the zoom level, results are discarded.
 */
#include "formats/scene/camera.h"

#include "fuzz_target.h"

#include <cmath>
#include <string_view>

// Any text parses; the queries answer every camera at any distance, and the fitted level is a real one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const wrn::camera::Config& config : wrn::camera::parse(text)) {
        wrn::fuzz::require(config.params.size() <= wrn::camera::kMaxParams, "more parameters than the limit");
        // A negative, a zero, an ordinary and a huge distance.
        for (float distance : {-1.0f, 0.0f, 50.0f, 1e9f}) {
            wrn::camera::fovAt(config, distance);
            wrn::camera::nearClipAt(config, distance);
            wrn::camera::pitchAt(config, distance, 0.5f);
            wrn::camera::effectDetailAt(config, distance);
            std::int32_t level = wrn::camera::zoomLevelAt(config, distance);
            // The size is cast to signed so that a negative level compares as negative. With three
            // levels 0 to 2 pass; with none, only a negative level does.
            wrn::fuzz::require(level < static_cast<std::int32_t>(config.zoomLevels.size()) &&
                                   (level >= 0 || config.zoomLevels.empty()),
                               "a zoom level outside the camera's levels");
        }
    }
    return 0;
}
