#pragma once

namespace wrn::sim {

// The pool water answers of the lot's outside grid, which behaviour code's room facts read. Tiles are in the room
// map's axes (x along `width`, y along `depth`) and levels as the room map counts them.
class OutsidePools {
public:
    virtual ~OutsidePools() = default;
    virtual int width() const = 0;
    virtual int depth() const = 0;
    // False outside the grid and for a quarter outside 0 to 3.
    virtual bool pool(int level, int x, int y, int quarter) const = 0;
};

} // namespace wrn::sim
