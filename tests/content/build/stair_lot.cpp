/*
 * Builds a stair world out of plain maps and sets, so that a test can shape a lot by hand and
 * later read back what the stair code asked of it. The callbacks made by world() first write a
 * line to the log, then answer from the lot's current data; moveCorner writes into the same map
 * that the height queries read, so a move shows in later answers. Pieces are gathered apart from
 * this, by the piece test that a PieceLog gives out. Errors and pieces are turned into one-line
 * strings, which is how the tests compare them.
 */
#include "content/build/stair_lot.h"

#include <cmath>
#include <sstream>

namespace wrn::content::test {

namespace {

void put(std::ostringstream&) {}

template <typename First, typename... Rest> void put(std::ostringstream& out, const First& first, const Rest&... rest) {
    out << ' ' << first;
    put(out, rest...);
}

// Joins the name and the arguments with single spaces, so ("moveCorner", 3, 5, 0, 1.5f) gives
// "moveCorner 3 5 0 1.5". Floats take the stream's default six significant digits, so values that
// differ beyond those give equal text.
template <typename... Args> std::string line(std::string_view name, const Args&... args) {
    std::ostringstream out;
    out << name;
    put(out, args...);
    return out.str();
}

} // namespace

float StairLot::height(int x, int y, int level) const {
    const auto found = heights.find({x, y, level});
    // A corner without an entry falls back to its level's default: 6 for level 2, -3 for level -1.
    return found != heights.end() ? found->second : 3.0f * static_cast<float>(level);
}

void StairLot::setHeight(int x, int y, int level, float value) { heights[{x, y, level}] = value; }

void StairLot::setTileHeights(int x, int y, int level, float value) {
    // Corners are shared, so the tiles around this one slope towards the new height.
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx)
            setHeight(x + dx, y + dy, level, value);
}

void StairLot::setLevelHeight(int level, float value) {
    // Corners run one past the tiles, so an 8 x 8 lot gets 9 x 9 entries. The size is read at the
    // time of the call: change width or depth first, or the added corners keep the default height.
    for (int y = 0; y <= depth; ++y)
        for (int x = 0; x <= width; ++x)
            setHeight(x, y, level, value);
}

void StairLot::addFloors(int x0, int y0, int x1, int y1, int level) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            floors.insert({x, y, level});
}

void StairLot::addStageTile(int x, int y, int level) {
    for (int side : {1, 2, 4, 8})
        stageQuarters.insert({x, y, level, side});
}

std::vector<std::string> StairLot::calls(std::string_view name) const {
    std::vector<std::string> found;
    // A match must end at the end of the entry or at a space, so the name may carry leading
    // arguments: "tileInLot 3 2" finds "tileInLot 3 2 0" but not "tileInLot 3 25 0".
    for (const std::string& entry : log)
        if (entry.compare(0, name.size(), name) == 0 && (entry.size() == name.size() || entry[name.size()] == ' '))
            found.push_back(entry);
    return found;
}

bool StairLot::called(std::string_view name) const { return !calls(name).empty(); }

bool StairLot::tileInLot(StairTile tile) const {
    return tile.x >= 0 && tile.y >= 0 && tile.x < width && tile.y < depth && tile.level >= lowestLevel &&
           tile.level <= highestLevel;
}

bool StairLot::cornerInLot(StairTile corner) const {
    // The far ends are included, unlike for tiles: with width 8, corner x 8 is in the lot and tile
    // x 8 is not.
    return corner.x >= 0 && corner.y >= 0 && corner.x <= width && corner.y <= depth && corner.level >= lowestLevel &&
           corner.level <= highestLevel;
}

bool StairLot::hasFloor(StairTile tile) const {
    // The lot test comes first, so neither the ground beyond the edge nor an entry in `floors` out
    // there counts as a floor.
    if (!tileInLot(tile)) return false;
    return tile.level == 0 || floors.count({tile.x, tile.y, tile.level}) != 0;
}

// Blends the four corner heights around the point, first along x and then along y. With 0 at x 3
// and 2 at x 4 on both rows, x 3.25 gives 0 * 0.75 + 2 * 0.25 = 0.5.
float StairLot::heightAt(StairPoint point) const {
    // A plain cast would take -0.5 to 0 and leave a negative fraction; floor gives -1 and a
    // fraction of 0.5.
    const float x0 = std::floor(point.x);
    const float y0 = std::floor(point.y);
    const float fx = point.x - x0;
    const float fy = point.y - y0;
    const int x = static_cast<int>(x0);
    const int y = static_cast<int>(y0);
    const float low = height(x, y, point.level) * (1 - fx) + height(x + 1, y, point.level) * fx;
    const float high = height(x, y + 1, point.level) * (1 - fx) + height(x + 1, y + 1, point.level) * fx;
    return low * (1 - fy) + high * fy;
}

// The callbacks point back at this lot, so changes to its sets after this call still take effect,
// while lowestLevel is a copy and does not follow. Worlds made from one lot share its log.
StairWorld StairLot::world() {
    StairWorld world;
    world.hasFloor = [this](StairTile tile) {
        log.push_back(line("hasFloor", tile.x, tile.y, tile.level));
        return hasFloor(tile);
    };
    world.cornerHeight = [this](StairTile corner) {
        log.push_back(line("cornerHeight", corner.x, corner.y, corner.level));
        return height(corner.x, corner.y, corner.level);
    };
    world.heightAt = [this](StairPoint point) {
        log.push_back(line("heightAt", point.x, point.y, point.level));
        return heightAt(point);
    };
    world.tileInLot = [this](StairTile tile) {
        log.push_back(line("tileInLot", tile.x, tile.y, tile.level));
        return tileInLot(tile);
    };
    world.cornerInLot = [this](StairTile corner) {
        log.push_back(line("cornerInLot", corner.x, corner.y, corner.level));
        return cornerInLot(corner);
    };
    world.lowestLevel = lowestLevel;
    world.cornerUnderWater = [this](int x, int y) {
        log.push_back(line("cornerUnderWater", x, y));
        return waterCorners.count({x, y}) != 0;
    };
    world.stageSide = [this](StairTile tile, std::uint8_t side) {
        // A std::uint8_t would be streamed as a character, hence the widening to int.
        log.push_back(line("stageSide", tile.x, tile.y, tile.level, int{side}));
        return stageQuarters.count({tile.x, tile.y, tile.level, int{side}}) != 0;
    };
    world.onStage = [this](StairTile tile) {
        log.push_back(line("onStage", tile.x, tile.y, tile.level));
        for (int side : {1, 2, 4, 8})
            if (stageQuarters.count({tile.x, tile.y, tile.level, side})) return true;
        return false;
    };
    world.stageCorner = [this](StairTile corner) {
        log.push_back(line("stageCorner", corner.x, corner.y, corner.level));
        // A corner touches the tiles at x - 1 and x on rows y - 1 and y; a quarter on one of them
        // is enough.
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 0; ++dx)
                for (int side : {1, 2, 4, 8})
                    if (stageQuarters.count({corner.x + dx, corner.y + dy, corner.level, side})) return true;
        return false;
    };
    world.poolBelow = [this](StairTile tile) {
        log.push_back(line("poolBelow", tile.x, tile.y, tile.level));
        // The pool is looked up one level down: an entry at level 0 answers for a tile on level 1,
        // and a ground tile needs an entry at level -1.
        return pools.count({tile.x, tile.y, tile.level - 1}) != 0;
    };
    world.pieceBlocked = [this](std::uint32_t guid, StairTile tile, int direction) {
        log.push_back(line("pieceBlocked", guid, tile.x, tile.y, tile.level, direction));
        // The direction is logged but plays no part in the match, so a blocked piece is refused
        // whichever way it faces.
        return blocked.count({guid, tile.x, tile.y, tile.level}) != 0;
    };
    world.hasWall = [this](float x0, float y0, float x1, float y1, int level) {
        log.push_back(line("hasWall", x0, y0, x1, y1, level));
        for (const StairWorld::Wall& wall : walls) {
            if (wall.level != level) continue;
            // The ends may come in either order but must be equal: a wall from (2, 4) to (5, 4) is
            // not found by asking for (3, 4) to (4, 4).
            if ((wall.x0 == x0 && wall.y0 == y0 && wall.x1 == x1 && wall.y1 == y1) ||
                (wall.x0 == x1 && wall.y0 == y1 && wall.x1 == x0 && wall.y1 == y0))
                return true;
        }
        return false;
    };
    world.walls = [this] {
        log.push_back("walls");
        return walls;
    };
    world.mayMoveCorner = [this](StairTile corner, float to) {
        log.push_back(line("mayMoveCorner", corner.x, corner.y, corner.level, to));
        // Fixed corners and corners off the lot are refused before the extra rule is asked, so
        // mayMoveTo can narrow what is allowed but not widen it.
        if (!cornerInLot(corner) || fixedCorners.count({corner.x, corner.y, corner.level})) return false;
        return !mayMoveTo || mayMoveTo(corner, to);
    };
    world.moveCorner = [this](StairTile corner, float to) {
        log.push_back(line("moveCorner", corner.x, corner.y, corner.level, to));
        // The move is recorded and carried out without a look at mayMoveCorner.
        moves.push_back({corner, to});
        setHeight(corner.x, corner.y, corner.level, to);
    };
    return world;
}

StairLot loftLot() {
    StairLot lot;
    lot.addFloors(0, 0, 7, 1, 1);
    lot.setLevelHeight(0, 0);
    lot.setLevelHeight(1, 3);
    return lot;
}

// The test points back at this log, which must stay in place while the test is in use. A piece is
// stored before the decision, so a refused piece is in the list too.
StairPieceTest PieceLog::test() {
    return [this](const StairPiece& piece) {
        pieces.push_back(piece);
        if (piece.guid != refuseGuid || refuseNth == 0) return true;
        // Counts the pieces of that GUID so far, this one included. With refuseNth 2 the first
        // passes, the second is refused and a third would pass again.
        int seen = 0;
        for (const StairPiece& handed : pieces)
            seen += handed.guid == refuseGuid;
        return seen != refuseNth;
    };
}

int PieceLog::steps() const {
    int count = 0;
    for (const StairPiece& piece : pieces)
        count += piece.step;
    return count;
}

std::string describe(const StairError& error) {
    return line("error", error.reason, "at", error.x, error.y, error.level);
}

std::string describe(const StairPiece& piece) {
    return line("piece", piece.guid, piece.x, piece.y, piece.level, "dir", piece.direction, "height", piece.height,
                "price", piece.price, piece.step ? "step" : "-", "flags", piece.addFlags, piece.setFlags ? "set" : "-");
}

std::vector<std::string> described(const std::vector<StairError>& errors) {
    std::vector<std::string> lines;
    for (const StairError& error : errors)
        lines.push_back(describe(error));
    return lines;
}

std::vector<std::string> described(const std::vector<StairPiece>& pieces) {
    std::vector<std::string> lines;
    for (const StairPiece& piece : pieces)
        lines.push_back(describe(piece));
    return lines;
}

std::string errorAt(int reason, float x, float y, int level) { return describe(StairError{reason, x, y, level}); }

} // namespace wrn::content::test
