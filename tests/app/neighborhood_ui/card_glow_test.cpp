/*
 * Checks the white glow around a neighbourhood card and the pointer glow that runs from a point to
 * that card. Reference works out both alphas afresh, pixel by pixel, and the tests compare the
 * pictures with it to within 1. The card's glow has to be made first: pointerGlowPicture takes its
 * picture and origin, since the pointer is thinned where the two overlap. The last test drives the
 * screen itself and compares what it shows with the same two functions.
 */
#include "app/neighborhood_ui/neighborhood_screen_fixture.h"

#include <cmath>

namespace app::test {
namespace {

using neighborhood_ui_detail::cardGlowPicture;
using neighborhood_ui_detail::Glow;
using neighborhood_ui_detail::pointerGlowPicture;
using Frame = std::array<float, 4>;

// The glows worked out again here, a pixel at a time, from the rounded rectangle's geometry.
struct Reference {
    // Left, top, right and bottom edges in screen pixels. The glow's outline lies 6 inside them.
    Frame frame;

    // Half the frame's shorter side, at most 30: 6.5 for a frame of 13 by 13, 30 for one of 400 by
    // 300.
    double r() const { return std::min(std::min(frame[2] - frame[0], frame[3] - frame[1]) / 2.0, 30.0); }

    // The card glow's alpha at a screen pixel.
    int card(int x, int y) const {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        const double inset = r() + 6;
        double dx = 0;
        if (cx < frame[0] + inset) dx = frame[0] + inset - cx;
        // In a small frame both sides can apply, so the larger distance counts. For 100 to 113 the
        // inset is 12.5, and the pixel centre 106.5 is 6 from both 112.5 and 100.5. With the same
        // in y that makes 8.49, which is 1.99 past the radius, so the alpha is 0.917 * 112, about
        // 103: the strongest such a frame gets.
        if (cx > frame[2] - inset) dx = std::max(dx, cx - (frame[2] - inset));
        double dy = 0;
        if (cy < frame[1] + inset) dy = frame[1] + inset - cy;
        if (cy > frame[3] - inset) dy = std::max(dy, cy - (frame[3] - inset));
        // Full strength up to the radius, then a straight fall to 0 over 24 pixels. As the outline
        // is 6 inside the frame, the glow ends 18 outside it; on the frame's own straight edge it
        // is 1 - 6 / 24 = 0.75, or 84 of 112.
        const double a = 1 - (std::hypot(dx, dy) - r()) / 24;
        return static_cast<int>(std::lround(std::clamp(a, 0.0, 1.0) * 112));
    }

    // The outline's tangent points seen from P, as the outline's facing edges give them.
    std::pair<std::array<double, 2>, std::array<double, 2>> tangents(double px, double py) const {
        std::vector<std::array<double, 2>> points;
        const double f = r() + 6;
        const std::array<std::array<double, 2>, 4> centres{{{frame[2] - f, frame[1] + f},
                                                            {frame[0] + f, frame[1] + f},
                                                            {frame[0] + f, frame[3] - f},
                                                            {frame[2] - f, frame[3] - f}}};
        // Each corner has 16 points, 6 degrees apart, so it ends at the angle where the next
        // corner begins, and the step between them is a straight side. y grows downward, hence the
        // minus: the points run from the right side over the top to the left.
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 16; ++k) {
                const float angle = static_cast<float>(c * 15 + k) * 0.10471976f;
                points.push_back({centres[c][0] + r() * std::cos(angle), centres[c][1] - r() * std::sin(angle)});
            }
        // True when P is strictly outside the edge from point j to the next: for the right side,
        // which runs upward, that means px beyond it. Adding 64 keeps the index valid for j = -1.
        auto faces = [&](int j) {
            const auto& a = points[static_cast<std::size_t>((j + 64) % 64)];
            const auto& b = points[static_cast<std::size_t>((j + 65) % 64)];
            return (py - a[1]) * (b[0] - a[0]) > (px - a[0]) * (b[1] - a[1]);
        };
        std::array<double, 2> t1{NAN, NAN};
        std::array<double, 2> t2{NAN, NAN};
        // A convex outline has one run of facing edges; t1 is where it starts and t2 where it
        // ends. From inside, no edge faces P and both stay NAN.
        for (int j = 0; j < 64; ++j) {
            if (faces(j) && !faces(j - 1)) t1 = points[static_cast<std::size_t>(j)];
            if (faces(j) && !faces(j + 1)) t2 = points[static_cast<std::size_t>((j + 1) % 64)];
        }
        return {t1, t2};
    }

    // The pointer glow's alpha at a screen pixel for the point P, drawn over the card glow.
    int pointer(double px, double py, int x, int y) const {
        const auto [t1, t2] = tangents(px, py);
        const double qx = x + 0.5;
        const double qy = y + 0.5;
        const double g = card(x, y) / 255.0;
        if (card(x, y) >= 112) return 0;
        // Signed distance from the line through a and b. With the triangle walked as P, t1, t2 and
        // back to P, a side gives a positive value to pixels outside it.
        auto cross = [](std::array<double, 2> a, std::array<double, 2> b, double x, double y) {
            const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
            return length == 0 ? 0.0 : ((b[1] - a[1]) * (x - a[0]) - (b[0] - a[0]) * (y - a[1])) / length;
        };
        auto along = [](std::array<double, 2> a, std::array<double, 2> b, double x, double y) {
            const double square = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
            return square == 0 ? 0.0 : ((x - a[0]) * (b[0] - a[0]) + (y - a[1]) * (b[1] - a[1])) / square;
        };
        if (cross(t1, t2, qx, qy) > 0) return 0;
        const std::array<double, 2> p{px, py};
        const double e1 = cross(p, t1, qx, qy);
        const double e2 = cross(t2, p, qx, qy);
        double e = std::max(e1, e2);
        // At 0 or less the pixel is inside, and at 24 or more the alpha is 0, so the exact
        // distance matters only between. Past a side's ends the distance to its line is too small,
        // so the distance to the end itself replaces it, which rounds the fade.
        if (e > 0 && e < 24) {
            auto sideDistance = [&](std::array<double, 2> a, std::array<double, 2> b, double signedDistance) {
                const double t = along(a, b, qx, qy);
                if (t <= 0) return std::hypot(qx - a[0], qy - a[1]);
                if (t >= 1) return std::hypot(qx - b[0], qy - b[1]);
                return signedDistance;
            };
            // A side that has the pixel on its inner side is left out, as its negative value would
            // win the minimum. With e above 0 the list has at least one entry.
            std::vector<double> sides;
            if (e1 > 0) sides.push_back(sideDistance(p, t1, e1));
            if (e2 > 0) sides.push_back(sideDistance(t2, p, e2));
            e = *std::min_element(sides.begin(), sides.end());
        }
        const double a = std::clamp(1 - e / 24, 0.0, 1.0) * 112 / 255;
        // The alpha x that, laid over the card glow g, brings the whole to a: g + x * (1 - g) = a.
        // A full 112 over a glow of 56 needs 56 / 199 * 255, about 72. Where the glow is already
        // stronger, x is 0.
        return static_cast<int>(std::lround(std::max(a - g, 0.0) / (1 - g) * 255));
    }
};

// Takes screen coordinates; -1 marks a pixel outside the picture, a value no alpha has.
int alphaAt(const Glow& glow, int x, int y) {
    const int gx = x - glow.x;
    const int gy = y - glow.y;
    if (gx < 0 || gy < 0 || gx >= static_cast<int>(glow.picture.width) || gy >= static_cast<int>(glow.picture.height))
        return -1;
    return glow.picture
        .rgba[(static_cast<std::size_t>(gy) * glow.picture.width + static_cast<std::size_t>(gx)) * 4 + 3];
}

void expectWhite(const Glow& glow) {
    for (std::size_t k = 0; k < glow.picture.rgba.size(); k += 4)
        ASSERT_EQ(glow.picture.rgba[k] + glow.picture.rgba[k + 1] + glow.picture.rgba[k + 2], 3 * 255) << k;
}

TEST(CardGlow, aFrameTwelveWideHasNoGlowAndNoPointer) {
    for (const Frame frame : {Frame{100, 100, 112, 300}, Frame{100, 100, 300, 112}}) {
        EXPECT_EQ(cardGlowPicture(frame, 1280, 800).picture.width, 0u);
        EXPECT_EQ(pointerGlowPicture(frame, 10, 10, {}, {0, 0}, 1280, 800).picture.width, 0u);
    }
}

TEST(CardGlow, followsTheRoundedRectangleSixInsideTheFrameAndReachesEighteenBeyondIt) {
    // 13 is just over the limit at which the glow vanishes. The last frame has broken edges: 30.5
    // - 18 = 12.5 must round down to 12.
    for (const Frame frame : {Frame{100, 100, 113, 113}, Frame{200, 150, 600, 450}, Frame{30.5f, 20.25f, 90, 77}}) {
        SCOPED_TRACE(frame[0]);
        const Glow glow = cardGlowPicture(frame, 1280, 800);
        const Reference reference{frame};
        ASSERT_GT(glow.picture.width, 0u);
        EXPECT_EQ(glow.x, static_cast<int>(std::floor(frame[0] - 18)));
        EXPECT_EQ(glow.y, static_cast<int>(std::floor(frame[1] - 18)));
        EXPECT_GT(glow.y, 0);
        EXPECT_EQ(glow.x + static_cast<int>(glow.picture.width), static_cast<int>(std::ceil(frame[2] + 18)));
        EXPECT_EQ(glow.y + static_cast<int>(glow.picture.height), static_cast<int>(std::ceil(frame[3] + 18)));
        expectWhite(glow);
        int strongest = 0;
        for (int y = glow.y; y < glow.y + static_cast<int>(glow.picture.height); ++y)
            for (int x = glow.x; x < glow.x + static_cast<int>(glow.picture.width); ++x) {
                ASSERT_NEAR(alphaAt(glow, x, y), reference.card(x, y), 1) << x << ", " << y;
                strongest = std::max(strongest, alphaAt(glow, x, y));
            }
        // Six inside a frame of 13 the rounded rectangle has no inside of full strength.
        EXPECT_EQ(strongest == 112, frame[2] - frame[0] > 13);
        EXPECT_EQ(alphaAt(glow, glow.x, glow.y), 0) << "the box's corner is past the fade";
    }
}

TEST(CardGlow, isCutAtTheScreensEdges) {
    const Glow low = cardGlowPicture({5, 7, 100, 100}, 1280, 800);
    EXPECT_EQ(low.x, 0);
    EXPECT_EQ(low.y, 0);
    // From the screen's edge at 0 to 100 + 18 = 118; uncut, the glow would start at -13.
    EXPECT_EQ(low.picture.width, 118u);
    const Glow high = cardGlowPicture({1200, 700, 1275, 795}, 1280, 800);
    EXPECT_EQ(high.x + static_cast<int>(high.picture.width), 1280);
    EXPECT_EQ(high.y + static_cast<int>(high.picture.height), 800);
    EXPECT_EQ(cardGlowPicture({2000, 2000, 2100, 2100}, 1280, 800).picture.width, 0u) << "off the screen";
}

TEST(PointerGlow, aPointInsideTheRoundedRectangleHasNoPointer) {
    const Frame frame{200, 150, 600, 450};
    const Glow card = cardGlowPicture(frame, 1280, 800);
    // The outline starts at x 206 and ends at y 444, so 215 and 440 are inside it by a few pixels.
    for (const auto& [x, y] : {std::pair{400, 300}, std::pair{215, 300}, std::pair{400, 440}})
        EXPECT_EQ(pointerGlowPicture(frame, x, y, card.picture, {card.x, card.y}, 1280, 800).picture.width, 0u) << x;
}

TEST(PointerGlow, pointsFromTheLotToTheCardWithoutCoveringTheCardOrItsGlow) {
    const Frame frame{500, 250, 900, 550};
    const Glow card = cardGlowPicture(frame, 1280, 800);
    const Reference reference{frame};
    for (const auto& [px, py] : {std::pair{100, 400}, std::pair{700, 700}, std::pair{1200, 100}, std::pair{480, 600}}) {
        SCOPED_TRACE(px);
        const Glow glow = pointerGlowPicture(frame, px, py, card.picture, {card.x, card.y}, 1280, 800);
        ASSERT_GT(glow.picture.width, 0u);
        expectWhite(glow);
        const auto [t1, t2] = reference.tangents(px, py);
        // The picture's box is the triangle with 24 pixels of fade around it, cut at 0: for P at x
        // 100 it starts at 76.
        const int left = static_cast<int>(std::max(std::floor(std::min({double(px), t1[0], t2[0]}) - 24), 0.0));
        const int top = static_cast<int>(std::max(std::floor(std::min({double(py), t1[1], t2[1]}) - 24), 0.0));
        EXPECT_EQ(glow.x, left);
        EXPECT_EQ(glow.y, top);
        // Counted so that the checks for alpha 0 can't pass by meeting no such pixel.
        int cardSide = 0;
        int underGlow = 0;
        int strongest = 0;
        for (int y = glow.y; y < glow.y + static_cast<int>(glow.picture.height); ++y)
            for (int x = glow.x; x < glow.x + static_cast<int>(glow.picture.width); ++x) {
                const int alpha = alphaAt(glow, x, y);
                ASSERT_NEAR(alpha, reference.pointer(px, py, x, y), 1) << x << ", " << y;
                const double s = (t2[1] - t1[1]) * (x + 0.5 - t1[0]) - (t2[0] - t1[0]) * (y + 0.5 - t1[1]);
                if (s > 0) {
                    EXPECT_EQ(alpha, 0);
                    ++cardSide;
                }
                if (reference.card(x, y) >= 112) {
                    EXPECT_EQ(alpha, 0);
                    ++underGlow;
                }
                strongest = std::max(strongest, alpha);
            }
        EXPECT_GT(cardSide, 0);
        EXPECT_EQ(strongest, 112) << "the triangle's inside";
        if (px == 100) {
            EXPECT_GT(underGlow, 0);
        }
        // Near the point itself the pointer is at its strongest.
        EXPECT_GE(alphaAt(glow, px, py), 105);
    }
}

TEST_F(HoodScreen, theShownCardsPointerFollowsThePointAndIsDrawnOnlyWhenItMoves) {
    NeighborhoodUi::Cards cards;
    cards[1] = familyCard("Pleasant", "Home", 20000, "");
    openCards(std::move(cards));
    ui->setCardPoint(10, 10);
    EXPECT_FALSE(screen->visible(probe().pointerGlow())) << "no card shown";
    ui->showCard(1, 100, 400);
    const NeighborhoodUiProbe p = probe();
    const Glow card = cardGlowPicture(p.frameRect(), 1280, 800);
    EXPECT_EQ(screen->x(p.cardGlow()), card.x);
    EXPECT_EQ(screen->width(p.cardGlow()), static_cast<int>(card.picture.width));
    EXPECT_EQ(p.glowOrigin(), (std::array<std::int32_t, 2>{card.x, card.y}));
    EXPECT_EQ(p.glowPicture().rgba, card.picture.rgba);
    const Glow pointer = pointerGlowPicture(p.frameRect(), 100, 400, card.picture, {card.x, card.y}, 1280, 800);
    EXPECT_EQ(screen->x(p.pointerGlow()), pointer.x);
    EXPECT_EQ(screen->y(p.pointerGlow()), pointer.y);
    EXPECT_EQ(screen->imageSize(p.pointerGlow()),
              (wrn::ui::Size{static_cast<int>(pointer.picture.width), static_cast<int>(pointer.picture.height)}));

    // Empties the list of changes, so what is reported next comes from setCardPoint.
    screen->takeChangedTextures();
    ui->setCardPoint(100, 400);
    EXPECT_TRUE(screen->takeChangedTextures().empty()) << "the same point again";
    ui->setCardPoint(80, 420);
    EXPECT_FALSE(screen->takeChangedTextures().empty());
    EXPECT_EQ(screen->x(p.pointerGlow()),
              pointerGlowPicture(p.frameRect(), 80, 420, card.picture, {card.x, card.y}, 1280, 800).x);
    // A point inside the card's rounded rectangle hides the pointer.
    ui->setCardPoint(static_cast<std::int32_t>(p.frameRect()[0]) + 100,
                     static_cast<std::int32_t>(p.frameRect()[1]) + 100);
    // At 100 in from the frame's top left corner the point is past the 36 that inset and radius
    // take. The card's own glow stays.
    EXPECT_FALSE(screen->visible(p.pointerGlow()));
    EXPECT_TRUE(screen->visible(p.cardGlow()));
}

} // namespace
} // namespace app::test
