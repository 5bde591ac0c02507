/*
 * Paints the soft white glow behind the lot card and the wedge of glow that joins the card to the
 * pointed place. showCardGlow measures the card's frame on the screen, paints the first picture
 * and keeps a copy with its origin; setCardPoint paints the wedge against that copy, so it has to
 * run afterwards. Both painters sample pixels at their centres, cut the picture to the screen and
 * return an empty one when there is nothing to draw, which showGlow takes as an order to hide the
 * window.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "ui/screen/screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

using namespace neighborhood_ui_detail;

namespace {

struct Point {
    double x = 0;
    double y = 0;
};

constexpr double kMinSide = 12;                   // a frame this narrow has no glow
constexpr double kReach = kGlowFade - kGlowInset; // how far the glow reaches past the frame
constexpr double kStrength = static_cast<double>(kGlowStrength) / 255;
constexpr float kOutlineStep = 0.10471976f; // 6 degrees, in the outline's single precision
constexpr int kCornerPoints = 16;

// The pixel box, clamped to the screen; empty when it holds no pixel.
struct Box {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
};

// Rounds outward, so a pixel the glow touches in part is kept. On a screen 800 wide, a span from
// -3.4 to 100.2 gives left 0 and right 101, which is columns 0 to 100. A span wholly off the
// screen ends with right at or below left, which empty() reports.
Box boxOf(double left, double top, double right, double bottom, std::int32_t screenWidth, std::int32_t screenHeight) {
    // Screen sizes bound the box, so the casts below see only numbers near the screen.
    auto low = [](double v) { return static_cast<std::int64_t>(std::max(std::floor(v), 0.0)); };
    auto high = [](double v, std::int32_t limit) {
        return static_cast<std::int64_t>(std::min(std::ceil(v), static_cast<double>(limit)));
    };
    return {low(std::min(left, 1e9)), low(std::min(top, 1e9)), high(std::max(right, -1e9), screenWidth),
            high(std::max(bottom, -1e9), screenHeight)};
}

wrn::tga::Pixels whitePicture(const Box& box) {
    wrn::tga::Pixels picture;
    picture.width = static_cast<std::uint32_t>(box.right - box.left);
    picture.height = static_cast<std::uint32_t>(box.bottom - box.top);
    picture.rgba.assign(std::size_t{picture.width} * picture.height * 4, 255);
    return picture;
}

// Half away from zero, for the alphas, which are never negative.
std::uint8_t rounded(double alpha) { return static_cast<std::uint8_t>(std::floor(alpha + 0.5)); }

bool hasGlow(const std::array<float, 4>& frame) {
    return frame[2] - double{frame[0]} > kMinSide && frame[3] - double{frame[1]} > kMinSide;
}

double radiusOf(const std::array<float, 4>& frame) {
    const double side = std::min(frame[2] - double{frame[0]}, frame[3] - double{frame[1]});
    return std::min(side / 2, kGlowRadiusLimit);
}

// The card glow's rounded rectangle as 64 points, 16 a corner, from the top-right corner round to the bottom-right.
std::array<Point, 4 * kCornerPoints> outline(const std::array<float, 4>& frame) {
    const double r = radiusOf(frame);
    // The arc centres lie the radius plus kGlowInset inside the frame, which puts the outline
    // itself kGlowInset inside it. That is the same shape at which cardGlowPicture starts to fade.
    const double f = r + kGlowInset;
    const Point corners[4] = {{frame[2] - f, frame[1] + f},
                              {frame[0] + f, frame[1] + f},
                              {frame[0] + f, frame[3] - f},
                              {frame[2] - f, frame[3] - f}};
    std::array<Point, 4 * kCornerPoints> points;
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < kCornerPoints; ++k) {
            // Each corner starts at the angle where the one before it ended: corner 0 covers steps
            // 0 to 15, corner 1 steps 15 to 30. The two points that share an angle have different
            // centres, and the line between them is the straight edge. Subtracting the sine points
            // the angle upward, as y grows downward, so the outline runs counterclockwise as seen.
            const float angle = static_cast<float>(c * 15 + k) * kOutlineStep;
            points[static_cast<std::size_t>(c * kCornerPoints + k)] = {corners[c].x + r * double{std::cos(angle)},
                                                                       corners[c].y - r * double{std::sin(angle)}};
        }
    }
    return points;
}

double distance(double x, double y, const Point& to) { return std::hypot(x - to.x, y - to.y); }

// One side of the pointer triangle, from `from` to `to`: the signed distance of a point from its line and the
// point's place along it (0 at `from`, 1 at `to`).
struct Side {
    Point from;
    Point to;
    double inverseLength = 0; // 0 for a side of no length
    double inverseSquare = 0;

    // A side of no length keeps both inverses at 0, so its distances come out as 0 instead of
    // dividing by zero.
    Side(const Point& a, const Point& b) : from(a), to(b) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length > 0) {
            inverseLength = 1 / length;
            inverseSquare = 1 / (length * length);
        }
    }
    // Positive on the left of the way from `from` to `to`, as seen on the screen: for a side from
    // (10, 0) to (0, 0) the point (5, 5) gives 5. The pointer triangle's sides are ordered so that
    // its inside is negative for all three.
    double signedDistance(double x, double y) const {
        return ((to.y - from.y) * (x - from.x) - (to.x - from.x) * (y - from.y)) * inverseLength;
    }
    double along(double x, double y) const {
        return ((x - from.x) * (to.x - from.x) + (y - from.y) * (to.y - from.y)) * inverseSquare;
    }
    // The distance to the side itself, for a point on its outer side.
    double reach(double x, double y, double e) const {
        // Between the ends, the distance e to the line is already the answer; past them the nearer
        // end counts, which rounds the glow off. For a side from (0, 0) to (10, 0), the point (13,
        // -4) has e 4 but lies 5 from the end.
        const double t = along(x, y);
        if (t > 0 && t < 1) return e;
        return distance(x, y, t <= 0 ? from : to);
    }
};

// The card glow's alpha at a screen pixel, 0 outside its picture.
double cardAlphaAt(const wrn::tga::Pixels& card, const std::array<std::int32_t, 2>& origin, std::int64_t x,
                   std::int64_t y) {
    const std::int64_t gx = x - origin[0];
    const std::int64_t gy = y - origin[1];
    if (gx < 0 || gy < 0 || gx >= card.width || gy >= card.height) return 0;
    return card.rgba[(static_cast<std::size_t>(gy) * card.width + static_cast<std::size_t>(gx)) * 4 + 3] / 255.0;
}

} // namespace

namespace neighborhood_ui_detail {

// Turns a pixel's distance from an inner rectangle into alpha: full strength up to the corner
// radius r, then a straight fall to 0 over kGlowFade. Halfway through the fade the alpha is half
// of kGlowStrength. Round corners need no case of their own, because points at equal distance from
// a rectangle form them.
Glow cardGlowPicture(const std::array<float, 4>& frame, std::int32_t screenWidth, std::int32_t screenHeight) {
    if (!hasGlow(frame)) return {};
    const double r = radiusOf(frame);
    const double inset = r + kGlowInset;
    const double innerLeft = frame[0] + inset;
    const double innerTop = frame[1] + inset;
    const double innerRight = frame[2] - inset;
    const double innerBottom = frame[3] - inset;
    const Box box =
        boxOf(frame[0] - kReach, frame[1] - kReach, frame[2] + kReach, frame[3] + kReach, screenWidth, screenHeight);
    if (box.empty()) return {};
    Glow glow{whitePicture(box), static_cast<std::int32_t>(box.left), static_cast<std::int32_t>(box.top)};
    std::uint8_t* alpha = glow.picture.rgba.data() + 3;
    for (std::int64_t row = box.top; row < box.bottom; ++row) {
        const double py = static_cast<double>(row) + 0.5;
        const double dy = std::max({0.0, innerTop - py, py - innerBottom});
        for (std::int64_t column = box.left; column < box.right; ++column, alpha += 4) {
            const double px = static_cast<double>(column) + 0.5;
            const double dx = std::max({0.0, innerLeft - px, px - innerRight});
            const double a = std::clamp(1 - (std::sqrt(dx * dx + dy * dy) - r) / kGlowFade, 0.0, 1.0);
            *alpha = rounded(a * kGlowStrength);
        }
    }
    return glow;
}

Glow pointerGlowPicture(const std::array<float, 4>& frame, std::int32_t x, std::int32_t y, const wrn::tga::Pixels& card,
                        const std::array<std::int32_t, 2>& cardOrigin, std::int32_t screenWidth,
                        std::int32_t screenHeight) {
    if (!hasGlow(frame)) return {};
    const std::array<Point, 4 * kCornerPoints> points = outline(frame);
    const Point p{static_cast<double>(x), static_cast<double>(y)};
    const auto n = static_cast<int>(points.size());
    // True when the pointed place lies strictly on the outer side of edge j. Adding n before the
    // remainder lets j be -1, meaning the last edge.
    auto faces = [&](int j) {
        const Point& a = points[static_cast<std::size_t>((j + n) % n)];
        const Point& b = points[static_cast<std::size_t>((j + 1 + n) % n)];
        return (p.y - a.y) * (b.x - a.x) > (p.x - a.x) * (b.y - a.y);
    };
    std::optional<Point> t1;
    std::optional<Point> t2;
    for (int j = 0; j < n; ++j) {
        if (!faces(j)) continue;
        // The edges that face the place form a run round the outline, whose first edge starts at
        // t1 and whose last one ends at t2. Wrapping the neighbours' indexes finds both even when
        // the run passes index 0.
        if (!faces(j - 1)) t1 = points[static_cast<std::size_t>(j)];
        if (!faces(j + 1)) t2 = points[static_cast<std::size_t>((j + 1) % n)];
    }
    // A place inside the outline or on it is faced by no edge, so there is no wedge to draw.
    if (!t1) return {};
    if (!t2) t2 = t1;

    const Box box = boxOf(std::min({p.x, t1->x, t2->x}) - kGlowFade, std::min({p.y, t1->y, t2->y}) - kGlowFade,
                          std::max({p.x, t1->x, t2->x}) + kGlowFade, std::max({p.y, t1->y, t2->y}) + kGlowFade,
                          screenWidth, screenHeight);
    if (box.empty()) return {};
    Glow glow{whitePicture(box), static_cast<std::int32_t>(box.left), static_cast<std::int32_t>(box.top)};
    const Side base(*t1, *t2);
    const Side first(p, *t1);
    const Side second(*t2, p);
    std::uint8_t* alpha = glow.picture.rgba.data() + 3;
    for (std::int64_t row = box.top; row < box.bottom; ++row) {
        const double qy = static_cast<double>(row) + 0.5;
        for (std::int64_t column = box.left; column < box.right; ++column, alpha += 4) {
            const double qx = static_cast<double>(column) + 0.5;
            const double g = cardAlphaAt(card, cardOrigin, column, row);
            // Skips pixels where the card glow is already at full strength, which also keeps 1 - g
            // below from reaching 0, and pixels past the base, on the card's side.
            if (g >= kStrength || base.signedDistance(qx, qy) > 0) {
                *alpha = 0;
                continue;
            }
            const double e1 = first.signedDistance(qx, qy);
            const double e2 = second.signedDistance(qx, qy);
            double e = std::max(e1, e2);
            // At 0 or below the pixel is inside the triangle and gets full strength; at kGlowFade
            // or more the alpha is 0 anyway, as the true distance cannot be smaller. In between,
            // the distance to a line is too short past the side's ends, so the sides themselves
            // are measured.
            if (e > 0 && e < kGlowFade) {
                double nearest = std::numeric_limits<double>::infinity();
                if (e1 > 0) nearest = first.reach(qx, qy, e1);
                if (e2 > 0) nearest = std::min(nearest, second.reach(qx, qy, e2));
                e = nearest;
            }
            // Takes off the card glow's share, so that the two layers blended give the larger
            // alpha and not a brighter overlap. With a 0.5 and g 0.2 the share is 0.3 / 0.8 =
            // 0.375, and 0.2 + 0.8 * 0.375 is 0.5 again.
            const double a = std::clamp(1 - e / kGlowFade, 0.0, 1.0) * kStrength;
            *alpha = rounded(std::max(a - g, 0.0) / (1 - g) * 255);
        }
    }
    return glow;
}

} // namespace neighborhood_ui_detail

void NeighborhoodUi::showGlow(std::int32_t window, wrn::tga::Pixels picture, std::int32_t x, std::int32_t y) {
    if (picture.width == 0) {
        screen.setVisible(window, false);
        return;
    }
    screen.move(window, x, y);
    screen.resize(window, static_cast<std::int32_t>(picture.width), static_cast<std::int32_t>(picture.height));
    screen.setImage(window, std::move(picture));
    screen.setVisible(window, true);
}

void NeighborhoodUi::showCardGlow() {
    const auto [left, top] = absolutePlace(screen, cardFrame);
    frameRect = {static_cast<float>(left), static_cast<float>(top),
                 static_cast<float>(left + static_cast<std::int64_t>(screen.width(cardFrame))),
                 static_cast<float>(top + static_cast<std::int64_t>(screen.height(cardFrame)))};
    Glow glow = cardGlowPicture(frameRect, width, height);
    // setCardPoint reads these pixels later, so they are copied before the move below gives the
    // picture away.
    glowPicture = glow.picture;
    glowOrigin = {glow.x, glow.y};
    showGlow(cardGlow, std::move(glow.picture), glow.x, glow.y);
}

void NeighborhoodUi::setCardPoint(std::int32_t x, std::int32_t y) {
    if (pointerGlow == -1 || card == -1 || !screen.visible(card) || cardFrame == -1) return;
    if (cardPoint == std::array<std::int32_t, 2>{x, y}) return;
    cardPoint = {x, y};
    Glow glow = pointerGlowPicture(frameRect, x, y, glowPicture, glowOrigin, width, height);
    showGlow(pointerGlow, std::move(glow.picture), glow.x, glow.y);
}

} // namespace app
