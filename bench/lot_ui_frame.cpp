#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "sim/core/selection.h"
#include "sim/core/sim_globals.h"
#include "support/fake_lot_ui_seams.h"
#include "support/live_lot_fixture.h"
#include "support/sample_ui.h"
#include "support/temp_folder.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The lot screens' refresh of a frame in which nothing changed, on the sample lot (its household of three, two
// interactions queued for the selected member), beside a plain reading of the same facts compared with stored
// copies. The refresh should cost at most twice the reading.
namespace {

struct SteadyLotUi {
    SteadyLotUi() {
        wrn::test::writeSampleUi(lot.sample().install());
        std::filesystem::create_directories(work / "NoDownloads");
        wrn::content::loadDownloads(work / "NoDownloads", {});
        data = std::make_unique<wrn::content::UiData>(lot.sample().install());
        fonts = std::make_unique<wrn::ui::Fonts>(lot.sample().install());
        screen = std::make_unique<wrn::ui::Screen>(*data, *fonts);
        ui = std::make_unique<app::LotUi>(*screen, 640, 400);
        ui->seams = later.seams();
        ui->open();
        household = lot.life->simulation->household();
        std::vector<app::Skewer::Member> members;
        for (const std::int16_t zora : household) {
            members.push_back(
                {zora, wrn::tga::Pixels{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200)}, false, false});
            later.names[zora] = {"First", "Last", 0};
            later.moods[zora] = 20;
        }
        later.queues[household.front()] = {{11, true, false, false, 0, 0, 0, "Eat"},
                                           {12, false, false, false, 0, 0, 0, "Nap"}};
        ui->showHousehold(members);
        lot.life->select(household.front());
        ui->showLife(*lot.life);
    }

    wrn::test::LiveLotFixture lot{};
    wrn::test::TempFolder work{};
    wrn::test::FakeLotUiSeams later{};
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Fonts> fonts;
    std::unique_ptr<wrn::ui::Screen> screen;
    std::unique_ptr<app::LotUi> ui;
    std::vector<std::int16_t> household;
};

SteadyLotUi& steady() {
    static SteadyLotUi made;
    return made;
}

void steadyLotUiFrame(benchmark::State& state) {
    SteadyLotUi& shown = steady();
    for (auto _ : state) {
        shown.ui->showLife(*shown.lot.life);
        benchmark::DoNotOptimize(shown.ui->namesKey);
    }
    state.counters["members"] = static_cast<double>(shown.household.size());
}

// The facts a plain loop reads every frame: the clock text, speed, pause and funds, each member's away and title
// entries, mood and passing over, the names counter and the queue, each compared with the copy of the last frame.
struct ReadFacts {
    std::string clock;
    std::int32_t funds = 0;
    int speed = 0;
    bool paused = false;
    std::vector<std::int32_t> members;
    std::vector<std::string> queue;
    friend bool operator==(const ReadFacts&, const ReadFacts&) = default;
};

void readTheSameFacts(benchmark::State& state) {
    SteadyLotUi& shown = steady();
    app::LotLife& life = *shown.lot.life;
    const app::LotUiSeams seams = shown.later.seams();
    ReadFacts stored;
    ReadFacts read;
    for (auto _ : state) {
        const std::span<const std::int16_t> globals = std::as_const(life).globals();
        read.clock = wrn::sim::clockText(globals);
        read.funds = wrn::sim::funds(globals);
        read.speed = static_cast<int>(life.speed());
        read.paused = life.paused();
        read.members.clear();
        read.members.push_back(static_cast<std::int32_t>(life.simulation->world().namesVersion));
        for (const std::int16_t zora : life.simulation->household()) {
            const wrn::sim::SimObject* object = life.simulation->world().find(zora);
            const bool data = object && object->personData;
            for (const std::size_t entry : {52u, 84u, 186u, 230u})
                read.members.push_back(data ? (*object->personData)[entry] : 0);
            read.members.push_back(seams.mood(life, zora));
            read.members.push_back(object && wrn::sim::passedOver(*object));
        }
        read.queue.clear();
        for (const app::LotUiSeams::QueuedAction& row : seams.queue(life, life.selected()))
            read.queue.push_back(row.name);
        const bool same = read == stored;
        if (!same) stored = read;
        benchmark::DoNotOptimize(same);
    }
}

BENCHMARK(steadyLotUiFrame);
BENCHMARK(readTheSameFacts);

} // namespace
