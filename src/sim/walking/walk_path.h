#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The curve a Zora walks along a smoothed route: a uniform cubic B-spline through densely laid points, leaving along
// the Zora's heading snapped toward the first leg and arriving along the wanted end heading.
namespace wrn::sim {

using WalkPoint = std::pair<float, float>;

// How a route is walked: the heading to turn to first, the headings the curve leaves and arrives with, and whether a
// very short route is a straight shuffle.
struct RouteShape {
    bool straight = false;
    float turnTo = 0.0f;
    float startHeading = 0.0f;
    float endHeading = 0.0f;
    std::optional<float> finalHeading;
};

RouteShape routeShape(const std::vector<WalkPoint>& points, float heading, float endHeading, bool hasStep);

// The dense point list of a walk; arrival receives the end heading actually laid.
std::vector<WalkPoint> layPoints(const std::vector<WalkPoint>& points, float startHeading, float endHeading,
                                 float& arrival);
std::vector<WalkPoint> walkPathPoints(const std::vector<WalkPoint>& points, float startHeading, float endHeading);

struct PathPose {
    WalkPoint point;
    std::optional<float> heading;
};

// Where a search along a path last ended. A walk asks for its place a little further on each time; a search started
// from there finds the same sample without going over the whole path again.
struct PathCursor {
    std::size_t sample = 0;
};

class WalkPath {
public:
    static constexpr int kSamplesPerSegment = 32;

    WalkPath() = default;
    WalkPath(const std::vector<WalkPoint>& points, float startHeading, float endHeading, bool straight);

    // Where the Zora is after walking s, and which way it faces.
    PathPose at(float s) const;
    // The same pose, searched for from the cursor, which is left where this search ended.
    PathPose at(float s, PathCursor& cursor) const;
    // The distance along the path, from `from` on, of the sample nearest to (x, y).
    float nearest(float x, float y, float from) const;
    WalkPoint curve(std::size_t segment, float t) const;
    float length() const { return lengths.empty() ? 0.0f : lengths.back(); }

    std::vector<WalkPoint> controls; // ends tripled
    std::vector<float> lengths;      // arc length at every sample, 32 per segment after the leading 0

private:
    PathPose poseAt(float s, PathCursor* cursor) const;
    // The first sample past s, as std::upper_bound finds it.
    std::size_t sampleAfter(float s, PathCursor* cursor) const;
    WalkPoint pointAt(float s, PathCursor* cursor) const;
};

} // namespace wrn::sim
