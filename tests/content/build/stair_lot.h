#pragma once

#include "content/build/stairs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::content::test {

// A small lot held in memory that answers stair building's questions and logs every call it gets. Corner
// heights default to 3 units a level; level 0 has a floor everywhere, other levels only where `floors` says.
struct StairLot {
    using Key = std::tuple<int, int, int>; // x, y, level

    int width = 8; // tiles
    int depth = 8;
    int lowestLevel = 0;
    int highestLevel = 2;

    std::map<Key, float> heights;
    std::set<Key> floors;
    std::set<std::pair<int, int>> waterCorners;                 // ground corners below the water
    std::set<std::tuple<int, int, int, int>> stageQuarters;     // tile and the side its quarter lies at
    std::set<Key> pools;                                        // tiles that are wholly pool
    std::set<std::tuple<std::uint32_t, int, int, int>> blocked; // guid and tile of pieces that would be refused
    std::vector<StairWorld::Wall> walls;
    std::set<Key> fixedCorners;                      // never may move
    std::function<bool(StairTile, float)> mayMoveTo; // an extra rule, when set

    std::vector<std::string> log;
    std::vector<std::pair<StairTile, float>> moves;

    // Callbacks over this lot; the lot must outlive them.
    StairWorld world();

    float height(int x, int y, int level) const;
    void setHeight(int x, int y, int level, float value);
    void setTileHeights(int x, int y, int level, float value); // all four corners
    void setLevelHeight(int level, float value);               // every corner of the lot on that level
    void addFloors(int x0, int y0, int x1, int y1, int level); // the tiles of an inclusive box
    void addStageTile(int x, int y, int level);                // all four quarters

    std::vector<std::string> calls(std::string_view name) const; // logged lines that start with the name
    bool called(std::string_view name) const;

    bool tileInLot(StairTile tile) const;
    bool cornerInLot(StairTile corner) const;
    bool hasFloor(StairTile tile) const;
    float heightAt(StairPoint point) const;
};

// A staircase whose pieces each have a GUID of their own.
inline constexpr StairProduct kTestStaircase{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 30};

// An 8 x 8 lot with a loft on level 1 over the tiles with y 0 and 1, 3 units above flat ground at 0: stairs from
// (3, 1) through side 2 reach the ground with their bottom at (3.5, 6).
StairLot loftLot();

// The pieces handed to a piece test, which refuses the nth piece of one GUID when asked to.
struct PieceLog {
    std::vector<StairPiece> pieces;
    std::uint32_t refuseGuid = 0;
    int refuseNth = 0; // 1 for the first piece of that GUID; 0 refuses nothing

    StairPieceTest test();
    int steps() const; // the pieces marked as steps
};

std::string describe(const StairError& error);
std::string describe(const StairPiece& piece);
std::vector<std::string> described(const std::vector<StairError>& errors);
std::vector<std::string> described(const std::vector<StairPiece>& pieces);
std::string errorAt(int reason, float x, float y, int level); // an error as describe words it

} // namespace wrn::content::test
