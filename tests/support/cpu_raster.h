#pragma once

// A CPU rasteriser of flat-coloured triangles with the renderer's conventions, the reference the picture tests
// compare the GPU's frames with: clip space with y up and 0 <= z <= w, reversed depth cleared to 0 and kept when
// greater or equal, counter-clockwise front faces, row 0 at the top, coverage at pixel centres, and the blend
// formulas of scene modes 0 to 4. Pixels whose centre lies within one pixel of any triangle's edge are marked, so
// tests leave out where rasterisation rules may differ.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace wrn::test {

class CpuRaster {
public:
    using Clip = std::array<float, 4>;
    using Colour = std::array<float, 4>;

    CpuRaster(int width, int height, Colour clear)
        : w(width), h(height), colours(std::size_t(width) * height, clear), depths(std::size_t(width) * height, 0.0f),
          edges(std::size_t(width) * height, false) {}

    // One triangle of clip-space corners in scene mode 0 to 4; back faces are culled unless `twoSided`.
    void triangle(const std::array<Clip, 3>& clip, Colour colour, int mode, bool twoSided = false) {
        std::array<Point, 3> screen{};
        if (!toScreen(clip, screen)) return;
        // Counter-clockwise with y up is clockwise with row 0 at the top.
        const float area = cross(screen[0], screen[1], screen[2]);
        if (area == 0 || (area > 0 && !twoSided)) return;
        markEdges(screen);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shade(screen, area, x, y, colour, mode);
    }

    // Marks what the triangle covers, and its edges, as not to be compared (a region whose shading varies).
    void leaveOut(const std::array<Clip, 3>& clip) {
        std::array<Point, 3> screen{};
        if (!toScreen(clip, screen)) return;
        markEdges(screen);
        const float area = cross(screen[0], screen[1], screen[2]);
        for (int y = 0; y < h && area != 0; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(screen, area, x, y)) edges[index(x, y)] = true;
    }

    bool nearEdge(int x, int y) const { return edges[index(x, y)]; }

    std::array<std::uint8_t, 4> at(int x, int y) const {
        std::array<std::uint8_t, 4> bytes{};
        for (std::size_t k = 0; k < 4; ++k)
            bytes[k] = static_cast<std::uint8_t>(std::lround(std::clamp(colours[index(x, y)][k], 0.0f, 1.0f) * 255));
        return bytes;
    }

private:
    using Point = std::array<float, 3>;

    static float cross(const Point& a, const Point& b, const Point& c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    }

    std::size_t index(int x, int y) const { return std::size_t(y) * w + x; }

    bool toScreen(const std::array<Clip, 3>& clip, std::array<Point, 3>& screen) const {
        for (std::size_t i = 0; i < 3; ++i) {
            if (clip[i][3] <= 0) return false;
            const float x = clip[i][0] / clip[i][3];
            const float y = clip[i][1] / clip[i][3];
            screen[i] = {(x * 0.5f + 0.5f) * float(w), (0.5f - y * 0.5f) * float(h), clip[i][2] / clip[i][3]};
        }
        return true;
    }

    static bool inside(const std::array<Point, 3>& s, float area, int x, int y) {
        const Point p{float(x) + 0.5f, float(y) + 0.5f, 0};
        return cross(s[1], s[2], p) / area >= 0 && cross(s[2], s[0], p) / area >= 0 && cross(s[0], s[1], p) / area >= 0;
    }

    void shade(const std::array<Point, 3>& s, float area, int x, int y, const Colour& colour, int mode) {
        const Point p{float(x) + 0.5f, float(y) + 0.5f, 0};
        const float b0 = cross(s[1], s[2], p) / area;
        const float b1 = cross(s[2], s[0], p) / area;
        const float b2 = cross(s[0], s[1], p) / area;
        if (b0 < 0 || b1 < 0 || b2 < 0) return;
        const float depth = b0 * s[0][2] + b1 * s[1][2] + b2 * s[2][2];
        float& kept = depths[index(x, y)];
        if (depth < kept) return;
        Colour& to = colours[index(x, y)];
        const float a = colour[3];
        switch (mode) {
        case 0:
            to = colour;
            break;
        case 2: // source alpha / one; alpha zero / one
            for (std::size_t k = 0; k < 3; ++k)
                to[k] = std::min(1.0f, colour[k] * a + to[k]);
            break;
        case 3: // one / one; alpha zero / one
            for (std::size_t k = 0; k < 3; ++k)
                to[k] = std::min(1.0f, colour[k] + to[k]);
            break;
        default: // 1 and 4: source alpha / one minus source alpha; alpha one / one minus source alpha
            for (std::size_t k = 0; k < 3; ++k)
                to[k] = colour[k] * a + to[k] * (1 - a);
            to[3] = a + to[3] * (1 - a);
            break;
        }
        if (mode == 0 || mode == 4) kept = depth;
    }

    // Every pixel whose centre lies within one pixel of one of the triangle's sides.
    void markEdges(const std::array<Point, 3>& s) {
        for (std::size_t i = 0; i < 3; ++i) {
            const Point& a = s[i];
            const Point& b = s[(i + 1) % 3];
            const int x0 = std::max(0, int(std::floor(std::min(a[0], b[0]) - 2)));
            const int x1 = std::min(w - 1, int(std::ceil(std::max(a[0], b[0]) + 2)));
            const int y0 = std::max(0, int(std::floor(std::min(a[1], b[1]) - 2)));
            const int y1 = std::min(h - 1, int(std::ceil(std::max(a[1], b[1]) + 2)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (distance(a, b, float(x) + 0.5f, float(y) + 0.5f) < 1.0f) edges[index(x, y)] = true;
        }
    }

    static float distance(const Point& a, const Point& b, float x, float y) {
        const float dx = b[0] - a[0];
        const float dy = b[1] - a[1];
        const float length2 = dx * dx + dy * dy;
        const float t = length2 > 0 ? std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / length2, 0.0f, 1.0f) : 0;
        return std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy));
    }

    int w;
    int h;
    std::vector<Colour> colours;
    std::vector<float> depths;
    std::vector<bool> edges;
};

} // namespace wrn::test
