#include "scene/lot/lot_scene.h"
#include "content/lot/lot_reader.h"
#include "support/lot_builder.h"
#include "support/lot_scene_check.h"
#include "support/lot_scene_install.h"

#include "fuzz_target.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// The input as a lot of up to 32 x 32 tiles over two storeys (and a basement when asked): heights, floors and
// open quarters, walls of every style, roofs of any float bits, objects of every kind but persons held in one
// another (cycles too), pool corners, ponds and paints. The lot is written as a package and built whole over one
// install made per process: the build returns and the scene's cross-references hold.
//
// Layout, a byte each unless said (missing bytes read 0): size x - 1, size y - 1, flags (1 basement, 2 paints,
// 4 pond), wall count, roof count, object count, floor count, pool corner count; two level heights and a bump
// count, then per bump level, x, y and height; per floor level, x, y, quarter and pattern (its top bit: the quarter
// is solid ground); per wall storey, x, y, direction (bit 3: two tiles long), style and coverings; per roof 44 bytes
// as the roofs record holds an entry; per object type, x, y, storey and direction, model, container; per pool
// corner x, y and direction; with a pond four corners of x, y and water level; with paints two alphas.
namespace {

namespace test = wrn::test;
using LotFiles = test::LotSceneInstall;

class LotSceneInput {
public:
    LotSceneInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(next()) << (8 * i);
        return value;
    }
    float real() {
        const std::uint32_t bits = word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// The install, its assets and the lot file of this process, which is removed at exit.
struct LotSceneProcess {
    LotFiles files;
    std::unique_ptr<wrn::scene::Assets> assets = files.open();
    std::filesystem::path lotFile =
        std::filesystem::temp_directory_path() / ("wrn-fuzz-lot_scene-" + std::to_string(getpid()) + ".package");

    ~LotSceneProcess() {
        std::error_code ignored;
        std::filesystem::remove(lotFile, ignored);
    }
};

constexpr std::array<std::uint32_t, 4> kInputStyles{LotFiles::kPlainStyle, LotFiles::kRoofStyle, LotFiles::kPoolStyle,
                                                    99};
constexpr std::array<const char*, 17> kInputModels{"door",  "window", "table", "plate",  "lamp",  "prop0",
                                                   "prop1", "prop2",  "prop3", "prop4",  "prop5", "prop6",
                                                   "prop7", "prop8",  "prop9", "nosuch", ""};
constexpr std::array<std::array<int, 2>, 8> kInputDirections{
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

void inputHeights(LotSceneInput& in, test::LotBuilder& lot, int sx, int sy) {
    const std::array<float, 2> rise{float(in.next()) / 64, float(in.next()) / 64};
    for (int level = 0; level < 2; ++level)
        for (int x = 0; x <= sx; ++x)
            for (int y = 0; y <= sy; ++y)
                lot.height(level, x, y, 3.0f * float(level) + rise[std::size_t(level)] * float(x % 3));
    for (int bumps = in.next() % 16; bumps > 0; --bumps) {
        const int level = in.next() % 2, x = in.next() % (sx + 1), y = in.next() % (sy + 1);
        lot.height(level, x, y, 3.0f * float(level) + (float(in.next()) - 128) / 32);
    }
}

void inputFloors(LotSceneInput& in, test::LotBuilder& lot, int sx, int sy, int count) {
    for (; count > 0; --count) {
        const int level = in.next() % 2, x = in.next() % sx, y = in.next() % sy, quarter = in.next() % 4;
        const std::uint8_t pattern = in.next();
        lot.floor(level, x, y, quarter, std::int16_t(pattern % 5) - 1);
        lot.quarterFlag(level, x, y, quarter, pattern >> 7);
    }
}

void inputWalls(LotSceneInput& in, test::LotBuilder& lot, int sx, int sy, int lowest, int count) {
    for (std::uint32_t id = 1; id <= std::uint32_t(count); ++id) {
        const int storey = lowest + in.next() % 2;
        const float x = float(in.next() % (sx + 1)), y = float(in.next() % (sy + 1));
        const std::uint8_t turn = in.next();
        const auto [dx, dy] = kInputDirections[turn % 8];
        const float length = turn & 8 ? 2.0f : 1.0f;
        const std::uint32_t style = kInputStyles[in.next() % kInputStyles.size()];
        const std::uint8_t coverings = in.next();
        lot.wall(id, storey, {x, y}, {x + length * float(dx), y + length * float(dy)}, style,
                 std::int16_t(coverings % 6) - 1, std::int16_t(coverings / 6 % 6) - 1);
    }
}

void inputRoofs(LotSceneInput& in, test::LotBuilder& lot, int count) {
    for (; count > 0; --count) {
        wrn::roofs::Roof roof;
        roof.id = in.word();
        roof.x1 = in.real(), roof.y1 = in.real();
        roof.level = std::int32_t(in.word() % 4);
        roof.x2 = in.real(), roof.y2 = in.real();
        roof.word6 = in.word();
        roof.shape = in.word() % 24;
        roof.word8 = in.word() % 2 == 0 ? LotFiles::kRoofPattern : 0;
        roof.slope = in.real();
        roof.word10 = in.word();
        lot.roof(roof);
    }
}

void inputObjects(LotSceneInput& in, test::LotBuilder& lot, int sx, int sy, int count) {
    struct Held {
        std::uint16_t object;
        std::uint16_t container;
        std::int16_t slot;
    };
    std::vector<Held> held;
    for (std::uint16_t id = 1; id <= std::uint16_t(count); ++id) {
        const auto type = static_cast<LotFiles::Type>(LotFiles::kDoor + in.next() % 6);
        const std::uint8_t bx = in.next(), by = in.next();
        const float x = bx == 255 ? 300.0f : float(bx % sx) + 0.5f;
        const float y = float(by % sy) + 0.5f;
        const std::uint8_t place = in.next();
        LotFiles::addObject(lot, id, type, x, y, 1 + place % 2, std::int16_t(place / 2 % 8),
                            kInputModels[in.next() % 17]);
        const std::uint8_t container = in.next();
        if (container % (count + 1) != 0)
            held.push_back({id, std::uint16_t(container % (count + 1)), std::int16_t(container >> 6)});
    }
    for (const Held& h : held)
        LotFiles::hold(lot, h.container, h.slot, h.object);
}

test::LotBuilder inputLot(LotSceneInput& in) {
    const int sx = 1 + in.next() % 32, sy = 1 + in.next() % 32;
    const std::uint8_t flags = in.next();
    const int lowest = flags & 1 ? -1 : 0;
    const int wallCount = in.next() % 32, roofCount = in.next() % 8, objectCount = in.next() % 16;
    const int floorCount = in.next() % 64;
    int cornerCount = in.next() % 4;
    test::LotBuilder lot(sx, sy, 2, lowest);
    LotFiles::addTypes(lot);
    inputHeights(in, lot, sx, sy);
    inputFloors(in, lot, sx, sy, floorCount);
    inputWalls(in, lot, sx, sy, lowest, wallCount);
    inputRoofs(in, lot, roofCount);
    inputObjects(in, lot, sx, sy, objectCount);
    for (; cornerCount > 0; --cornerCount) {
        const int x = in.next(), y = in.next();
        lot.poolCorner(x, y, in.next() % 4 * 2);
    }
    if (flags & 4)
        for (int corner = 0; corner < 4; ++corner) {
            const int x = in.next() % (sx + 1), y = in.next() % (sy + 1);
            lot.pond(x, y, float(in.next()) / 64);
        }
    if (flags & 2) {
        lot.terrainTexture("lotbase");
        lot.paint(LotFiles::kPaints[0], in.next()).paint(LotFiles::kPaints[1], in.next());
    }
    return lot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LotSceneProcess install;
    LotSceneInput in(data, size);
    const test::LotBuilder lot = inputLot(in);
    const std::filesystem::path& file = install.lotFile;
    test::LotPackageBuilder package = lot.package();
    if (lot.lot().objects.empty()) package.objectTypes(lot.lot().objectTypes).objectMap({}); // empty, not missing
    package.write(file);
    const wrn::content::Lot read = wrn::content::loadLot(file);
    wrn::scene::SceneBuilder builder{.assets = *install.assets};
    const wrn::scene::LotSceneStats stats = wrn::scene::addLot(builder, read, file, false);
    wrn::fuzz::require(stats.roofs == read.roofs.size(), "a roof entry not counted");
    wrn::fuzz::require(stats.notes.empty(), "notes written without being asked for");
    const std::vector<std::string> faults = test::checkLotScene(builder.scene);
    if (!faults.empty()) std::fprintf(stderr, "fuzz: %s\n", faults.front().c_str());
    wrn::fuzz::require(faults.empty(), "the lot scene's references don't hold");
    return 0;
}
