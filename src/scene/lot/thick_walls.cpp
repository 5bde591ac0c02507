#include "scene/lot/thick_walls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::scene {

namespace {

constexpr float kParallel = 0.0001f;       // arms this close to parallel meet square
constexpr float kMitreReach = 4;           // half thicknesses a corner may move along its arm
constexpr float kBendGap = 0.0001f;        // bends closer than this are one
constexpr float kBelowAllRoofs = -1e9f;    // where the search for the highest underside starts
constexpr std::uint8_t kOpaqueAlpha = 128; // a mask pixel below this is a hole

struct Arm {
    std::size_t wall = 0;
    int end = 0;           // 0 start, 1 end
    WallPoint direction{}; // unit, away from the joint
    float angle = 0;
};

// How far a corner moves along the arm to meet the neighbouring arm's face; 0 for near-parallel arms.
float mitreShift(float cross, float numerator, float halfThickness) {
    if (std::abs(cross) <= kParallel) return 0;
    const float reach = kMitreReach * halfThickness;
    return std::clamp(numerator / cross, -reach, reach);
}

void setCorners(ThickWall& wall, const Arm& arm, const Arm& next, const Arm& previous, std::vector<WallPoint>* hub) {
    const float c = wall.halfThickness;
    const auto [d, e] = arm.direction;
    const auto [f, g] = next.direction;
    const auto [t, u] = previous.direction;
    const float o = mitreShift(d * g - e * f, g * (c * (e + g)) - f * (c * (-f - d)), c);
    const float w = mitreShift(d * u - e * t, u * (c * (-u - e)) - t * (c * (d + t)), c);
    const WallPoint p = arm.end == 0 ? wall.start : wall.end;
    const WallPoint left{p[0] - c * e + o * d, p[1] + c * d + o * e};
    const WallPoint right{p[0] + c * e + w * d, p[1] - c * d + w * e};
    if (arm.end == 0) {
        wall.faces[0][0] = right;
        wall.faces[1][0] = left;
    } else {
        wall.faces[0][1] = left;
        wall.faces[1][1] = right;
    }
    if (hub) hub->insert(hub->end(), {right, left});
}

// Gathered in wall order, start before end, so the stable sort gives duplicate walls the same mitres every run.
std::map<std::uint32_t, std::vector<Arm>> armsByPoint(const std::vector<ThickWall>& walls) {
    std::map<std::uint32_t, std::vector<Arm>> points;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const ThickWall& wall = walls[i];
        if (!wall.thick) continue;
        const float dx = wall.end[0] - wall.start[0];
        const float dy = wall.end[1] - wall.start[1];
        const float length = std::hypot(dx, dy);
        if (!(length > 0) || !std::isfinite(length)) continue; // no direction to mitre along
        const WallPoint along{dx / length, dy / length};
        const WallPoint back{-along[0], -along[1]};
        points[wall.startPoint].push_back({i, 0, along, std::atan2(along[1], along[0])});
        points[wall.endPoint].push_back({i, 1, back, std::atan2(back[1], back[0])});
    }
    for (auto& [id, arms] : points)
        std::stable_sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.angle < b.angle; });
    return points;
}

bool alphaOpen(const Image& mask, std::size_t row, std::size_t column) {
    return mask.pixels[(row * mask.width + column) * 4 + 3] < kOpaqueAlpha;
}

// Appends the run [first, end) of `count` cells as fractions; a run reaching the last cell ends at exactly 1.
void addRun(std::vector<HoleRun>& runs, std::size_t first, std::size_t end, std::size_t count) {
    const float to = end == count ? 1.0f : float(double(end) / double(count));
    runs.push_back({float(double(first) / double(count)), to});
}

// The cut-out picture of the named material when it can be read whole; null otherwise.
const Image* maskOf(SceneBuilder& builder, const std::string& name, bool& mirror) {
    if (name.empty()) return nullptr;
    const int index = builder.material(name, false);
    if (index < 0 || std::size_t(index) >= builder.scene.materials.size()) return nullptr;
    const Material& material = builder.scene.materials[std::size_t(index)];
    if (material.cutout < 0 || std::size_t(material.cutout) >= builder.scene.images.size()) return nullptr;
    const Image& mask = builder.scene.images[std::size_t(material.cutout)];
    if (mask.width == 0 || mask.height == 0) return nullptr;
    if (mask.pixels.size() < std::uint64_t(mask.width) * mask.height * 4) return nullptr;
    mirror = material.mirrorMask;
    return &mask;
}

// A row number for a fraction of the height scaled and rounded by the caller, held inside [low, high].
std::size_t heldRow(double row, std::size_t low, std::size_t high) {
    if (!(row >= double(low))) return low;
    if (row >= double(high)) return high;
    return std::size_t(row);
}

} // namespace

std::vector<WallHub> joinWalls(std::vector<ThickWall>& walls) {
    for (ThickWall& wall : walls) {
        wall.faces = {{{wall.start, wall.end}, {wall.start, wall.end}}};
        wall.joined = {false, false};
    }
    std::vector<WallHub> hubs;
    for (const auto& [id, arms] : armsByPoint(walls)) {
        const std::size_t n = arms.size();
        WallHub hub;
        const bool isHub = n > 2;
        for (std::size_t j = 0; j < n; ++j) {
            const Arm& arm = arms[j];
            ThickWall& wall = walls[arm.wall];
            wall.joined[std::size_t(arm.end)] = n >= 2;
            setCorners(wall, arm, arms[(j + 1) % n], arms[(j + n - 1) % n], isHub ? &hub.polygon : nullptr);
            if (isHub) hub.walls.push_back(arm.wall);
        }
        if (!isHub) continue;
        const Arm& last = arms.back();
        const ThickWall& wall = walls[last.wall];
        hub.centre = last.end == 0 ? wall.start : wall.end;
        hub.top = last.end == 0 ? wall.startTop : wall.endTop;
        hub.bottom = last.end == 0 ? wall.startBottom : wall.endBottom;
        hubs.push_back(std::move(hub));
    }
    return hubs;
}

float WallCeiling::at(float x, float y, float fallback) const {
    if (roofs.empty()) return fallback;
    float highest = kBelowAllRoofs;
    for (const RoofShape* roof : roofs)
        if (roof) highest = std::max(highest, roof->height(x, y) - roof->thickness);
    return highest;
}

std::vector<float> WallCeiling::bends(WallPoint from, WallPoint to) const {
    std::vector<float> all{0, 1};
    for (const RoofShape* roof : roofs) {
        if (!roof) continue;
        for (float bend : roof->bends(from, to))
            if (std::isfinite(bend)) all.push_back(bend);
    }
    std::sort(all.begin(), all.end());
    std::vector<float> kept{all.front()};
    for (std::size_t i = 1; i < all.size(); ++i)
        if (!(all[i] - kept.back() < kBendGap)) kept.push_back(all[i]);
    return kept;
}

std::vector<HoleRun> holes(SceneBuilder& builder, const std::string& name, float from, float to) {
    bool mirror = false;
    const Image* mask = maskOf(builder, name, mirror);
    if (!mask) return {};
    const std::size_t w = mask->width;
    const std::size_t h = mask->height;
    const std::size_t r0 = heldRow(std::floor(double(h) * from), 0, h - 1);
    const std::size_t r1 = heldRow(std::ceil(double(h) * to) - 1, r0, h - 1);
    std::vector<HoleRun> runs;
    std::size_t runStart = w; // w: no run open
    for (std::size_t i = 0; i <= w; ++i) {
        bool open = i < w;
        for (std::size_t row = r0; open && row <= r1; ++row)
            open = alphaOpen(*mask, row, mirror ? w - 1 - i : i);
        if (open && runStart == w) runStart = i;
        if (!open && runStart != w) {
            addRun(runs, runStart, i, w);
            runStart = w;
        }
    }
    return runs;
}

std::vector<HoleRun> endHoles(SceneBuilder& builder, const std::string& name, bool lastColumn) {
    bool mirror = false;
    const Image* mask = maskOf(builder, name, mirror);
    if (!mask) return {};
    const std::size_t w = mask->width;
    const std::size_t h = mask->height;
    const std::size_t column = lastColumn != mirror ? w - 1 : 0;
    std::vector<HoleRun> runs;
    std::size_t runStart = h;
    for (std::size_t row = 0; row <= h; ++row) {
        const bool open = row < h && alphaOpen(*mask, row, column);
        if (open && runStart == h) runStart = row;
        if (!open && runStart != h) {
            addRun(runs, runStart, row, h);
            runStart = h;
        }
    }
    return runs;
}

} // namespace wrn::scene
