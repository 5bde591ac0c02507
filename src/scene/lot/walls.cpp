#include "scene/lot/walls.h"

#include <cmath>
#include <numbers>

namespace wrn::scene {

namespace {

constexpr float kCrossingMargin = 0.0001f;
constexpr short kEdgeSideBit = 4;
constexpr double kSavedPlaceReach = 0.01;
constexpr std::size_t kPositionX = 4;
constexpr std::size_t kPositionY = 5;
constexpr short kHidesFlag = 0x400;
constexpr short kApartSide = 0x1000;

struct SidePoint {
    short bit;
    std::array<float, 2> point;
};
constexpr std::array<SidePoint, 6> kHidingPoints{
    {{0x01, {0, 0.5f}}, {0x02, {-0.5f, 0}}, {0x04, {0, -0.5f}}, {0x08, {0.5f, 0}}, {0x10, {0, 0}}, {0x40, {0, 0}}}};

} // namespace

std::optional<float> topCrossing(float a, float b) {
    bool falls = a > kCrossingMargin && b < -kCrossingMargin;
    bool rises = a < -kCrossingMargin && b > kCrossingMargin;
    if (!falls && !rises) return std::nullopt;
    return a / (a - b);
}

std::array<float, 2> floorPoint(float x, float y, int direction, short flags) {
    if ((flags & kEdgeSideBit) == 0) return {x, y};
    double theta = double(direction) * -std::numbers::pi * 0.25;
    return {static_cast<float>(x + std::cos(theta) * 0.5), static_cast<float>(y + std::sin(theta) * 0.5)};
}

std::vector<std::array<float, 2>> hidesWithWalls(short flags, short sides) {
    std::vector<std::array<float, 2>> points;
    if ((flags & kHidesFlag) == 0 || (sides & kApartSide) != 0) return points;
    for (const SidePoint& side : kHidingPoints)
        if ((sides & side.bit) != 0) points.push_back(side.point);
    return points;
}

std::optional<float> savedHeight(const content::Lot& lot, const content::LotObject& object) {
    auto saved = lot.savedPositions.find(object.instance);
    if (saved == lot.savedPositions.end()) return std::nullopt;
    const std::array<float, 3>& place = saved->second;
    bool xHolds = std::abs(double(place[0]) - object.saved.floats[kPositionX]) <= kSavedPlaceReach;
    bool yHolds = std::abs(double(place[1]) - object.saved.floats[kPositionY]) <= kSavedPlaceReach;
    if (!xHolds || !yHolds) return std::nullopt;
    return place[2];
}

} // namespace wrn::scene
