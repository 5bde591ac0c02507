/*
 * Cuts the input into a pagoda tuning and up to two roof entries, and asks each roof for its
 * straight and its turned shape. A shape that comes back has its size checked before its surface,
 * masks and bends are queried, at points both on and off it. The size-only calls are then compared
 * with the full shapes, and a roof may not have both. The entry's floats pass through unfiltered,
 * so infinities and NaN reach the shape code.
 */
#include "scene/roofs/roof_shapes.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

// Roof entries with any float bits, and a pagoda tuning from the input, through every roof shape question: no crash,
// no grid past its limits, bends sorted between 0 and 1, and a sized roof as large as the shaped one.
namespace {

namespace scene = wrn::scene;
using wrn::fuzz::require;

// Eleven 4-byte words, read by roofOf at offsets 0 to 40.
constexpr std::size_t kEntryBytes = 44;
constexpr std::size_t kTuningBytes = 21; // a byte of switches, then five floats
// A turned pagoda may hold 16 million points, so only a couple of roofs an input.
constexpr std::size_t kMostEntries = 2;
constexpr int kPlainSide = 1027; // points a side of a straight roof that isn't a pagoda: 512 tiles and the eaves

// Copied rather than cast, because entries start after 21 bytes and so aren't aligned. Value must
// be trivially copyable.
template <typename Value> Value read(const std::uint8_t* bytes) {
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Bit 0x20 means no tuning at all, and the low four bits choose which eaves are set. The floats
// keep their places whatever the bits: switches of 0x05 set eaveX from byte 5 and diagonalEaveX
// from byte 13, and leave the other two empty.
std::optional<wrn::content::PagodaTuning> tuningOf(const std::uint8_t* bytes) {
    const std::uint8_t switches = bytes[0];
    if (switches & 0x20) return std::nullopt;
    wrn::content::PagodaTuning tuning;
    tuning.slopeControlY = read<float>(bytes + 1);
    std::optional<float>* eaves[] = {&tuning.eaveX, &tuning.eaveY, &tuning.diagonalEaveX, &tuning.diagonalEaveY};
    for (int i = 0; i < 4; ++i)
        if (switches & (1 << i)) *eaves[i] = read<float>(bytes + 5 + 4 * i);
    return tuning;
}

wrn::roofs::Roof roofOf(const std::uint8_t* bytes) {
    wrn::roofs::Roof roof;
    roof.id = read<std::uint32_t>(bytes);
    roof.x1 = read<float>(bytes + 4);
    roof.y1 = read<float>(bytes + 8);
    roof.level = read<std::int32_t>(bytes + 12);
    roof.x2 = read<float>(bytes + 16);
    roof.y2 = read<float>(bytes + 20);
    roof.word6 = read<std::uint32_t>(bytes + 24);
    // The remainder keeps the rare valid kinds in easy reach: 48 becomes 16, a pagoda.
    roof.shape = read<std::uint32_t>(bytes + 28) % 32; // every kind the shapes know, and some they don't
    roof.word8 = read<std::uint32_t>(bytes + 32);
    roof.slope = read<float>(bytes + 36);
    roof.word10 = read<std::uint32_t>(bytes + 40);
    return roof;
}

// The ends must be exactly 0 and 1; equal neighbors count as sorted.
void checkBends(const std::vector<float>& bends) {
    require(bends.size() >= 2 && bends.front() == 0 && bends.back() == 1, "bends lack an end");
    require(std::is_sorted(bends.begin(), bends.end()), "bends are not sorted");
}

void askGrid(const scene::RoofGrid& grid, const wrn::roofs::Roof& roof) {
    // Shapes 16 to 18 are the pagodas, which have their own limit on points a side.
    const bool pagoda = roof.shape >= 16 && roof.shape <= 18;
    const int side = pagoda ? scene::kMaxStraightSide : kPlainSide;
    require(grid.columns >= 2 && grid.columns <= side && grid.rows >= 2 && grid.rows <= side, "a grid too large");
    require(grid.heights.size() == std::size_t(grid.columns) * std::size_t(grid.rows), "a grid's values miscounted");
    const scene::RoofPoint points[] = {{roof.x1, roof.y1}, {roof.x2, roof.y2}, {grid.originX, grid.maxY()}};
    // One level below the lowest int would overflow, so that level stays as it is.
    const int below = roof.level == std::numeric_limits<int>::min() ? roof.level : roof.level - 1;
    for (const scene::RoofPoint& p : points) {
        (void)grid.surface(p[0], p[1]);
        (void)grid.heightFrom(p[0], p[1], below);
        (void)grid.heightFrom(p[0], p[1], roof.level);
        (void)grid.pointHeight(p[0], p[1]);
        (void)grid.inOverhang(p[0], p[1]);
    }
    checkBends(grid.bends(points[0], points[1]));
    checkBends(grid.bends(points[1], points[2]));
    // The last pair lies outside the grid, at row -1, which the masks and parity must accept. Note
    // that parity takes the column first.
    for (auto [row, column] : {std::pair{0, 0}, {grid.rows / 2, grid.columns / 2}, {grid.rows - 1, 0}, {-1, 3}})
        (void)(grid.ridgeMask(row, column) + grid.hipMask(row, column) + grid.parity(column, row));
}

void askDiagonal(const scene::DiagonalRoof& roof, const wrn::roofs::Roof& entry) {
    // Four points a unit and one to close the side: 2 units would give 9.
    const int side = 4 * scene::kMaxDiagonalUnits + 1;
    require(roof.columns >= 1 && roof.columns <= side && roof.rows >= 1 && roof.rows <= side,
            "a turned roof too large");
    require(roof.heights.size() == std::size_t(roof.columns) * std::size_t(roof.rows), "a roof's values miscounted");
    require(roof.tiles.size() <= scene::kMaxRoofTiles, "too many tiles");
    const scene::RoofPoint points[] = {{entry.x1, entry.y1}, {entry.x2, entry.y2}, roof.corners[0]};
    for (const scene::RoofPoint& p : points) {
        (void)roof.surface(p[0], p[1]);
        (void)roof.height(p[0], p[1]);
    }
    (void)roof.top();
    checkBends(roof.bends(points[0], points[1]));
    checkBends(roof.bends(points[1], points[2]));
    // The last pair is again outside, at row -1, where row % 4 is -1 as well, so z also gets a
    // negative third argument.
    for (auto [column, row] : {std::pair{0, 0}, {roof.columns / 2, roof.rows / 2}, {roof.columns - 1, 0}, {3, -1}})
        (void)(roof.ridgeMask(column, row) + roof.hipMask(column, row) + roof.z(column, row, row % 4));
}

// What the budget is asked on before the values are made: refused alike, and of the shaped roof's size.
template <typename Shape> bool sameSize(const std::optional<Shape>& sized, const std::optional<Shape>& shaped) {
    // If either is refused, both have to be.
    if (!sized || !shaped) return bool(sized) == bool(shaped);
    // The sized roof must carry no heights, which shows that the values weren't made.
    return sized->columns == shaped->columns && sized->rows == shaped->rows && sized->heights.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kTuningBytes) return 0;
    const std::optional<wrn::content::PagodaTuning> tuning = tuningOf(data);
    // Points into the optional above, which has to outlive the loop.
    const wrn::content::PagodaTuning* given = tuning ? &*tuning : nullptr;
    // Bytes short of a whole entry are ignored: 75 bytes leave 54 after the tuning, which is one
    // entry.
    const std::size_t entries = std::min((size - kTuningBytes) / kEntryBytes, kMostEntries);
    for (std::size_t i = 0; i < entries; ++i) {
        const wrn::roofs::Roof roof = roofOf(data + kTuningBytes + i * kEntryBytes);
        // Shares its four bytes with word6, so the base height takes no extra input.
        const float base = read<float>(data + kTuningBytes + i * kEntryBytes + 24);
        scene::RoofShape shape;
        shape.grid = scene::RoofGrid::of(roof, base, given);
        if (shape.grid) askGrid(*shape.grid, roof);
        // Asked even when no grid came back, to catch a size given for a refused roof.
        require(sameSize(scene::RoofGrid::sized(roof, base, given), shape.grid), "a sized roof unlike the shaped one");
        shape.diagonal = scene::DiagonalRoof::of(roof, base, given);
        if (shape.diagonal) askDiagonal(*shape.diagonal, roof);
        require(sameSize(scene::DiagonalRoof::sized(roof, base, given), shape.diagonal),
                "a sized turned roof unlike the shaped one");
        require(!shape.grid || !shape.diagonal, "a roof both straight and turned");
        (void)shape.height(roof.x1, roof.y1);
        // Runs with neither shape present too, and even then the bends must go from 0 to 1.
        checkBends(shape.bends({roof.x1, roof.y1}, {roof.x2, roof.y2}));
    }
    return 0;
}
