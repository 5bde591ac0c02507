#pragma once

#include "sim/placement/roof_surfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace wrn::test {

// Flat rectangular roofs: a roof's surface spans its two corners at the base height plus the record's slope field,
// and a roof of shape kNoSurface makes none. A roof is sensible with finite corners within 256 tiles and a finite
// slope. Corner heights are read straight from the lot's grid 1. The base
// heights the surfaces were made with are kept in order.
class FakeRoofSurfaces : public sim::RoofSurfaces {
public:
    static constexpr std::uint32_t kNoSurface = 99;

    class Flat : public sim::RoofSurface {
    public:
        Flat(const roofs::Roof& roof, float height)
            : minX_(std::min(roof.x1, roof.x2)), minY_(std::min(roof.y1, roof.y2)), maxX_(std::max(roof.x1, roof.x2)),
              maxY_(std::max(roof.y1, roof.y2)), height_(height) {}
        bool inGrid(float x, float y) const override { return x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_; }
        float heightFrom(float x, float y, int) const override {
            return inGrid(x, y) ? height_ : std::numeric_limits<float>::lowest();
        }
        float surfaceAt(float, float) const override { return height_; }

    private:
        float minX_, minY_, maxX_, maxY_, height_;
    };

    bool sensible(const roofs::Roof& roof) const override {
        auto near = [](float value) { return std::fabs(value) <= 256.0f; }; // false for a NaN or an infinity
        return near(roof.x1) && near(roof.y1) && near(roof.x2) && near(roof.y2) && std::isfinite(roof.slope);
    }
    std::unique_ptr<const sim::RoofSurface> surface(const roofs::Roof& roof, float baseHeight) const override {
        bases.push_back(baseHeight);
        if (roof.shape == kNoSurface) return nullptr;
        return std::make_unique<Flat>(roof, baseHeight + roof.slope);
    }
    float corner(const content::Lot& lot, int level, int x, int y) const override {
        auto grid = lot.grids.find(1);
        return grid == lot.grids.end() ? 0.0f : grid->second.f32(level, x, y, 0);
    }

    mutable std::vector<float> bases;
};

} // namespace wrn::test
