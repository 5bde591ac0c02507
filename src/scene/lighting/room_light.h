#pragma once

#include "content/lot/lot.h"
#include "scene/lighting/wall_runs.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The light of each room: what reaches it from six directions (up from its floor, down from its ceiling, sideways
// off its walls and in through its windows), turned into an ambient colour and a few directional lights for the
// objects, Zora and walls inside it.
namespace wrn::scene::roomlight {

using Color = std::array<float, 3>;
using Cube = std::array<Color, 6>; // a colour per direction of travel

// The direction light travels in: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z (up), 5 -z (down).
inline constexpr std::array<std::array<float, 3>, 6> kDirections{
    {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};

// One room's gathered light.
struct Samples {
    std::array<Color, 6> sums{};
    std::array<float, 6> weights{};

    void add(int direction, const Color& color, float weight);
    // Along x and along y by the sign of each component, weighted by its size.
    void addFacing(float x, float y, const Color& color);
    // Each direction's sum over its weight; a direction without weight keeps its sum.
    Cube averages() const;
};

// One group of room-light settings (objects, Zora or walls).
struct Settings {
    std::int32_t roomLightingType = 4; // 2..8 give (type - 2) directional lights; others no light at all
    float roomOverallStrength = 0.4f;
    float roomBounceStrength = 0.25f;
    float roomBounceCrossover = 1;
    float roomSideStrength = 1.2f;
    float roomSideCrossover = 1;
    float roomSideSlope = 0.75f; // taken off the side lights' z, so they point down
    float roomSpecular = 0.8f;
    float roomFromLightMapMix = 0;
    float roomFromLightMapStrength = 1;
    float roomDirectionalBoost = 1;
};

struct Directional {
    Color color{};
    std::array<float, 3> direction{}; // not normalised
};

struct Lights {
    Color ambient{};
    bool fromLightMap = false;
    std::vector<Directional> directionals; // strongest first
    float specular = 0;
};

// The mean of the six directions' colours.
Color average(const Cube& cube);

// How much of the unlit-room light a room takes: more the darker it is below the threshold.
float unlitShare(const Cube& cube, const Color& unlitColor, float threshold, bool lamplit);
void addUnlitLight(Cube& cube, const Color& unlitColor, float threshold, bool lamplit);

std::optional<Lights> lightsFor(const Cube& cube, const Settings& settings);

} // namespace wrn::scene::roomlight

namespace wrn::scene::roomsamples {

using roomlight::Color;
using roomlight::Samples;

struct Settings {
    float roomSaturation = 0; // how much a surface's colour tints the light it reflects
    float roomCeilingStrength = 0;
    float roomPortalStrength = 0;
};

// Levels are storeys counted from the ground storey.
struct LotInputs {
    std::function<std::int16_t(std::int32_t level, std::int32_t x, std::int32_t y, int quarter)> quarterRoom;
    std::function<std::int16_t(const wallruns::Key&)> roomOfKey;
    std::function<std::optional<Color>(bool isFloor, const std::string& pattern)> patternColor;
    std::function<Color(std::int32_t level, float x, float y)> floorAt;
    std::function<Color(const wallruns::Key&)> wallAt;
};

// One window or door as seen from one room.
struct PortalInput {
    std::int16_t room = 0;
    float directionX = 0; // the direction its light enters the room in
    float directionY = 0;
    Color light{};
};

void addFloor(Samples& samples, const Color& color, const Color& light, const Settings& settings);
// One wall side from (x0, y0) to (x1, y1), facing its right-hand side.
void addWall(Samples& samples, float x0, float y0, float x1, float y1, const Color& color, const Color& light,
             const Settings& settings);
void addPortal(Samples& samples, float x, float y, const Color& light, const Settings& settings);

// Every room's samples from its floors, its walls and the portals into it.
std::map<std::int16_t, Samples> gather(const content::Lot& lot, const LotInputs& inputs,
                                       const std::vector<PortalInput>& portals, const Settings& settings);

} // namespace wrn::scene::roomsamples
