/*
 * Decides which instances a lot view draws and how many storeys a scene has. visibleInstances
 * first turns every wall into a cut flag with cutDown, then checks each instance against the view
 * and those flags, so the numbers in wallRecords are indices into scene.walls. Nothing is kept
 * between calls: changed walls, instances or view settings need a new call. The level functions
 * depend on the scene alone.
 */
#include "scene/view/levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::scene {

namespace {

// Below this sine a wall is seen nearly along its length, and either side could be the front.
constexpr float kAlongWall = 0.25f;

bool validRecord(int record, std::size_t count) { return record >= 0 && std::size_t(record) < count; }

bool anyCut(const Instance& instance, const std::vector<std::uint8_t>& cut) {
    return std::any_of(instance.wallRecords.begin(), instance.wallRecords.end(),
                       [&](int record) { return validRecord(record, cut.size()) && cut[std::size_t(record)]; });
}

bool allCut(const Instance& instance, const std::vector<std::uint8_t>& cut) {
    // all_of is true for an empty list, so without this line a wall instance with no records would
    // count as cut and its full version would vanish.
    if (instance.wallRecords.empty()) return false;
    return std::all_of(instance.wallRecords.begin(), instance.wallRecords.end(),
                       [&](int record) { return validRecord(record, cut.size()) && cut[std::size_t(record)]; });
}

bool undersideShown(const Instance& instance, const View& view) {
    // With level 1 viewed, an underside on level 2 shows only if undersides is on and the eye is
    // lower than undersideHeight; kAlwaysBelow lifts neither condition.
    const bool near = instance.level == view.level + 1 && view.undersides && view.eyeHeight < instance.undersideHeight;
    const bool kindShown = instance.underside == Underside::kAlwaysBelow || view.undersides;
    return kindShown && (instance.level <= view.level || near);
}

bool shown(const Instance& instance, const View& view, const std::vector<std::uint8_t>& cut) {
    if (instance.hidden) return false;
    if (instance.underside != Underside::kNone) return undersideShown(instance, view);
    const bool low = instance.level <= view.level;
    switch (instance.part) {
    case Part::kScenery:
        return true;
    case Part::kObject:
        return low && !anyCut(instance, cut);
    case Part::kRoof:
        // Strictly lower: a roof on level 2 first appears when level 3 is viewed, and only with
        // the walls fully up.
        return instance.level < view.level && view.walls == 0 && view.roofs;
    case Part::kWall:
    case Part::kWallHub:
        // Of a full and a cut instance with the same records, exactly one passes this test. With
        // two records and only one of them cut, the full one stays.
        return low && instance.cutVersion == allCut(instance, cut);
    case Part::kGroundGrid:
        return low && view.grids;
    case Part::kGridBelow:
        return instance.level < view.level && view.grids;
    case Part::kGridLevel:
        return instance.level == view.level && view.grids;
    default:
        return low;
    }
}

bool isWall(Part part) { return part == Part::kWall || part == Part::kWallHub; }

// A wall instance whose records all name walls that are no storey (fences, say) doesn't make a storey.
bool noStorey(const Instance& instance, const std::vector<WallInfo>& walls) {
    if (instance.wallRecords.empty()) return false;
    return std::all_of(instance.wallRecords.begin(), instance.wallRecords.end(), [&](int record) {
        return validRecord(record, walls.size()) && walls[std::size_t(record)].notAStorey;
    });
}

} // namespace

bool cutDown(const WallInfo& wall, const View& view) {
    if (!wall.cuttable || wall.level != view.level) return false;
    if (view.walls == 0) return false;
    if (view.walls == 2) return true;
    const float dx = wall.end[0] - wall.start[0];
    const float dy = wall.end[1] - wall.start[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return false;
    // For a direction of length 1 this is the sine of the angle between wall and view. A wall from
    // (0, 0) to (1, 0) seen along (0, 1) gives -1, so cutFromBack decides.
    const float s = (dy * view.direction[0] - dx * view.direction[1]) / length;
    if (std::abs(s) < kAlongWall) return wall.cutFromFront && wall.cutFromBack;
    return s > 0 ? wall.cutFromFront : wall.cutFromBack;
}

std::vector<std::uint8_t> visibleInstances(const Scene& scene, const View& view) {
    std::vector<std::uint8_t> cut(scene.walls.size());
    for (std::size_t i = 0; i < scene.walls.size(); ++i)
        cut[i] = cutDown(scene.walls[i], view) ? 1 : 0;
    std::vector<std::uint8_t> flags(scene.instances.size());
    for (std::size_t i = 0; i < scene.instances.size(); ++i)
        flags[i] = shown(scene.instances[i], view, cut) ? 1 : 0;
    return flags;
}

int topLevel(const Scene& scene) {
    int top = 0;
    for (const Instance& instance : scene.instances) {
        if (instance.part == Part::kRoof) continue;
        if (isWall(instance.part) && noStorey(instance, scene.walls)) continue;
        top = std::max(top, instance.level);
    }
    return top;
}

int everyLevel(const Scene& scene) {
    int top = 0;
    for (const Instance& instance : scene.instances)
        top = std::max(top, instance.level);
    // Levels 0 and 2 give 3; the largest int is returned as it is, because adding one would
    // overflow.
    return top == std::numeric_limits<int>::max() ? top : top + 1;
}

int groundLevel(const Scene& scene) { return scene.groundLevel; }

} // namespace wrn::scene
