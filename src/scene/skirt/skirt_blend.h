#pragma once

#include "formats/lot/terrain_grid.h"
#include "scene/builder/scene_builder.h"
#include "scene/skirt/lot_skirt.h"
#include "scene/skirt/skirt_ground.h"

#include <vector>

namespace wrn::scene::skirt {

// Sums of a blend grid's bytes / 255: at(r, c) over all cells c' < c, r' < r of the grid's n x m cells (its
// width - 1 by height - 1). Empty for a grid under 2 x 2.
class SummedTable {
public:
    SummedTable() = default;
    explicit SummedTable(const terrain::Array2D& grid);

    bool empty() const { return sums_.empty(); }
    int cellColumns() const { return n_; }
    int cellRows() const { return m_; }
    // The mean over columns c0..c1 and rows r0..r1, both ends included and within the cells; 0 when empty.
    double mean(int c0, int c1, int r0, int r1) const;

private:
    double at(int r, int c) const { return sums_[std::size_t(r) * std::size_t(n_ + 1) + std::size_t(c)]; }

    int n_ = 0;
    int m_ = 0;
    std::vector<double> sums_{};
};

// A layer's weight at lot point (lx, ly), `distance` from the lot, over a lot of W x H corners.
double layerWeight(const SummedTable& table, double lx, double ly, double distance, int cornersX, int cornersY);

// The lot's painted ground carried out from its edges; `ground` is the skirt ground's material.
void addLotGroundBlend(SceneBuilder& builder, const SkirtGround& ground, const LotGroundLook& look, int groundMaterial);

} // namespace wrn::scene::skirt
