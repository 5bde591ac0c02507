#pragma once

#include "baker_access.h"

#include "app/imposter_baker/imposter_baker.h"
#include "support/baking_renderer.h"
#include "support/imposter_package.h"
#include "support/lot_builder.h"
#include "support/lot_scene_install.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace bakertest {

// An imposter wall part of its own page, flat at height z over (x0, y0) to (x1, y1), its first uvs spanning `area`
// (smallest u, smallest v, largest u, largest v).
struct Wall {
    std::string page;
    std::array<float, 4> area;
    float x0 = 0, y0 = 0, x1 = 4, y1 = 4, z = 1;
};

// The page's texel rectangle of the area, in 512-texel pages.
inline std::array<std::uint32_t, 2> texelSize(const std::array<float, 4>& area) {
    const auto texel = [](float value) { return std::int32_t(std::lround(double(value) * 512)); };
    return {std::uint32_t(texel(area[2]) - texel(area[0])), std::uint32_t(texel(area[3]) - texel(area[1]))};
}

// Lots of 8 x 8 tiles on flat ground at height 0, each a package of its own with an imposter of the walls given
// (and a ground part when asked), over an install that draws them; a clock that moves `tick` at each reading.
class BakerTest : public testing::Test {
public:
    static constexpr int kSide = 8;

    static wrn::test::LotBuilder flatLot() {
        wrn::test::LotBuilder lot(kSide, kSide, 1, 0);
        for (int x = 0; x <= kSide; ++x)
            for (int y = 0; y <= kSide; ++y)
                lot.height(0, x, y, 0);
        return lot;
    }

    // The lot's records, then its imposter's geometry, shape and materials.
    static wrn::test::ImposterPackage withImposter(const wrn::test::LotPackageBuilder& lot,
                                                   const std::vector<Wall>& walls, bool ground = false) {
        std::vector<wrn::test::ImposterGroup> groups;
        std::vector<std::pair<std::string, std::string>> parts;
        wrn::test::ImposterPackage imposter;
        if (ground) {
            groups.push_back(wrn::test::squareGroup("ground", 0, 0, kSide, kSide));
            parts.emplace_back("ground", "ground"); // the shape names materials without "_txmt"
        }
        for (const Wall& wall : walls) {
            wrn::test::ImposterGroup group =
                wrn::test::squareGroup("wall" + wall.page, wall.x0, wall.y0, wall.x1, wall.y1, wall.z);
            const auto [u0, v0, u1, v1] = wall.area;
            group.uvs = {u0, v0, u1, v0, u1, v1, u0, v1};
            groups.push_back(group);
            parts.emplace_back(group.name, "wall" + wall.page);
        }
        imposter.mesh("Lot7!imposter_gmdc", groups).shape("Lot7!imposter_shpe", parts);
        if (ground) imposter.material("ground_txmt", "ImposterTerrainMaterial").picture({.name = "Lot7!terrain_txtr"});
        for (const Wall& wall : walls)
            imposter.material("wall" + wall.page + "_txmt", "ImposterWallMaterial", {{"page", wall.page}})
                .picture({.name = "Lot7!walls_" + wall.page + "_txtr"});
        wrn::test::ImposterPackage package;
        package.lot = lot;
        package.add(imposter);
        return package;
    }

    // Written as the neighborhood's lot package of that number.
    ImposterBaker::Lot lotFile(std::uint32_t number, const wrn::test::ImposterPackage& package) {
        ImposterBaker::Lot lot;
        lot.description.lotNumber = number;
        lot.description.width = 1;
        lot.description.depth = 1;
        lot.description.x = 2 * number;
        lot.file = folder / "Hood" / "Lots" / ("Hood_Lot" + std::to_string(number) + ".package");
        std::filesystem::create_directories(lot.file.parent_path());
        package.write(lot.file);
        return lot;
    }
    ImposterBaker::Lot wallsLot(std::uint32_t number, const std::vector<Wall>& walls, bool ground = false) {
        return lotFile(number, withImposter(flatLot().package(), walls, ground));
    }

    std::unique_ptr<ImposterBaker> baker(std::vector<ImposterBaker::Lot> lots, bool high = true,
                                         bool realisticWater = false) {
        return std::make_unique<ImposterBaker>(install.install.install(), renderer, cache(), std::move(lots), 2.5f,
                                               high, realisticWater, [this] {
                                                   now += tick;
                                                   return now;
                                               });
    }
    std::filesystem::path cache() const { return folder / "Cache"; }

    // Steps until `done` holds (waiting for the tasks), keeping what the steps hand back.
    template <class Done> bool stepUntil(ImposterBaker& made, Done done) {
        return wrn::test::waitUntil([&] {
            for (ImposterBaker::Baked& result : made.step(kBudget))
                results.push_back(std::move(result));
            return done();
        });
    }
    // Steps until a lot is being drawn.
    bool untilDrawn(ImposterBaker& made) {
        return stepUntil(made, [&] { return ImposterBakerAccess::job(made) != nullptr; });
    }
    std::vector<std::uint32_t> resultLots() const {
        std::vector<std::uint32_t> lots;
        for (const ImposterBaker::Baked& result : results)
            lots.push_back(result.lot);
        return lots;
    }

    static constexpr std::chrono::nanoseconds kBudget = std::chrono::milliseconds(3);

    wrn::test::LotSceneInstall install;
    wrn::test::TempFolder folder;
    wrn::test::BakingRenderer renderer;
    std::chrono::steady_clock::time_point now{};
    std::chrono::nanoseconds tick{0};
    std::vector<ImposterBaker::Baked> results;
};

} // namespace bakertest
} // namespace app
