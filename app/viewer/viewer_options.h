#pragma once

#include "render/interface/factory.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// The one-lot viewer's options, in the order the command line documents them.
struct ViewerOptions {
    std::optional<std::string> picturePath;  // "--shot": write this picture instead of opening a window
    std::optional<std::string> poseDumpPath; // "--numbers"
    bool cameraGiven = false;                // "--shot" with yaw, pitch and distance
    float yaw = 0.0f;                        // radians, as the orbit camera takes them
    float pitch = 0.0f;
    float distance = 0.0f;
    std::int32_t wallsMode = 0; // 0 up, 1 cutaway, 2 down
    bool targetGiven = false;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float targetZ = 0.0f;
    std::int32_t level = 0; // below 1: the top level
    bool roofsShown = true;
    float fieldOfView = 0.0f;         // degrees; 0 keeps the camera's own
    std::int32_t pictureWidth = 1280; // the picture's size; the window is always 1280 x 800
    std::int32_t pictureHeight = 800;
    double seconds = 0.0; // lot life before the picture or the window
    std::int32_t chooseObject = 0;
    std::int32_t choice = 0;
    bool chooseGiven = false;
    bool bumpMapping = true;
    bool floorAndWallNormalMapping = true;
    bool poolStylePonds = false;
    std::int32_t benchFrames = 0; // 0 to 100000
    std::string lightState;       // empty: the lot's saved one
    std::int32_t clockHour = -1;  // -1: the lot's own time; else 0 to 23
    std::int32_t clockMinute = 0; // 0 to 59
    std::optional<std::uint32_t> seed;
    bool topDown = false;
    float ambientOcclusion = 0.0f;
    bool fullSizeOcclusion = false;
    wrn::render::Backend renderer = wrn::render::defaultBackend();

    friend bool operator==(const ViewerOptions&, const ViewerOptions&) = default;
};

// What a bad command line prints to standard error.
inline constexpr std::string_view kViewerUsage =
    "Usage: wrenhold <install folder> <lot.package> [--shot <out.png> [yaw pitch distance]]\n"
    "              [--walls up|cutaway|down] [--level n] [--target x y z] [--roofs off] [--bench frames]\n"
    "              [--light-state <name>] [--bounce-light]\n";

// Parses the arguments after the package; none when the command line is bad. "--bounce-light" switches bounce
// light on as soon as it is read, even when a later argument is refused.
std::optional<ViewerOptions> parseViewerOptions(std::span<const char* const> arguments);

} // namespace app
