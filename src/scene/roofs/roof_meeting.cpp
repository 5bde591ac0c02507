#include "scene/roofs/grid_roofs.h"
#include "scene/roofs/roof_math.h"
#include "scene/roofs/roof_pieces.h"

#include <algorithm>
#include <cstdint>

namespace wrn::scene {

namespace {

using Met = TriangleCorners::Met;
using roofmath::orderedBits;

constexpr std::int64_t kSameUlps = 32;
constexpr float kCoverMargin = 0.01f;

bool nearlyEqual(float a, float b) { return std::abs(orderedBits(a) - orderedBits(b)) < kSameUlps; }
bool isShedOrGable(int kind) { return kind == 1 || kind == 3 || kind == 4; }

// Past this roof's footprint on a side where the other's footprint ends at the same coordinate.
bool pastSharedEnd(const RoofGrid& grid, const RoofGrid& other, float x, float y) {
    if (grid.acrossX)
        return (x < grid.footMinX && nearlyEqual(grid.footMinX, other.footMinX)) ||
               (x > grid.footMaxX && nearlyEqual(grid.footMaxX, other.footMaxX));
    return (y < grid.footMinY && nearlyEqual(grid.footMinY, other.footMinY)) ||
           (y > grid.footMaxY && nearlyEqual(grid.footMaxY, other.footMaxY));
}

bool coveredBy(const RoofGrid& grid, const RoofGrid& other, float x, float y, int level, float own) {
    float above = other.heightFrom(x, y, level);
    const bool overhang = other.inOverhang(x, y);
    if (!nearlyEqual(grid.slope, other.slope)) {
        if (overhang) return false;
    } else {
        // A roof of the same slope must stand a whole step higher to hide this one.
        above -= grid.slope;
    }
    if (!(own + kCoverMargin < above)) return false;
    if (!(isShedOrGable(other.kind) && other.level == grid.level && overhang)) return true;
    // Gables meeting end to end: only the overhang poking past the shared end hides under the other's.
    return (isShedOrGable(grid.kind) || grid.kind == 15) && grid.acrossX == other.acrossX &&
           pastSharedEnd(grid, other, x, y);
}

std::vector<const RoofGrid*> metInOrder(const TriangleCorners& corners) {
    std::vector<const RoofGrid*> roofs;
    for (const auto& list : corners.met)
        for (const Met& met : list)
            if (std::find(roofs.begin(), roofs.end(), met.roof) == roofs.end()) roofs.push_back(met.roof);
    std::stable_sort(roofs.begin(), roofs.end(), [](const RoofGrid* a, const RoofGrid* b) {
        return std::uint32_t(a->firstWord) < std::uint32_t(b->firstWord);
    });
    return roofs;
}

const Met* entryOf(const TriangleCorners& corners, std::size_t corner, const RoofGrid* roof) {
    for (const Met& met : corners.met[corner])
        if (met.roof == roof) return &met;
    return nullptr;
}

int flagged(const TriangleCorners& corners, int flag) {
    return int(std::count_if(corners.flags.begin(), corners.flags.end(), [&](int f) { return (f & flag) != 0; }));
}

void strike(TriangleCorners& corners, const RoofGrid* roof) {
    for (auto& list : corners.met)
        std::erase_if(list, [&](const Met& met) { return met.roof == roof; });
}

// A corner still meets only a roof that the triangle does not run into there.
void refreshMeets(TriangleCorners& corners, int downhill) {
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& list = corners.met[i];
        const bool kept = std::any_of(list.begin(), list.end(),
                                      [&](const Met& met) { return ((met.ridge | met.hip) & downhill) == 0; });
        if (!kept) corners.flags[i] &= ~kMeetsRoof;
    }
}

bool runsInto(const TriangleCorners& corners, const RoofGrid* roof, int downhill) {
    for (std::size_t i = 0; i < 3; ++i) {
        const Met* met = entryOf(corners, i, roof);
        if (met && ((met->ridge | met->hip) & downhill) != 0) return true;
    }
    return false;
}

struct Holders {
    std::vector<const RoofGrid*> all{};
    const RoofGrid* plain = nullptr; // the plain match with the lowest first word
    int hips = 3;                    // the counts the other holders leave
    int ridges = 3;
};

// The roofs that hold all three corners, in first-word order.
Holders holdersOf(const TriangleCorners& corners, const std::vector<const RoofGrid*>& roofs) {
    Holders holders;
    for (const RoofGrid* roof : roofs) {
        std::array<const Met*, 3> at{entryOf(corners, 0, roof), entryOf(corners, 1, roof), entryOf(corners, 2, roof)};
        if (!at[0] || !at[1] || !at[2]) continue;
        holders.all.push_back(roof);
        int hips = 0;
        int ridges = 0;
        for (const Met* met : at) {
            hips += met->hip != 0 ? 1 : 0;
            ridges += met->ridge != 0 ? 1 : 0;
        }
        if (hips == 0 && ridges == 0) {
            if (!holders.plain) holders.plain = roof;
            continue;
        }
        const bool takes = hips == 1 ? (holders.hips > 1 || holders.ridges > 0) : (ridges == 1 && holders.hips > 1);
        if (takes) {
            holders.hips = hips;
            holders.ridges = ridges;
        }
    }
    return holders;
}

// Where another roof holds the whole triangle and it touches this roof's ridge or hips.
bool leftUnderHolder(const Holders& holders, const TriangleCorners& corners) {
    const int a = holders.hips;
    const int r = holders.ridges;
    const int w = flagged(corners, kOnHip);
    const int j = flagged(corners, kOnRidge);
    const bool first = a != 1 ? (r == 1 && w > 1) : (j > 0 || (w > 0 && w != 1));
    const bool second = !(r == 1 && a == 2 && j == 1 && w == 2);
    const bool third = (unsigned(r - 1) > 1u || r != j) ? j != 3 : (a != 1 || w != 1);
    return first && second && third;
}

// With no roof holding every corner, the corners keep meeting only one roof they all share, else the first one.
void keepSharedMeets(TriangleCorners& corners, const std::vector<const RoofGrid*>& roofs) {
    if (roofs.empty()) return;
    auto sharedByAll = [&](const RoofGrid* roof) {
        for (std::size_t i = 0; i < 3; ++i)
            if ((corners.flags[i] & kMeetsRoof) != 0 && !entryOf(corners, i, roof)) return false;
        return true;
    };
    if (std::any_of(roofs.begin(), roofs.end(), sharedByAll)) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (!entryOf(corners, i, roofs.front())) corners.flags[i] &= ~kMeetsRoof;
}

} // namespace

bool roofCoveredAt(const RoofGrid& grid, float x, float y, int level, MeetingRoofs meeting) {
    if (!grid.inGrid(x, y)) return false;
    const float own = grid.heightFrom(x, y, level);
    for (const RoofGrid* other : meeting)
        if (other && other != &grid && coveredBy(grid, *other, x, y, level, own)) return true;
    return false;
}

bool settleMeeting(TriangleCorners& corners, const RoofGrid& grid, int downhill, RoofPoint centroid,
                   MeetingRoofs meeting) {
    const std::vector<const RoofGrid*> roofs = metInOrder(corners);
    const int meetingCorners = flagged(corners, kMeetsRoof);
    if (meetingCorners < 3) {
        for (const RoofGrid* roof : roofs)
            if (runsInto(corners, roof, downhill)) strike(corners, roof);
        refreshMeets(corners, downhill);
        return false;
    }
    const Holders holders = holdersOf(corners, roofs);
    for (const RoofGrid* roof : holders.all)
        strike(corners, roof);
    const bool onOwnEdge = flagged(corners, kOnRidge | kOnHip) > 0;
    if (holders.plain) {
        // Two roofs share the triangle exactly: the lower first word draws it, unless its own surface is hidden.
        const RoofGrid& match = *holders.plain;
        const bool matchHidden = roofCoveredAt(match, centroid[0], centroid[1], grid.level, meeting);
        const bool ours = std::uint32_t(match.firstWord) >= std::uint32_t(grid.firstWord) && !onOwnEdge;
        if (!matchHidden && !ours) return true;
    } else if (!holders.all.empty() && onOwnEdge && leftUnderHolder(holders, corners)) {
        return true;
    }
    if (!holders.all.empty())
        refreshMeets(corners, downhill);
    else
        keepSharedMeets(corners, roofs);
    return false;
}

} // namespace wrn::scene
