#pragma once

#include "../game/game_fixture.h"

#include "support/fake_lot_task_services.h"
#include "support/painted_terrain_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace app::gametest {

// A game showing a lot set into a small neighborhood: three props (the second on lot 7, the third on lot 8), two
// skirt pieces and two pieces of the lot itself, the ring built 3 tiles wide. The lot lies at (100, 50), 20 units a
// side; lots 7 and 8 bring imposter parts, 7 next to the lot and 8 far away.
class LotViewTest : public GameTest {
protected:
    static constexpr int kProps = 3;
    static constexpr int kSkirt = 2;
    static constexpr int kOwn = 2;

    LotViewTest() {
        writeMenuAndLotUi();
        makeGame();
        services = std::make_shared<wrn::test::RecordingLotTaskServices>();
        services->options.skirtSize = 3;
        services->options.neighborhoodOccupantsInLot = true;
        services->options.lotImpostersInLot = true;
        services->options.propFadeSquared = 2500;
        GameTestAccess::lotServices(*game) = services;
        GameTestAccess::hoodShown(*game) = true;

        wrn::scene::Scene& hood = GameTestAccess::built(*game).scene;
        hood.paintedTerrain = wrn::test::flatTerrainGrid(30, 30);
        source = std::make_shared<SkirtSource>();
        source->neighborhood = &hood;
        source->footprint.lotId = 1;
        source->footprint.fromX = 100;
        source->footprint.toX = 120;
        source->footprint.fromY = 50;
        source->footprint.toY = 70;
        source->footprint.placement = wrn::scene::Transform::at(100, 50, 0, 0);
        source->configuredMargin = 9;

        lot.scene.lotSize = {20, 20};
        lot.placement = source->footprint.placement;
        lot.skirtSource = source;
        lot.skirtMargin = 3;
        lot.neighborhoodInstances = kProps;
        lot.firstLotInstance = kProps + kSkirt;
        lot.scene.instances.resize(kProps + kSkirt + kOwn);
        lot.scene.instances[1].hasLotId = true;
        lot.scene.instances[1].lotId = 7;
        lot.scene.instances[2].hasLotId = true;
        lot.scene.instances[2].lotId = 8;
        for (int i = kProps; i < kProps + kSkirt; ++i)
            lot.scene.instances[i].name = "lot skirt";
        lot.scene.paintedTerrain = wrn::scene::PaintedTerrain{};
        lot.scene.paintedTerrain->imposterParts = {imposterPart(7, {95, 60, 0}, {99, 62, 10}),
                                                   imposterPart(8, {500, 500, 0}, {510, 510, 10})};
        lot.prepared = std::make_unique<wrn::test::StubPrepared>();
    }

    static wrn::scene::PaintedTerrain::ImposterPart imposterPart(std::uint32_t lotNumber, std::array<float, 3> a,
                                                                 std::array<float, 3> b) {
        wrn::scene::PaintedTerrain::ImposterPart part;
        part.lot = lotNumber;
        part.vertices = {a[0], a[1], a[2], 0, 0, 0, 0, b[0], b[1], b[2], 1, 1, 1, 1};
        return part;
    }

    // Shows the lot and returns what it logged.
    std::string show() {
        testing::internal::CaptureStdout();
        GameTestAccess::showLot(*game, std::move(lot));
        return testing::internal::GetCapturedStdout();
    }

    wrn::scene::Scene& scene() { return GameTestAccess::lotScene(*game); }

    std::shared_ptr<wrn::test::RecordingLotTaskServices> services;
    std::shared_ptr<SkirtSource> source;
    LotBuilt lot;
};

} // namespace app::gametest
