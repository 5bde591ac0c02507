#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The game's camera texts: each camera's zoom levels with field of view, clips and pitch, its clip and screen
// constraints, orientations and tuning parameters; and the queries that read a camera at a distance.
namespace wrn::camera {

struct ZoomLevel {
    float distance = 0; // the camera distance at which the level begins
    float fov = 0;
    float nearClip = 0;
    float farClip = 0;
    float pitch0 = 0; // degrees at mix 0
    float pitch1 = 0; // degrees at mix 1

    friend bool operator==(const ZoomLevel&, const ZoomLevel&) = default;
};

inline constexpr std::size_t kMaxParams = 256;

struct Config {
    std::string name;
    std::string secondName;
    std::int32_t zoomNumber = 0;
    std::vector<ZoomLevel> zoomLevels; // in order of decreasing distance
    std::int32_t orientationNumber = 0;
    std::vector<float> orientationValues;        // view angles in degrees
    std::optional<std::pair<float, float>> clip; // near, far
    std::optional<std::array<float, 4>> constraint;
    std::map<std::string, float> params; // keys lower-cased; at most kMaxParams
};

// Every camera of one text in the order of its "camera" lines; lines it does not understand are passed over.
std::vector<Config> parse(std::string_view text);

float pitchAt(const Config& config, float distance, float mix);
float fovAt(const Config& config, float distance);
float nearClipAt(const Config& config, float distance);
// A fractional level number counted from 1.
float effectDetailAt(const Config& config, float distance);
// The first level that begins at or below the distance, else the last; -1 without levels.
std::int32_t zoomLevelAt(const Config& config, float distance);

} // namespace wrn::camera
