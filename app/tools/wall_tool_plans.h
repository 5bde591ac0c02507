#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The wall tool's geometry on the live lot's route plane: the drawing mode, the snapped corner and the plan of unit
// wall pieces a drag makes. Pure functions over plain values.
struct WallTool {
    // A lot corner; level 1 is the ground storey.
    struct Corner {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t level = 1;

        bool operator==(const Corner&) const = default;
    };
    using Piece = std::pair<Corner, Corner>;

    struct Plan {
        Corner end{0, 0, 1};
        std::vector<Piece> runs;
        bool diagonal = false; // a diagonal line or a diagonal room; picks the size text's form
        std::int32_t kind = 0; // 0 line, 1 room, 2 diagonal room, 3 octagon room

        bool operator==(const Plan&) const = default;
    };

    using Mode = std::int32_t;
    static constexpr Mode kLine = 0;
    static constexpr Mode kDemolish = 1;
    static constexpr Mode kRoom = 2;
    static constexpr Mode kDiagonalRoom = 3;
    static constexpr Mode kOctagonRoom = 4;

    // The unit steps of a line by direction index.
    static constexpr std::array<std::array<std::int32_t, 2>, 8> kSteps{
        {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}};

    static Mode modeFor(bool control, bool shift, bool alt, Mode base);
    // The mode of the chosen catalog wall tool's kind.
    static Mode baseMode(std::int32_t kind);
    // The corner nearest a route point; halves go up.
    static Corner snap(float x, float y, std::int32_t level);
    static Plan line(const Corner& start, float x, float y);
    static Plan room(const Corner& start, float x, float y);
    // The corner of the cursor's cell edge that diagonal pieces from the start can reach.
    static Corner diagonalEnd(const Corner& start, float x, float y);
    static Plan diagonalRoom(const Corner& start, float x, float y);
    static Plan octagonRoom(const Corner& start, std::int32_t size, std::int32_t turn);
    static std::string sizeText(const Corner& start, const Plan& plan);
    // Unit pieces from `from` along an axis or a diagonal to `to`, all on from's level.
    static void addRun(std::vector<Piece>& pieces, const Corner& from, const Corner& to);
};

} // namespace app
