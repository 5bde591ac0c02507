/*
 * Checks that building edits on a lot can be taken back. The entry point loads the lot and passes
 * the remaining bytes to `Script`, from which `Edits::run` decodes its steps. All steps work on
 * one lot, through one wall manager and one terrain edit, so each starts from what the earlier
 * ones left. `stateOf` takes the snapshots that terrain and levelling steps compare, while wall
 * and floor steps ask the model directly.
 */
#include "content/build/floors.h"
#include "content/build/stairs.h"
#include "content/build/wall_manager.h"
#include "content/build_scripts/build_scripts.h"
#include "content/lot/lot_reader.h"
#include "content/terrain/terrain_changes.h"
#include "content/terrain/terrain_edit.h"
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/string_map.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"
#include "formats/package/dbpf_package.h"

#include "fuzz_target.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A lot from the input drives the build model: the first two bytes (little-endian) give the length of a lot package,
// the rest is an edit script. Each step walls, fences, floors, moves terrain or lays stairs, and its undo must give
// back the lot as it was, its redo the lot as the step left it.
namespace {

using namespace wrn;
using content::Lot;
using content::TerrainCorner;
using content::WallSegment;
using Bytes = std::vector<std::uint8_t>;

// What building changes of a lot, as its writers make it, so that floats compare by their bits.
struct BuildState {
    // Keyed by instance, so a grid or graph that an undo adds or drops counts as a difference too.
    std::map<std::uint32_t, Bytes> grids;
    std::map<std::uint32_t, Bytes> flatGrids;
    std::map<std::uint32_t, Bytes> wallGraphs;
    Bytes wallLayer, stageLayer, archLayer, wallPatterns, floorPatterns, stagePatterns, posts;

    // Compares bytes throughout, so a NaN height equals its own copy, which it wouldn't as a
    // float, while 0 and -0 differ.
    friend bool operator==(const BuildState&, const BuildState&) = default;
};

// A damaged lot may hold a layer that its writer refuses. The error text then stands in for the
// bytes, so the lot can still be compared: the same refusal before and after counts as the same
// state.
template <typename Write> Bytes written(Write write) {
    try {
        return write();
    } catch (const std::runtime_error& error) {
        const std::string text = std::string("(unwritable) ") + error.what();
        return Bytes(text.begin(), text.end());
    }
}

BuildState stateOf(const Lot& lot) {
    BuildState state;
    for (const auto& [instance, grid] : lot.grids)
        state.grids[instance] = grid.cells;
    for (const auto& [instance, grid] : lot.flatGrids)
        state.flatGrids[instance] = grid.cells;
    for (const auto& graph : lot.wallGraphs)
        state.wallGraphs[graph.first] = written([&] { return wallgraph::write(graph.second); });
    state.wallLayer = written([&] { return walllayer::write(lot.wallLayer); });
    state.stageLayer = written([&] { return walllayer::write(lot.stageWallLayer); });
    state.archLayer = written([&] { return walllayer::write(lot.archWallLayer); });
    state.wallPatterns = written([&] { return stringmap::write(lot.wallPatterns); });
    state.floorPatterns = written([&] { return stringmap::write(lot.floorPatterns); });
    state.stagePatterns = written([&] { return stringmap::write(lot.stagePatterns); });
    state.posts = written([&] { return fencepostlayer::write(lot.fencePosts); });
    return state;
}

// The script's bytes, read one at a time; past the end every read gives 0.
class Script {
public:
    // Keeps a view, not a copy, so the bytes must outlive the script.
    explicit Script(std::span<const std::uint8_t> bytes) : bytes(bytes) {}
    // Asked only between steps: a step begun on the last byte still runs to its end, on zeros.
    bool done() const { return at >= bytes.size(); }
    std::uint8_t byte() { return at < bytes.size() ? bytes[at++] : 0; }
    // One byte as a signed step from -128 to 127; 0xFF gives -1.
    std::int32_t small() { return std::int8_t(byte()); }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// The negative and NaN entries make steps handle heights below ground and heights that compare
// false with everything.
constexpr std::array<float, 12> kHeights = {0,     0.5f, 0.75f, 1,  2.5f, 3,
                                            3.75f, -1,   -3,    10, 40,   std::numeric_limits<float>::quiet_NaN()};
constexpr std::array<unsigned, 4> kStyles = {1, 60, 62, 300}; // a wall, a fence, a half wall, a script style
constexpr std::array<const char*, 3> kPatterns = {"", "wood", "tile"};
constexpr std::size_t kAllWallsLayer = 7; // of the wall manager's layers

class Edits {
public:
    explicit Edits(Lot& lot)
        : lot(lot),
          walls(lot.wallGraphs, lot.grids, lot.wallLayer, lot.wallPatterns, content::wallBoundsOf(lot), scripts()) {
        // Only 60 and 62 are fences. Styles 1 and 300 get no answer here and are found in
        // `scripts()` instead.
        walls.fence = [](unsigned style) -> std::optional<content::WallManager::Fence> {
            if (style == 60) return content::WallManager::Fence{false, 2, 1.2f, false, false};
            if (style == 62) return content::WallManager::Fence{true, 0, 0.5f, false, false};
            return std::nullopt;
        };
        // These point into the caller's lot, as does the `lot` reference, so the lot must outlive
        // this object.
        walls.posts = &lot.fencePosts;
        walls.stageEntries = &lot.stageWallLayer;
        walls.archEntries = &lot.archWallLayer;
        walls.stagePatterns = &lot.stagePatterns;
    }

    void run(Script& script) {
        // The script's first byte is spent here, before any step: 4, 9, 14 and so on leave the
        // last argument empty, and the others make it 0.
        content::TerrainEdit edit(lot, walls, scripts(), {}, changes,
                                  script.byte() % 5 == 4 ? std::nullopt : std::optional<std::uint8_t>(0));
        // The cap bounds the time one input can take, since terrain steps write out the whole lot
        // several times.
        for (int step = 0; step < 64 && !script.done(); ++step) {
            // The remainder turns every byte value into a valid step, so no mutation of the script
            // is rejected.
            switch (script.byte() % 8) {
            case 0:
                wall(script);
                break;
            case 1:
                terrainStep([&] { edit.putCorner(corner(script, edit), height(script), script.byte() & 1); });
                break;
            case 2:
                terrainStep([&] {
                    const TerrainCorner at = corner(script, edit);
                    const float h = height(script);
                    // A refused move leaves the step empty, and `terrainStep` then checks that
                    // undoing and redoing nothing changes nothing.
                    if (!edit.check(at, h, content::TerrainEdit::kMoveFlags)) return;
                    // This tests the check itself: a corner on the border also shapes tiles off
                    // the lot, so it must have been refused.
                    fuzz::require(!onEdge(at, edit.bounds()), "a corner on the lot's edge passed its check");
                    edit.putCorner(at, h, false);
                });
                break;
            case 3:
                terrainStep([&] { edit.putGround(corner(script, edit), height(script)); });
                break;
            case 4:
                terrainStep([&] {
                    content::TerrainEdit::Refusals refusals;
                    const TerrainCorner from = corner(script, edit);
                    const TerrainCorner to = corner(script, edit);
                    // The box lies on the storey of `from`; the level read for `to` is dropped,
                    // though its byte is still consumed. The two corners come in any order, and
                    // the refusals are collected but not examined.
                    edit.flattenBox(from, {to.x, to.y, from.level}, height(script), kStyles[script.byte() % 4],
                                    refusals);
                });
                break;
            case 5:
                floors(script);
                break;
            case 6:
                levelling(script);
                break;
            case 7:
                terrainStep([&] { stairs(script, edit); });
                break;
            }
        }
    }

private:
    static const content::BuildScripts& scripts() {
        // Built on the first call and shared by all later inputs, so nothing may change it. It
        // knows just the two wall styles that `kStyles` uses, neither asking for a flat top or
        // bottom.
        static const content::BuildScripts kScripts = [] {
            content::BuildScripts made;
            content::WallStyle wall;
            wall.requiresFlatBottom = false;
            wall.requiresFlatTop = false;
            made.wallStyles[1] = wall;
            made.wallStyles[300] = wall;
            return made;
        }();
        return kScripts;
    }

    // A corner near the lot's low corner, or anywhere at all.
    TerrainCorner corner(Script& script, const content::TerrainEdit& edit) {
        const content::WallBounds& bounds = edit.bounds();
        // A mode byte of 0xFF is followed by 12 bytes, any other by 3.
        if (script.byte() == 0xFF) {
            std::int32_t far[3];
            for (std::int32_t& value : far) {
                std::uint32_t bits = 0;
                // Lowest byte first: 4, 0, 0, 0 gives 4, and 0, 0, 0, 0x80 gives INT32_MIN.
                for (int i = 0; i < 4; ++i)
                    bits |= std::uint32_t(script.byte()) << (8 * i);
                value = std::int32_t(bits);
            }
            return {far[0], far[1], far[2]};
        }
        // A lot may lie at the very ends of the 32-bit range, so the sum is made in 64 bits and
        // clamped: INT32_MAX - 5 plus 100 gives INT32_MAX instead of overflowing.
        auto near = [](std::int32_t base, std::int32_t step) {
            return std::int32_t(std::clamp<std::int64_t>(std::int64_t(base) + step, INT32_MIN, INT32_MAX));
        };
        // Braces evaluate left to right, so the bytes go to x, y and level in that order. The
        // remainder keeps its sign, giving -3 to 3, so storeys below the lowest are tried as well.
        return {near(bounds.minX, script.small()), near(bounds.minY, script.small()),
                near(bounds.minLevel, script.small() % 4)};
    }

    float height(Script& script) { return kHeights[script.byte() % kHeights.size()]; }

    // The corners round the lot's border, on every storey, belong to tiles off the lot.
    static bool onEdge(TerrainCorner corner, const content::WallBounds& bounds) {
        // A row of tiles has one more corner than tiles: with tiles 0 to 5, the border corners are
        // 0 and 6. The high side is compared in 64 bits because `maxX + 1` would overflow when
        // `maxX` is INT32_MAX.
        return corner.x == bounds.minX || corner.y == bounds.minY || std::int64_t(corner.x) == bounds.maxX + 1ll ||
               std::int64_t(corner.y) == bounds.maxY + 1ll;
    }

    void wall(Script& script) {
        const content::WallBounds& bounds = walls.bounds();
        const float x = float(std::int64_t(bounds.minX) + script.small());
        const float y = float(std::int64_t(bounds.minY) + script.small());
        const std::uint8_t shape = script.byte();
        // The shape holds two base-3 digits, each less 1, as the wall's direction. 5 gives (1, 0),
        // a wall along x; 8 gives (1, 1), a diagonal; 4 gives (0, 0), a wall without length.
        const float dx = float(int(shape % 3) - 1);
        const float dy = float(int((shape / 3) % 3) - 1);
        const WallSegment segment{x, y, x + dx, y + dy, bounds.minLevel + script.small() % 3};
        const unsigned style = kStyles[script.byte() % kStyles.size()];
        const std::string pattern = kPatterns[script.byte() % kPatterns.size()];
        // A refused wall is a normal outcome and ends the step.
        if (!walls.add(style, pattern, pattern, segment)) return;
        // Walls are told and taken away through the layer of all walls, which a lot may lack.
        if (!walls.layers().layers[kAllWallsLayer]) return;
        fuzz::require(walls.has(segment), "an added wall isn't there");
        // Undone, the wall is gone; done again, it stays.
        fuzz::require(walls.remove(segment), "an added wall can't be removed");
        fuzz::require(!walls.has(segment), "a removed wall is still there");
        walls.add(style, pattern, pattern, segment);
    }

    // A terrain step with its undo record: undone, the lot is as before; redone, as the step left it.
    template <typename Step> void terrainStep(Step step) {
        // Emptied first, so that the toggles below cover this step alone. It is assigned in place
        // because `edit` was built with this very object and records into it.
        changes = content::TerrainChanges{};
        const BuildState before = stateOf(lot);
        step();
        const BuildState after = stateOf(lot);
        // `toggle` works both ways: the first call undoes the step and the second redoes it. The
        // two must stay paired, or later steps would start from a lot without this edit.
        changes.toggle(lot);
        fuzz::require(stateOf(lot) == before, "undoing a terrain edit gives another lot");
        changes.toggle(lot);
        fuzz::require(stateOf(lot) == after, "redoing a terrain edit gives another lot");
    }

    static std::vector<content::FloorQuarter> quarters(Script& script) {
        std::vector<content::FloorQuarter> list;
        // One to four quarters share one pattern, and the empty pattern stands for no floor.
        // Levels run from -3 to 3 and quarter numbers from 0 to 4, one past the four a tile has,
        // so `setFloors` also gets places that don't exist.
        const int count = 1 + script.byte() % 4;
        const std::string pattern = kPatterns[script.byte() % kPatterns.size()];
        for (int i = 0; i < count; ++i)
            list.push_back(
                {script.small() % 4, script.small(), script.small(), script.byte() % 5, pattern, script.byte()});
        return list;
    }

    // Floors are undone by the pattern names the quarters had, so a damaged lot's unknown pattern ids or use counts
    // needn't come back byte for byte: each quarter must read as it did.
    std::vector<std::string> floorsOf(const std::vector<content::FloorQuarter>& quarters) const {
        std::vector<std::string> names;
        for (const content::FloorQuarter& quarter : quarters)
            names.push_back(content::floorPatternAt(lot, quarter.level, quarter.x, quarter.y, quarter.quarter));
        return names;
    }

    void floors(Script& script) {
        const std::vector<content::FloorQuarter> laid = quarters(script);
        const std::vector<std::string> before = floorsOf(laid);
        // `setFloors` returns what the quarters held before, in a form that can be laid again, so
        // the same call serves as the undo.
        std::vector<content::FloorQuarter> previous = content::setFloors(lot, laid);
        // Taken up last quarter first, so a quarter laid twice in the stroke gets its first state back.
        std::reverse(previous.begin(), previous.end());
        content::setFloors(lot, previous);
        fuzz::require(floorsOf(laid) == before, "a floor stroke taken up leaves other floors");
        // Laid once more so that later steps, such as stairs looking for a floor, meet them.
        content::setFloors(lot, laid);
    }

    void levelling(Script& script) {
        const std::vector<content::FloorQuarter> laid = quarters(script);
        const BuildState before = stateOf(lot);
        // The quarters only say where to level; no floor is laid here. The call returns the
        // corners' former heights, and since those are put back, this step leaves nothing behind
        // for later ones.
        const std::vector<content::CornerHeight> was = content::levelAroundFloors(lot, laid, script.small() % 4);
        content::setCornerHeights(lot, was);
        fuzz::require(stateOf(lot) == before, "putting back the levelled corners gives another lot");
    }

    // Answers the stair builder's questions from the real lot, walls and terrain edit. It must run
    // inside `terrainStep`, which checks the undo of the corners it moves.
    void stairs(Script& script, content::TerrainEdit& edit) {
        using content::StairTile;
        content::StairWorld world;
        world.hasFloor = [&](StairTile tile) {
            // Level 0 counts as floored everywhere. Other levels become storey indices by taking
            // off the lowest level: with a lowest level of -1, level 1 is storey 2. One covered
            // quarter is enough.
            if (tile.level == 0) return true;
            for (int quarter = 0; quarter < 4; ++quarter)
                if (!content::floorPatternAt(lot, tile.level - edit.bounds().minLevel, tile.x, tile.y, quarter).empty())
                    return true;
            return false;
        };
        world.cornerHeight = [&](StairTile t) { return edit.height({t.x, t.y, t.level}); };
        world.heightAt = [&](content::StairPoint p) {
            const double x = std::floor(double(p.x));
            const double y = std::floor(double(p.y));
            // Converting a float outside the 32-bit range to an integer is undefined, so such
            // points get height 0. The comparisons are negated so that NaN, which fails both, is
            // caught as well.
            if (!(std::fabs(x) < 2e9) || !(std::fabs(y) < 2e9)) return 0.0f;
            return edit.height({std::int32_t(x), std::int32_t(y), p.level});
        };
        world.tileInLot = [&](StairTile t) { return edit.tileInLot({t.x, t.y, t.level}); };
        world.cornerInLot = [&](StairTile t) { return edit.cornerInLot({t.x, t.y, t.level}); };
        world.lowestLevel = edit.bounds().minLevel;
        world.cornerUnderWater = [&](int x, int y) { return edit.tileWet({x, y, 0}); };
        // Stages, pools and blocked pieces are answered with a plain no, so they never stand in
        // the way of stairs here.
        world.stageSide = [](StairTile, std::uint8_t) { return false; };
        world.onStage = [](StairTile) { return false; };
        world.stageCorner = [](StairTile) { return false; };
        world.poolBelow = [](StairTile) { return false; };
        world.pieceBlocked = [](std::uint32_t, StairTile, int) { return false; };
        world.hasWall = [&](float x0, float y0, float x1, float y1, int level) {
            // A wall may have been added from either end, so both directions are asked.
            return walls.has({x0, y0, x1, y1, level}) || walls.has({x1, y1, x0, y0, level});
        };
        world.walls = [] { return std::vector<content::StairWorld::Wall>{}; };
        world.mayMoveCorner = [&](StairTile t, float h) {
            return edit.check({t.x, t.y, t.level}, h, content::TerrainEdit::kMoveFlags);
        };
        // Moves go through `edit`, not straight to the lot: a height set past it would be missing
        // from `changes` and survive the undo.
        world.moveCorner = [&](StairTile t, float h) { edit.putCorner({t.x, t.y, t.level}, h, false); };

        const content::StairProduct product{1, 2, 3, 4, 0, 0};
        const TerrainCorner start = corner(script, edit);
        // Exactly one of the four low bits is set: 1, 2, 4 or 8.
        const std::uint8_t side = std::uint8_t(1u << (script.byte() % 4));
        std::vector<content::StairError> errors;
        // The callback accepts each piece without storing it, so the corner moves are all that
        // this adds to the lot. Errors are collected but not judged, as stairs that can't be built
        // are a valid result.
        content::buildStairsDown(
            world, product, {start.x, start.y, start.level}, side, true,
            [](const content::StairPiece&) { return true; }, errors);
    }

    Lot& lot;
    content::WallManager walls;
    // Holds the record of the latest terrain step only; `terrainStep` empties it before each one.
    content::TerrainChanges changes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // A length beyond the input is cut to what is there: 300 in an input of 100 bytes takes the
    // remaining 98 as the package and leaves the script empty.
    const std::size_t packageSize = std::min<std::size_t>(size - 2, std::size_t(data[0]) | std::size_t(data[1]) << 8);
    Lot lot;
    try {
        dbpf::Package package(fuzz::bytesOf(data + 2, packageSize));
        lot = content::loadLot(package);
    } catch (const std::runtime_error&) {
        // A package that can't be read is an expected outcome, not a finding. Just the loading is
        // covered: an exception from the edits below leaves the function and ends the fuzzer's
        // run.
        return 0;
    }
    Script script(fuzz::bytesOf(data + 2 + packageSize, size - 2 - packageSize));
    Edits edits(lot);
    edits.run(script);
    return 0;
}
