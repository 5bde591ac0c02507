#pragma once

#include "content/lot/lot.h"
#include "formats/lot/array3d.h"

#include <memory>
#include <optional>
#include <vector>

namespace wrn::scene {

struct Scene;

// Every height question about a lot, from its corner-height grid (grid 1: a float a corner of each stored
// level). A grid level is a storey's grid index; storeys are 3 units apart, so a level the grid can't answer
// stands at 3 a level, and a level above the stored ones rises 3 a level from the top stored corner.
class Heights {
public:
    static constexpr float kStoreyHeight = 3;

    // No grid: every answer follows the storey rule.
    Heights() = default;
    // The lot's grid 1 when its cells are 4 bytes; nothing is copied, so the lot must outlive this.
    explicit Heights(const content::Lot& lot);
    explicit Heights(std::shared_ptr<const array3d::Array3D> grid);

    // The corner's stored height (inGrid true); otherwise the height above the top stored level or 3 a level.
    float at(int g, int x, int y, bool& inGrid) const;
    // `at` of the nearest corner, halves rounded away from zero.
    float corner(int g, float x, float y) const;
    // Bilinear over the four corners around the point, extrapolated and nominal corners included.
    float blended(int g, float x, float y) const;
    // The ground or floor under the point: as `blended`, over only the corners stored on level g; `tile` when
    // none of them has a weight.
    float surface(int g, float x, float y) const;
    // The mean of the tile's stored corners (the point truncated toward zero); 3 a level when none is stored.
    float tile(int g, float x, float y) const;
    // Level g subdivided n times a tile, the x point outermost: value [i * (n * (Y - 1) + 1) + j] lies at
    // (i / n, j / n). With a sea level, inner points below it + 0.6 are smoothed, rounding the sea floor near
    // the shore. Empty without a grid, for n 0 or a grid under 2 corners a side.
    std::vector<float> drawnGrid(int g, unsigned n, std::optional<float> seaLevel) const;

    const array3d::Array3D* grid() const { return grid_; }

private:
    bool holds(int g, int x, int y) const;

    std::shared_ptr<const array3d::Array3D> owned_{};
    const array3d::Array3D* grid_ = nullptr;
};

// Puts the lot's height functions (`heightAt`, `standHeight`, `floorHeight`) and its storey range into the
// scene. The functions hold shared copies of what they read, so they answer after the lot is gone; a function
// the lot has nothing for is left empty.
void setLotHeights(Scene& scene, const content::Lot& lot);

} // namespace wrn::scene
