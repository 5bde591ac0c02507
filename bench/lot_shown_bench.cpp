#include "lot_screens_game.h"

#include "app/game/game_fixture.h"

#include "scene/view/levels.h"
#include "scene/view/prop_fade.h"
#include "support/fake_lot_task_services.h"
#include "support/painted_terrain_grid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A frame's decision of what the lot view shows and a still eye's prop fading, over a lot-view scene of 50,000
// instances: the ring the lot was built with (6,000 props and 2,000 skirt pieces), the lot's own 20,000, two more
// rings of 8,000 appended as the lot view options asked for them, and eight neighbour houses of 750. Beside it, the
// least the frame must do: the scene's visible instances and one pass over the ring's prop boxes. The target is at
// most 1.3 times the reference.
namespace {

constexpr int kProps = 6000;
constexpr int kSkirt = 2000;
constexpr int kOwn = 20000;
constexpr int kWalls = 400;
constexpr int kHouses = 8;
constexpr int kHouseInstances = 750;
constexpr int kMeshes = 4;
constexpr std::uint32_t kFirstHouseLot = 2;
constexpr float kLotSide = 40;
constexpr std::array<float, 2> kLotAt{200, 200};
constexpr std::array<float, 3> kEye{-30, 20, 25}; // west of the lot, in its frame

// A prop's mesh: a post `height` tall, two units wide.
wrn::scene::Mesh postMesh(float height) {
    wrn::scene::Primitive post;
    post.positions = {-1, -1, 0, 1, 1, height};
    wrn::scene::Mesh mesh;
    mesh.primitives.push_back(post);
    return mesh;
}

// Props scattered on a 100-unit square around the lot, each tenth on another lot, a house's among them.
void addProps(wrn::scene::Scene& scene, int count, std::uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t n = static_cast<std::uint32_t>(i) * 2654435761u + seed;
        const float x = kLotAt[0] - 60 + static_cast<float>(n % 160);
        const float y = kLotAt[1] - 60 + static_cast<float>((n >> 8) % 160);
        wrn::scene::Instance prop;
        prop.mesh = static_cast<int>(n % kMeshes);
        prop.transform = wrn::scene::Transform::at(x, y, 0, 0);
        prop.groundRect = std::array<float, 4>{x - 1, y - 1, x + 1, y + 1};
        if (i % 10 == 0) {
            prop.hasLotId = true;
            prop.lotId = static_cast<std::int32_t>(kFirstHouseLot + (n >> 16) % (kHouses + 4));
        }
        scene.instances.push_back(prop);
    }
}

void addSkirt(wrn::scene::Scene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        wrn::scene::Instance piece;
        piece.name = "lot skirt";
        piece.part = wrn::scene::Part::kLotSkirt;
        scene.instances.push_back(piece);
    }
}

// The lot itself on three storeys: objects (some beside walls), walls, floors and roofs.
void addOwn(wrn::scene::Scene& scene) {
    for (int w = 0; w < kWalls; ++w) {
        wrn::scene::WallInfo wall;
        wall.start = {static_cast<float>(w % 20) * 2, static_cast<float>(w / 20) * 2};
        wall.end = {wall.start[0] + 2, wall.start[1]};
        wall.level = 1 + w % 3;
        wall.cuttable = true;
        wall.cutFromFront = w % 2 == 0;
        wall.cutFromBack = true;
        scene.walls.push_back(wall);
    }
    constexpr std::array<wrn::scene::Part, 4> kParts{wrn::scene::Part::kObject, wrn::scene::Part::kWall,
                                                     wrn::scene::Part::kFloor, wrn::scene::Part::kRoof};
    for (int i = 0; i < kOwn; ++i) {
        wrn::scene::Instance own;
        own.part = kParts[static_cast<std::size_t>(i % 4)];
        own.level = 1 + i % 3;
        if (own.part != wrn::scene::Part::kFloor && own.part != wrn::scene::Part::kRoof)
            own.wallRecords = {i % kWalls, (i + 7) % kWalls};
        own.cutVersion = i % 8 == 1;
        scene.instances.push_back(own);
    }
}

struct ShownLot : wrn::bench::LotScreensGame {
    ShownLot() {
        auto services = std::make_shared<wrn::test::RecordingLotTaskServices>();
        services->options.skirtSize = 3;
        services->options.neighborhoodOccupantsInLot = true;
        services->options.lotImpostersInLot = true;
        services->options.realHouses = true;
        services->options.propFadeSquared = 2500;
        app::GameTestAccess::lotServices(*game) = services;
        app::GameTestAccess::hoodShown(*game) = true;
        show();
        for (const std::int32_t margin : {5, 9})
            app::GameTestAccess::addSurroundings(*game, ring(margin));
        addHouses();
        app::GameTestAccess::fadeProps(*game, kEye); // the boxes are made on the first frame
    }

    void show() {
        wrn::scene::Scene& hood = app::GameTestAccess::built(*game).scene;
        hood.paintedTerrain = wrn::test::flatTerrainGrid(60, 60);
        auto source = std::make_shared<app::SkirtSource>();
        source->neighborhood = &hood;
        source->footprint.lotId = 1;
        source->footprint.fromX = kLotAt[0];
        source->footprint.toX = kLotAt[0] + kLotSide;
        source->footprint.fromY = kLotAt[1];
        source->footprint.toY = kLotAt[1] + kLotSide;
        source->footprint.placement = wrn::scene::Transform::at(kLotAt[0], kLotAt[1], 0, 0);

        app::LotBuilt lot;
        lot.scene.lotSize = {kLotSide, kLotSide};
        for (int m = 0; m < kMeshes; ++m)
            lot.scene.meshes.push_back(postMesh(static_cast<float>(5 + 10 * m)));
        addProps(lot.scene, kProps, 1);
        addSkirt(lot.scene, kSkirt);
        addOwn(lot.scene);
        lot.scene.paintedTerrain = wrn::scene::PaintedTerrain{};
        lot.lotView.storey = 2;
        lot.lotView.wallMode = 1; // walls cut away
        lot.placement = source->footprint.placement;
        lot.skirtSource = source;
        lot.skirtMargin = 3;
        lot.neighborhoodInstances = kProps;
        lot.firstLotInstance = kProps + kSkirt;
        lot.prepared = std::make_unique<wrn::test::StubPrepared>();
        app::GameTestAccess::showLot(*game, std::move(lot));
    }

    // A ring the lot view options asked for, in the neighborhood's coordinates as the lot-view scene keeps it.
    static app::Game::SurroundingsBuilt ring(std::int32_t margin) {
        app::Game::SurroundingsBuilt built;
        built.key = margin * 2;
        built.propCount = kProps;
        for (int m = 0; m < kMeshes; ++m)
            built.scene.meshes.push_back(postMesh(static_cast<float>(5 + 10 * m)));
        addProps(built.scene, kProps, static_cast<std::uint32_t>(margin));
        addSkirt(built.scene, kSkirt);
        built.scene.paintedTerrain = wrn::scene::PaintedTerrain{};
        return built;
    }

    void addHouses() {
        wrn::scene::Scene& scene = app::GameTestAccess::lotScene(*game);
        for (int h = 0; h < kHouses; ++h) {
            app::Game::NeighborHouse house;
            house.lot = kFirstHouseLot + static_cast<std::uint32_t>(h);
            house.firstInstance = scene.instances.size();
            house.instanceCount = kHouseInstances;
            const float x = h % 2 == 0 ? -50 : 60;
            const float y = static_cast<float>(h / 2) * 30 - 40;
            house.box = {{x, y, 0}, {x + 20, y + 20, 15}};
            scene.instances.resize(scene.instances.size() + kHouseInstances);
            app::GameTestAccess::houses(*game).push_back(house);
        }
    }
};

ShownLot& shownLot() {
    static ShownLot lot;
    return lot;
}

void BM_LotShownAndFadeProps(benchmark::State& state) {
    ShownLot& lot = shownLot();
    for (auto _ : state) {
        const std::vector<std::uint8_t> shown = app::GameTestAccess::lotShownFlags(*lot.game);
        app::GameTestAccess::fadeProps(*lot.game, kEye);
        benchmark::DoNotOptimize(shown.data());
    }
    const wrn::scene::Scene& scene = app::GameTestAccess::lotScene(*lot.game);
    const auto& boxes = app::GameTestAccess::surroundingsTable(*lot.game).at(6).propBoxes;
    state.counters["instances"] = static_cast<double>(scene.instances.size());
    state.counters["prop_boxes"] =
        static_cast<double>(std::count_if(boxes.begin(), boxes.end(), [](const auto& box) { return box.has_value(); }));
    state.counters["faded"] = static_cast<double>(std::count_if(
        scene.instances.begin(), scene.instances.end(), [](const auto& i) { return i.shapeColor.has_value(); }));
}
BENCHMARK(BM_LotShownAndFadeProps);

// The reference: the scene's visible instances in the same view, and each prop box's alpha at the same eye.
void BM_VisibleInstancesAndPropBoxes(benchmark::State& state) {
    ShownLot& lot = shownLot();
    const wrn::scene::Scene& scene = app::GameTestAccess::lotScene(*lot.game);
    const app::LotView& lotView = app::GameTestAccess::lotView(*lot.game);
    wrn::scene::View view;
    view.walls = static_cast<int>(lotView.wallMode);
    view.level = lotView.storey;
    view.roofs = lotView.roofsShown;
    view.eyeHeight = lotView.eyeHeight;
    const auto& boxes = app::GameTestAccess::surroundingsTable(*lot.game).at(6).propBoxes;
    const float reach = *wrn::scene::propfade::reach(kEye, scene.lotSize);
    for (auto _ : state) {
        const std::vector<std::uint8_t> shown = wrn::scene::visibleInstances(scene, view);
        float sum = 0;
        for (const std::optional<wrn::scene::propfade::Box>& box : boxes)
            if (box) sum += wrn::scene::propfade::alpha(*box, kEye, reach, 2500).value_or(0);
        benchmark::DoNotOptimize(shown.data());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["instances"] = static_cast<double>(scene.instances.size());
}
BENCHMARK(BM_VisibleInstancesAndPropBoxes);

} // namespace
