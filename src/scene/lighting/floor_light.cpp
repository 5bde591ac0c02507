/*
 * Lights one floor's grid of cells from a list of lamps and reads the result back at a point.
 * light resets the cells to ambient, keeps the lamps that arrive, and takes them in groups of
 * similar falloff: each group is deposited on the cells under its lamps, then spread by letting
 * cells pull light from their neighbours. The flags changed and changedNext in each half carry the
 * newly raised places from one iteration to the next. One work budget covers choosing, depositing
 * and spreading; when it runs out, the grid keeps the light reached so far and light returns
 * false.
 */
#include "scene/lighting/floor_light.h"

#include "diag/log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace wrn::scene::floorlight {
namespace {

constexpr int kMaxSide = 256;
// Counted in cell visits, floor tests and pulls, not in time, so the same input stops at the same
// point. It can fall below 0, hence the tests for <= 0 rather than == 0.
constexpr std::int64_t kWorkBudget = 32'000'000;
constexpr std::int64_t kMaxLevelsAbove = 32;
constexpr double kRectLimit = 514;             // a rectangle end past the largest grid, kept in int range
constexpr double kSameFalloff = double(0.01f); // lights this close in falloff spread as one group
constexpr double kPullFloor = double(0.01f);   // light a pulled half gains over its share of the neighbour's
constexpr double kDiagonalDecay = 1.4;

// The three neighbours on one side a cell pulls light from.
using Triple = std::array<int, 3>;
// Odd directions are the diagonals, and each belongs to two triples: 1 is on the left and also
// above.
constexpr Triple kFromLeft{1, 2, 3};
constexpr Triple kFromRight{5, 6, 7};
constexpr Triple kFromAbove{7, 0, 1};
constexpr Triple kFromBelow{3, 4, 5};

bool usableSide(std::int32_t side) { return side >= 1 && side <= kMaxSide; }

// Inclusive cells; empty when x1 < x0 or y1 < y0.
struct Box {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;

    bool empty() const { return x1 < x0 || y1 < y0; }
    void extend(int cx, int cy) {
        // Without this case the first cell would stretch the box from its default corner at 0, 0.
        if (empty()) {
            *this = {cx, cy, cx, cy};
            return;
        }
        x0 = std::min(x0, cx);
        y0 = std::min(y0, cy);
        x1 = std::max(x1, cx);
        y1 = std::max(y1, cy);
    }
};

// Holds the value before the cast, which is undefined for a double outside int's range. NaN fails
// the second test and gives -1.
int rectEnd(double sum) {
    if (sum >= kRectLimit) return int(kRectLimit);
    if (!(sum > -2)) return -1;
    return int(std::floor(sum));
}

// The light's rectangle in cells, ordered and clipped to the grid.
Box cellRect(const Grid& grid, const LightSource& light) {
    auto span = [](float from, float to, int cells) {
        // A tile is two cells wide, so a light from 1 to 2 gives floor(2.5) = 2 and floor(3.5) =
        // 3, the two cells of tile 1. A light of no width at 1 gives 2 and 1, which the swap turns
        // into the cells on both sides of it. Clipping can leave the span empty for a light off
        // the grid.
        int a = rectEnd(double(from) * 2 + 0.5);
        int b = rectEnd(double(to) * 2 - 0.5);
        if (b < a) std::swap(a, b);
        return std::pair{std::max(a, 0), std::min(b, cells - 1)};
    };
    auto [x0, x1] = span(light.minX, light.maxX, 2 * grid.width);
    auto [y0, y1] = span(light.minY, light.maxY, 2 * grid.height);
    return {x0, y0, x1, y1};
}

bool hasRoom(const Cell& cell, std::int16_t room) {
    return std::any_of(cell.halves.begin(), cell.halves.end(),
                       [&](const Half& half) { return half.present && half.room == room; });
}

// The state of one run over one grid. It keeps references, so the grid and stops must outlive it.
// For each group the order is deposit, startSpreading, spread; the budget carries over from group
// to group.
class Lighting {
public:
    Lighting(Grid& grid, const StopsLight& stops) : grid_(grid), stops_(stops) {}

    bool reaches(const LightSource& light);
    bool deposit(const LightSource& light, Box& box);
    void spread(Box box, float decay);
    bool budgetLeft() const { return budget_ > 0; }
    void startSpreading();

private:
    bool passesFloors(const LightSource& light, int cx, int cy);
    bool pull(int cx, int cy, const Triple& from, bool sourcesOnly);
    bool pullFrom(Half& half, const Half& neighbour, double step);
    void sweepRows(Box& box);
    void sweepColumns(Box& box);

    Grid& grid_;
    const StopsLight& stops_;
    std::int64_t budget_ = kWorkBudget;
    double step_ = 0;         // the decay of a straight step in the running spread
    Box newBox_;              // the cells raised in the running iteration
    std::int64_t raised_ = 0; // channels raised in the running iteration
};

// Whether the light of a lamp above the grid gets through every floor down to it at this cell.
bool Lighting::passesFloors(const LightSource& light, int cx, int cy) {
    if (!stops_) {
        budget_ -= std::int64_t(light.level) - grid_.level;
        return true;
    }
    // Tests the lamp's own level down to the one just above the grid: a lamp on level 3 over a
    // grid on level 1 tests 3 and 2.
    for (std::int64_t level = light.level; level > grid_.level; --level) {
        budget_ -= 1;
        if (stops_(cx, cy, int(level))) return false;
    }
    return true;
}

// Whether the light arrives on some cell of its room inside its rectangle.
bool Lighting::reaches(const LightSource& light) {
    Box rect = cellRect(grid_, light);
    bool above = light.level > grid_.level;
    for (int cy = rect.y0; cy <= rect.y1; ++cy) {
        for (int cx = rect.x0; cx <= rect.x1; ++cx) {
            // The loop goes on when the budget runs out here; chooseLights looks at it only
            // between lamps.
            budget_ -= 1;
            if (!hasRoom(*grid_.at(cx, cy), light.room)) continue;
            if (!above || passesFloors(light, cx, cy)) return true;
        }
    }
    return false;
}

// Returns whether some channel rose, and widens box by the raised cells, so the lamps of a group
// can share one box.
bool Lighting::deposit(const LightSource& light, Box& box) {
    Box rect = cellRect(grid_, light);
    if (rect.empty() || budget_ <= 0) return false;
    std::int64_t levelsAbove = std::int64_t(light.level) - grid_.level;
    bool raisedAny = false;
    for (int cy = rect.y0; cy <= rect.y1; ++cy) {
        for (int cx = rect.x0; cx <= rect.x1; ++cx) {
            if (budget_ < 1) return raisedAny;
            budget_ -= 1;
            Cell& cell = *grid_.at(cx, cy);
            if (!hasRoom(cell, light.room)) continue;
            float scale = light.floorScale;
            if (levelsAbove > 0) {
                if (light.interFloorFalloff >= 1 || !passesFloors(light, cx, cy)) continue;
                // Applied once a level: a falloff of 0.5 over two levels leaves a quarter of the
                // scale.
                for (std::int64_t i = 0; i < levelsAbove; ++i)
                    scale = float((1.0 - double(light.interFloorFalloff)) * double(scale));
            }
            for (Half& half : cell.halves) {
                if (!half.present || half.room != light.room) continue;
                bool rose = false;
                for (std::size_t c = 0; c < 3; ++c) {
                    float value = scale * light.color[c];
                    // The brighter value wins and lamps don't add up: two equal lamps light a cell
                    // like one. A NaN value fails the test and is ignored.
                    if (value > half.color[c]) {
                        half.color[c] = value;
                        rose = true;
                    }
                }
                if (!rose) continue;
                // Marks the half as a source for the first sweeps of spread.
                half.changed = 1;
                box.extend(cx, cy);
                raisedAny = true;
            }
        }
    }
    return raisedAny;
}

// resetToAmbient doesn't touch changedNext, so old marks are cleared here before spread copies
// them into changed.
void Lighting::startSpreading() {
    budget_ -= std::int64_t(grid_.cells.size());
    for (Cell& cell : grid_.cells)
        for (Half& half : cell.halves)
            half.changedNext = 0;
}

// A channel takes other / (1 + step) plus the pull floor, but only when the neighbour's share
// beats what it has. With step 0.25 and a neighbour at 1, an own value of 0.5 rises to 0.81 while
// 0.9 stays.
bool Lighting::pullFrom(Half& half, const Half& neighbour, double step) {
    double keep = double(float(1.0 / (step + 1.0)));
    int rose = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        double own = half.color[c];
        double other = neighbour.color[c];
        if (step * own < other - own) {
            half.color[c] = float(keep * other + kPullFloor);
            ++rose;
        }
    }
    if (rose == 0) return false;
    // changed lets the next cells of the same sweep pull from this half at once; changedNext makes
    // it a source in the next iteration.
    half.changed = 1;
    half.changedNext = 1;
    raised_ += rose;
    return true;
}

// False also stands for a spent budget or a cell off the grid, which ends a sweep's run past its
// box. With sourcesOnly, neighbours not marked as changed are passed over.
bool Lighting::pull(int cx, int cy, const Triple& from, bool sourcesOnly) {
    if (budget_ <= 0) return false;
    budget_ -= 1;
    Cell* cell = grid_.at(cx, cy);
    if (!cell) return false;
    bool raisedAny = false;
    for (Half& half : cell->halves) {
        if (!half.present) continue;
        for (int k : from) {
            // Bit k of dirs lets light in from direction k, and bit k of otherHalf picks the
            // neighbour's half: with otherHalf 4, direction 2 reads half 1 and the others half 0.
            if (!(half.dirs >> k & 1)) continue;
            Cell* next = grid_.at(cx + kDirX[std::size_t(k)], cy + kDirY[std::size_t(k)]);
            if (!next) continue;
            const Half& neighbour = next->halves[half.otherHalf >> k & 1];
            if (!neighbour.present || (sourcesOnly && !neighbour.changed)) continue;
            double step = k % 2 == 1 ? step_ * kDiagonalDecay : step_;
            raisedAny |= pullFrom(half, neighbour, step);
        }
    }
    if (raisedAny) newBox_.extend(cx, cy);
    return raisedAny;
}

// Each row pulls from its left then its right side in place, running past the box while light still rises.
void Lighting::sweepRows(Box& box) {
    int columns = 2 * grid_.width;
    for (int cy = box.y0; cy <= box.y1; ++cy) {
        for (int cx = box.x0; cx < columns; ++cx) {
            bool rose = pull(cx, cy, kFromLeft, true);
            // Cells inside the box are all visited even if nothing rises; past its edge, the first
            // cell that doesn't rise ends the run.
            if (cx <= box.x1) continue;
            if (!rose) break;
            // The wider box also holds for the rows below and for the run back to the left.
            box.x1 = cx;
        }
        for (int cx = box.x1; cx >= 0; --cx) {
            bool rose = pull(cx, cy, kFromRight, true);
            if (cx >= box.x0) continue;
            if (!rose) break;
            box.x0 = cx;
        }
    }
}

// Works on the box sweepRows has widened, so light that moved sideways goes up and down in the
// same iteration.
void Lighting::sweepColumns(Box& box) {
    int rows = 2 * grid_.height;
    for (int cx = box.x0; cx <= box.x1; ++cx) {
        for (int cy = box.y0; cy < rows; ++cy) {
            bool rose = pull(cx, cy, kFromAbove, false);
            if (cy <= box.y1) continue;
            if (!rose) break;
            box.y1 = cy;
        }
        for (int cy = box.y1; cy >= 0; --cy) {
            bool rose = pull(cx, cy, kFromBelow, true);
            if (cy >= box.y0) continue;
            if (!rose) break;
            box.y0 = cy;
        }
    }
}

// Each iteration sweeps rows, then columns, and the next one starts from the box of the cells just
// raised. It ends when nothing rose, the box is empty, or the steps or the budget are used up.
void Lighting::spread(Box box, float decay) {
    int iterations = std::min(grid_.steps, kMaxSteps);
    if (iterations < 1) return;
    step_ = double(decay);
    for (int done = 0; !box.empty() && budget_ >= 1;) {
        box.x0 = std::max(box.x0, 0);
        box.y0 = std::max(box.y0, 0);
        box.x1 = std::min(box.x1, 2 * grid_.width - 1);
        box.y1 = std::min(box.y1, 2 * grid_.height - 1);
        newBox_ = {};
        raised_ = 0;
        sweepRows(box);
        sweepColumns(box);
        // The sweeps widen the box by each cell they raise outside it, so this pass reaches all
        // the new marks. Afterwards changed means raised in this iteration.
        for (int cy = box.y0; cy <= box.y1; ++cy) {
            for (int cx = box.x0; cx <= box.x1; ++cx) {
                for (Half& half : grid_.at(cx, cy)->halves) {
                    half.changed = half.changedNext;
                    half.changedNext = 0;
                }
            }
        }
        if (raised_ == 0 || ++done >= iterations) return;
        box = newBox_;
    }
}

// Starting from ambient keeps light of an earlier call from staying behind when a lamp has gone.
void resetToAmbient(Grid& grid) {
    for (Cell& cell : grid.cells) {
        for (Half& half : cell.halves) {
            if (!half.present) continue;
            half.color = half.outdoor ? grid.outsideAmbient : grid.insideAmbient;
            half.changed = 0;
        }
    }
}

// The lights that arrive somewhere on the grid, in list order.
std::vector<const LightSource*> chooseLights(Lighting& work, const Grid& grid, const std::vector<LightSource>& lights) {
    std::vector<const LightSource*> chosen;
    for (const LightSource& light : lights) {
        if (!work.budgetLeft()) continue;
        std::int64_t levelsAbove = std::int64_t(light.level) - grid.level;
        // Lamps below this floor give it no light.
        if (levelsAbove < 0) continue;
        if (levelsAbove > kMaxLevelsAbove) {
            WRN_WARN_ONCE("floor light: a light more than 32 levels above a floor leaves it unlit");
            continue;
        }
        // NaN would break the ordering that stable_sort needs, and two infinite falloffs would
        // differ by NaN in the grouping test.
        if (!std::isfinite(light.falloff)) continue;
        if (work.reaches(light)) chosen.push_back(&light);
    }
    return chosen;
}

} // namespace

bool Grid::fits() const {
    // A tile has 2 by 2 cells, so 3 by 2 tiles need 24 cells. The sides are checked first, so a
    // negative one never reaches the casts.
    return usableSide(width) && usableSide(height) && cells.size() == 4 * std::size_t(width) * std::size_t(height) &&
           tiles.size() == std::size_t(width) * std::size_t(height);
}

const Cell* Grid::at(int cx, int cy) const {
    if (!usableSide(width) || !usableSide(height) || cx < 0 || cy < 0 || cx >= 2 * width || cy >= 2 * height)
        return nullptr;
    // Rows are 2 * width cells long: with width 3, cell (1, 2) is at index 13.
    std::size_t index = std::size_t(cy) * 2 * std::size_t(width) + std::size_t(cx);
    return index < cells.size() ? &cells[index] : nullptr;
}

Cell* Grid::at(int cx, int cy) { return const_cast<Cell*>(std::as_const(*this).at(cx, cy)); }

bool light(Grid& grid, const std::vector<LightSource>& lights, const StopsLight& stops) {
    // A grid that doesn't fit is left untouched and still counts as done; false is kept for a
    // spent budget.
    if (!grid.fits()) return true;
    resetToAmbient(grid);
    Lighting work(grid, stops);
    std::vector<const LightSource*> chosen = chooseLights(work, grid, lights);
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const LightSource* a, const LightSource* b) { return a->falloff > b->falloff; });
    // The lights that reach farthest spread first, those of nearly one falloff together.
    for (std::size_t end = chosen.size(); end > 0;) {
        float falloff = chosen[end - 1]->falloff;
        std::size_t start = end - 1;
        // Compared with the group's smallest falloff, not with the previous lamp, so a group can't
        // drift: of 0.100, 0.105 and 0.112, the last starts a new group.
        while (start > 0 && std::fabs(double(chosen[start - 1]->falloff) - double(falloff)) < kSameFalloff)
            --start;
        Box box;
        bool raised = false;
        for (std::size_t i = start; i < end; ++i)
            raised |= work.deposit(*chosen[i], box);
        end = start;
        if (!raised || !work.budgetLeft()) continue;
        work.startSpreading();
        // The whole group spreads with its smallest falloff.
        work.spread(box, falloff * grid.threshold);
    }
    return work.budgetLeft();
}

const Half* halfAt(const Grid& grid, float x, float y) {
    // Written as a negated range test so that NaN coordinates are turned away too, before the
    // casts to int.
    if (!grid.fits() || !(x >= 0 && x < float(grid.width) && y >= 0 && y < float(grid.height))) return nullptr;
    int tileX = int(std::floor(x));
    int tileY = int(std::floor(y));
    const Tile& tile = grid.tiles[std::size_t(tileY) * std::size_t(grid.width) + std::size_t(tileX)];
    if (tile.floor != 1) return nullptr;
    double fx = double(x) - tileX - 0.5;
    double fy = double(y) - tileY - 0.5;
    // fx and fy are measured from the tile's middle, and each comparison adds 0 or 1: x = 2.75
    // gives tile 2, fx = 0.25 and cell column 5.
    const Cell& cell = *grid.at(2 * tileX + (fx >= 0), 2 * tileY + (fy >= 0));
    int side = 0;
    // A tile with a diagonal is split through its middle; a point exactly on the line belongs to
    // half 1. Other tiles use half 0.
    if (tile.diagonal == 1) side = fy < -fx ? 0 : 1;
    if (tile.diagonal == 2) side = fy < fx ? 0 : 1;
    const Half& half = cell.halves[std::size_t(side)];
    return half.present ? &half : nullptr;
}

// Gives black where halfAt finds no half.
std::array<float, 3> sample(const Grid& grid, float x, float y) {
    const Half* found = halfAt(grid, x, y);
    if (!found) return {};
    const Half& half = *found;
    std::array<float, 3> result{};
    bool removeAmbient = grid.removeOutsideAmbient && half.outdoor;
    // With the ambient removed, only what the lamps added is left, and either result is doubled: a
    // colour of 0.75 over an ambient of 0.25 gives 1.
    for (std::size_t c = 0; c < 3; ++c)
        result[c] = 2 * (removeAmbient ? half.color[c] - grid.outsideAmbient[c] : half.color[c]);
    return result;
}

} // namespace wrn::scene::floorlight
