/*
 * Turns packed side words, material names and wall end points into points, wall numbers and wall
 * sides. Cut-outs take two steps: `wallMasks` parses material names into masks grouped by
 * lower-case model name, then `wallCuts` carries one model's masks through an object's placement
 * and looks for a wall whose midpoint matches. Doorways go from side bits to edge points in the
 * object's frame and then to lot points. No state is kept between calls, and input that doesn't
 * fit gives an empty optional or list, or is skipped.
 */
#include "scene/lot/walls.h"

#include "content/lot/storey_levels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace wrn::scene {

namespace {

// Values this close to zero count as touching it, not crossing it.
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
// Results follow this table's order. 0x10 and 0x40 both stand for the object's own point, so with
// both set that point comes out twice.
constexpr std::array<SidePoint, 6> kHidingPoints{
    {{0x01, {0, 0.5f}}, {0x02, {-0.5f, 0}}, {0x04, {0, -0.5f}}, {0x08, {0.5f, 0}}, {0x10, {0, 0}}, {0x40, {0, 0}}}};

constexpr std::array<SidePoint, 4> kDoorwayEdges{
    {{0x01, {0, 0.5f}}, {0x02, {-0.5f, 0}}, {0x04, {0, -0.5f}}, {0x08, {0.5f, 0}}}};
constexpr int kDoorKind = 8;
constexpr int kWindowKind = 9;
constexpr float kLotEdge = 256;

// Mask names are read by hand rather than by a regular expression: names come from packages and downloads, and a
// backtracking matcher recurses once a character.
constexpr std::size_t kLongestMaskName = 255;
constexpr std::string_view kMaskSuffix = "_wallmask_txmt";
// Only this much is cut from a mask's material name, so "_wallmask" stays on it.
constexpr std::size_t kMaterialSuffix = 5; // "_txmt"
// Five digits reach 99999 at most, so the sum in `digits` can't overflow an int.
constexpr std::size_t kMostOffsetDigits = 5;

char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only `text` is folded, so `tail` has to be lower case already.
bool endsWithFolded(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - std::ptrdiff_t(tail.size()),
                      [](char t, char c) { return lowerChar(c) == t; });
}

std::optional<int> digits(std::string_view text) {
    if (text.empty() || text.size() > kMostOffsetDigits) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "0", or up to five digits then one of the two letters; the first letter keeps the sign.
std::optional<int> offset(std::string_view text, char positive, char negative) {
    // A bare "0" is the one form without a letter. With 'e' and 'w', "3e" gives 3, "2W" gives -2
    // and "0e" gives 0, while "5" and "e" are refused.
    if (text == "0") return 0;
    if (text.size() < 2) return std::nullopt;
    const char last = lowerChar(text.back());
    if (last != positive && last != negative) return std::nullopt;
    const std::optional<int> value = digits(text.substr(0, text.size() - 1));
    if (!value) return std::nullopt;
    return last == positive ? *value : -*value;
}

std::optional<std::string> direction(std::string_view text) {
    static constexpr std::array<std::string_view, 8> kDirections{"n", "s", "e", "w", "ne", "nw", "se", "sw"};
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), lowerChar);
    if (std::find(kDirections.begin(), kDirections.end(), folded) == kDirections.end()) return std::nullopt;
    return folded;
}

// The model name and mask of a material name of the form model_X_Y_STOREYS_DIR_wallmask_txmt; none for others.
std::optional<std::pair<std::string, WallMask>> maskOf(const std::string& name) {
    if (name.size() > kLongestMaskName || !endsWithFolded(name, kMaskSuffix)) return std::nullopt;
    // The four fields hold no underscore, so they are the four pieces after the last four underscores.
    std::string_view rest(name.data(), name.size() - kMaskSuffix.size());
    std::array<std::string_view, 4> fields;
    // Filled from the last field back, so the model name may hold underscores itself.
    // "Big_Door_1e_0_2_N_wallmask_txmt" gives the fields 1e, 0, 2 and N and leaves "Big_Door",
    // which is then folded to "big_door".
    for (std::size_t i = fields.size(); i-- > 0;) {
        const std::size_t cut = rest.rfind('_');
        if (cut == std::string_view::npos) return std::nullopt;
        fields[i] = rest.substr(cut + 1);
        rest = rest.substr(0, cut);
    }
    // The model name is any run of characters a regular expression's "." takes: no line ends.
    if (rest.empty() || rest.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    const std::optional<int> x = offset(fields[0], 'e', 'w');
    const std::optional<int> y = offset(fields[1], 's', 'n');
    // Read without a sign letter, so a mask never points to a storey below the object's.
    const std::optional<int> storeys = digits(fields[2]);
    std::optional<std::string> facing = direction(fields[3]);
    if (!x || !y || !storeys || !facing) return std::nullopt;
    std::string model(rest);
    std::transform(model.begin(), model.end(), model.begin(), lowerChar);
    return std::pair{std::move(model), WallMask{.x = *x,
                                                .y = *y,
                                                .storeyOffset = *storeys,
                                                .direction = std::move(*facing),
                                                .material = name.substr(0, name.size() - kMaterialSuffix)}};
}

// The first wall on the storey whose doubled, rounded midpoint is the key.
std::optional<std::size_t> wallAt(const std::vector<ThickWall>& walls, int level, double keyX, double keyY) {
    // A midpoint doubled is the sum of the two ends, which is whole for walls between tile
    // corners: (3,4) to (4,4) gives 7 and 8. That is why exact comparison with the rounded keys
    // works.
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const ThickWall& wall = walls[i];
        if (wall.level != level) continue;
        // A sum more than a half from the key never rounds to it; that test is cheap and passes over most walls.
        const double sumX = double(wall.start[0]) + wall.end[0];
        const double sumY = double(wall.start[1]) + wall.end[1];
        if (std::abs(sumX - keyX) > 0.5 || std::abs(sumY - keyY) > 0.5) continue;
        // The rounding still decides at exactly a half: a sum of 6.5 passes the test above for key
        // 6 but rounds to 7.
        if (std::round(sumX) == keyX && std::round(sumY) == keyY) return i;
    }
    return std::nullopt;
}

} // namespace

std::optional<float> topCrossing(float a, float b) {
    bool falls = a > kCrossingMargin && b < -kCrossingMargin;
    bool rises = a < -kCrossingMargin && b > kCrossingMargin;
    if (!falls && !rises) return std::nullopt;
    // Past the margins `a` and `b` have opposite signs, so the divisor is never near zero and the
    // result lies between 0 and 1: 3 and -1 give 0.75.
    return a / (a - b);
}

std::array<float, 2> floorPoint(float x, float y, int direction, short flags) {
    if ((flags & kEdgeSideBit) == 0) return {x, y};
    // The minus makes directions count clockwise with y up: 0 moves the point by +0.5 in x, 2 by
    // -0.5 in y.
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

std::vector<std::array<float, 2>> doorwayEdges(int kind, short sides) {
    std::vector<std::array<float, 2>> edges;
    if (kind != kDoorKind && kind != kWindowKind) return edges;
    for (const SidePoint& side : kDoorwayEdges)
        if ((sides & side.bit) != 0) edges.push_back(side.point);
    return edges;
}

std::vector<Doorway> doorwaysOf(const content::Lot& lot, int kind, short sides, float x, float y, int level,
                                int direction, unsigned object) {
    std::vector<Doorway> doorways;
    // Written as a negated range so that a NaN coordinate is turned away too. Both 0 and 256 still
    // count as on the lot.
    if (!(x >= 0 && x <= kLotEdge && y >= 0 && y <= kLotEdge)) return doorways;
    // Direction 2 gives a turn of 0, and each further eighth takes off a quarter of pi.
    const float turn = float(std::numbers::pi / 2 - double(direction) * std::numbers::pi / 4);
    const Transform frame = Transform::at(x, y, 0, turn);
    const int storey = content::gridLevel(lot, level);
    for (const std::array<float, 2>& edge : doorwayEdges(kind, sides)) {
        std::array<float, 3> point{edge[0], edge[1], 0};
        frame.apply(point.data(), true);
        doorways.push_back({point[0], point[1], storey, object});
    }
    return doorways;
}

std::map<std::string, std::vector<WallMask>> wallMasks(const std::vector<std::string>& materialNames) {
    std::map<std::string, std::vector<WallMask>> masks;
    // Names that don't parse are passed over. Masks of one model keep the order of the input, and
    // a repeated name gives a repeated mask.
    for (const std::string& name : materialNames)
        if (std::optional<std::pair<std::string, WallMask>> mask = maskOf(name))
            masks[mask->first].push_back(std::move(mask->second));
    return masks;
}

std::vector<WallCut> wallCuts(const std::vector<ThickWall>& walls, const std::vector<WallMask>& masks,
                              const Transform& place, int storey) {
    std::vector<WallCut> cuts;
    for (const WallMask& mask : masks) {
        if (mask.direction.empty()) continue;
        const char first = mask.direction.front();
        const char last = mask.direction.back();
        // For a one-letter direction, first and last are the same character, so only one of the
        // two tests can match: "e" gives (1, 0), "n" gives (0, 1), "ne" gives (1, 1).
        const float dx = last == 'e' ? 1.0f : last == 'w' ? -1.0f : 0.0f;
        const float dy = first == 'n' ? 1.0f : first == 's' ? -1.0f : 0.0f;
        if (dy == 0 && dx == 0) continue;
        const bool straight = dx == 0 || dy == 0;
        // The mask counts y positive to the south while `dy` is positive to the north, hence the
        // sign change.
        std::array<float, 3> point{float(mask.x), -float(mask.y), 0};
        // A straight mask's wall lies on the tile edge behind its facing, half a tile back: x 1, y
        // 0, "e" gives (0.5, 0). A diagonal one keeps the tile's middle, where a corner-to-corner
        // wall has its midpoint.
        if (straight) point = {float(mask.x) - dx * 0.5f, -float(mask.y) - dy * 0.5f, 0};
        std::array<float, 3> facing{dx, dy, 0};
        place.apply(point.data(), true);
        // The facing is a direction, so unlike the point it must not pick up the object's
        // position.
        place.apply(facing.data(), false);
        const std::optional<std::size_t> hit =
            wallAt(walls, storey + mask.storeyOffset, std::round(2.0 * point[0]), std::round(2.0 * point[1]));
        if (!hit) continue;
        const ThickWall& wall = walls[*hit];
        // The sign of a cross product picks the side: for a wall running towards +x, a facing
        // towards -y is the first side. A facing exactly along the wall counts as the second side.
        const bool firstSide = (wall.end[1] - wall.start[1]) * facing[0] > (wall.end[0] - wall.start[0]) * facing[1];
        cuts.push_back({*hit, firstSide, mask.material});
    }
    return cuts;
}

std::optional<float> savedHeight(const content::Lot& lot, const content::LotObject& object) {
    auto saved = lot.savedPositions.find(object.instance);
    if (saved == lot.savedPositions.end()) return std::nullopt;
    const std::array<float, 3>& place = saved->second;
    // Each axis is checked on its own, 0.01 included. The height isn't compared, so an object that
    // differs only in height still gets the saved one.
    bool xHolds = std::abs(double(place[0]) - object.saved.floats[kPositionX]) <= kSavedPlaceReach;
    bool yHolds = std::abs(double(place[1]) - object.saved.floats[kPositionY]) <= kSavedPlaceReach;
    if (!xHolds || !yHolds) return std::nullopt;
    return place[2];
}

} // namespace wrn::scene
