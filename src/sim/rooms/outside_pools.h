#pragma once

#include <optional>

namespace wrn::sim {

// The answers of the lot's outside grid that behaviour code's room facts and the scripts' weather query read. Tiles are
// in the room map's axes (x along `width`, y along `depth`) and levels as the room map counts them.
class OutsidePools {
public:
    virtual ~OutsidePools() = default;
    virtual int width() const = 0;
    virtual int depth() const = 0;
    // False outside the grid and for a quarter outside 0 to 3.
    virtual bool pool(int level, int x, int y, int quarter) const = 0;
    // Whether the quarter holding the point is open to the sky; none outside the grid.
    virtual std::optional<bool> open(int level, float x, float y) const = 0;
};

} // namespace wrn::sim
