#include "../game/game_fixture.h"

#include "app/live_lot/lot_life.h"
#include "app/lot/lot_effects.h"
#include "app/lot_light/light_lot.h"
#include "app/lot_light/lot_daylight.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "content/lot/lot_reader.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/particle_emitter.h"
#include "sim/core/effect_command.h"
#include "sim/core/sim_globals.h"
#include "sim/core/world.h"
#include "sim/routing/lot_routes.h"
#include "support/fake_lot_task_services.h"
#include "support/glow_effects.h"
#include "support/live_lot_fixture.h"
#include "support/lot_ui_scripts.h"
#include "support/program_output.h"
#include "support/stub_renderer.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace app::gametest {
namespace {

namespace global = wrn::sim::global;

constexpr std::uint32_t kSimulationTexts = 0x7F96C284;
constexpr std::array<std::uint16_t, 8> kNameTables{150, 151, 152, 204, 234, 235, 236, 237};

// The simulation's texts of the UI data: STR# 149 with the newborns' two names and a third, and the name tables,
// each with a language-1 text and another language's, named after the table.
std::vector<wrn::test::RawEntry> simulationTexts() {
    std::vector<wrn::test::RawEntry> entries;
    entries.push_back(wrn::test::tableEntry(kSimulationTexts, 149, {{1, "Boy"}, {1, "Girl"}, {1, "Third"}}));
    for (const std::uint16_t table : kNameTables)
        entries.push_back(wrn::test::tableEntry(
            kSimulationTexts, table, {{1, "name " + std::to_string(table)}, {2, "nom " + std::to_string(table)}}));
    return entries;
}

// What the simulation's globals held at one of the ticks.
struct TickSeen {
    std::int16_t paused;
    std::int16_t speed;
};

// A game on the sample lot, shown as the lot task would show it, whose simulation task is a promise the test
// keeps; each tick of the loaded simulation notes the pause and speed it saw.
class LifeStartTest : public GameTest {
protected:
    LifeStartTest() { writeMenuAndLotUi(simulationTexts()); }
    ~LifeStartTest() override { game.reset(); } // the live lot's assets are the fixture's

    // The game with the fixture's assets, in the neighborhood.
    void makeGameOnAssets() {
        makeGame();
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        std::promise<std::shared_ptr<wrn::scene::Assets>> assets;
        assets.set_value(std::shared_ptr<wrn::scene::Assets>(lot.assets.get(), [](wrn::scene::Assets*) {}));
        GameTestAccess::assets(*game) = assets.get_future().share();
    }
    // The sample lot as the lot task builds it.
    LotBuilt built() const {
        LotBuilt made;
        made.scene = lot.scene;
        made.prepared = std::make_unique<wrn::test::StubPrepared>();
        return made;
    }
    // The game, the lot shown and its simulation task still running.
    void show() {
        makeGameOnAssets();
        testing::internal::CaptureStdout();
        GameTestAccess::showLot(*game, built());
        testing::internal::GetCapturedStdout();
        GameTestAccess::lotSimulation(*game) = simulation.get_future();
    }

    // The sample lot's simulation, with the pause and speed it was saved with and no Zora selected (none of the
    // sample's can be); its ticks are noted.
    LoadedSimulation loaded(std::int16_t paused, std::int16_t speed) {
        LoadedSimulation made = lot.load();
        wrn::sim::LotSimulation& sim = *made.simulation;
        sim.vm().globals[global::kPaused] = paused;
        sim.vm().globals[global::kSpeed] = speed;
        sim.vm().globals[global::kSelectedZora] = 0;
        ticksAtLoad = sim.tickCounter();
        sim.ticks().refillWants = [&sim, refill = sim.ticks().refillWants, this] {
            seen.push_back({sim.vm().globals[global::kPaused], sim.vm().globals[global::kSpeed]});
            refill();
        };
        return made;
    }

    // Starts the lot's life and returns what it logged.
    std::string start() {
        testing::internal::CaptureStdout();
        GameTestAccess::startLotLife(*game);
        return testing::internal::GetCapturedStdout();
    }

    LotLife& life() { return *GameTestAccess::lotLife(*game); }

    wrn::test::LiveLotFixture lot;
    std::promise<LoadedSimulation> simulation;
    std::vector<TickSeen> seen;
    std::int64_t ticksAtLoad = 0;
};

TEST_F(LifeStartTest, waitsForTheSimulationThenWiresItToTheGamesTextsAndDialogs) {
    show();
    EXPECT_EQ(start(), "");
    EXPECT_FALSE(GameTestAccess::hasLotLife(*game)) << "the task still runs";

    simulation.set_value(loaded(0, 0));
    const std::string out = start();
    ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
    EXPECT_NE(out.find("step: the lot's simulation is ready after "), std::string::npos) << out;
    EXPECT_TRUE(GameTestAccess::lotJustShown(*game));

    const wrn::sim::World& world = life().simulation->world();
    EXPECT_EQ(world.newbornFirstNames, (std::array<std::string, 2>{"Boy", "Girl"}));
    std::vector<std::uint16_t> tables;
    for (const auto& [table, names] : world.nameLists) {
        tables.push_back(table);
        EXPECT_EQ(names, std::vector<std::string>{"name " + std::to_string(table)}) << table;
    }
    EXPECT_EQ(tables, std::vector<std::uint16_t>(kNameTables.begin(), kNameTables.end()));
    tables.clear();
    for (const auto& [table, languages] : world.languageNameLists) {
        tables.push_back(table);
        EXPECT_EQ(languages, ui->languageTexts(kSimulationTexts, table)) << table;
        EXPECT_EQ(languages.size(), 2u) << "both languages of " << table;
    }
    EXPECT_EQ(tables, std::vector<std::uint16_t>(kNameTables.begin(), kNameTables.end()));

    for (const std::uint8_t on : {world.babyNameDialogs, world.phoneBookDialogs, world.typePickerDialogs,
                                  world.messageDialogs, world.changeAppearanceDialogs})
        EXPECT_EQ(on, 1);
    // The text tables the packages lack come from the UI data in language 1; without audio, stopping an object's
    // sounds does nothing.
    const auto& textTables = life().simulation->code().textTables;
    ASSERT_TRUE(textTables);
    EXPECT_EQ(textTables(kSimulationTexts, 150), std::vector<std::string>{"name 150"});
    EXPECT_TRUE(textTables(kSimulationTexts, 999).empty());
    ASSERT_TRUE(world.stopObjectSounds);
    life().simulation->world().stopObjectSounds(1);
}

// The Zora' looks start loading in the background as the live lot is made: the simulation's load-character question
// is then the live lot's, which queues the neighbor and answers true once the build is ready.
TEST_F(LifeStartTest, startsTheBackgroundZoraLoaderWhoseBuildsAnswerTheSimulationsLoadCharacterQuestion) {
    show();
    simulation.set_value(loaded(0, 0));
    start();
    ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
    EXPECT_TRUE(life().zoraLoader);
    wrn::sim::World& world = life().simulation->world();
    ASSERT_TRUE(world.lookLoaded);
    const std::int16_t neighbor = world.neighborIdOf(*world.find(lot.sample().zora()[0]));
    ASSERT_NE(neighbor, 0);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(world.lookLoaded(neighbor), std::optional<bool>(false));
    EXPECT_TRUE(wrn::test::waitUntil([&] { return world.lookLoaded(neighbor) == std::optional<bool>(true); }));
    game.reset();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

// The game options page shows the simulation's free will, and the simulation's post-joint question is the game's
// own, which asks the lot's assets once per model.
TEST_F(LifeStartTest, showsTheSimulationsFreeWillAndAsksTheGameWhetherAModelHasAPostJoint) {
    for (const std::int16_t freeWill : {0, 1}) {
        SCOPED_TRACE(freeWill);
        simulation = {};
        show();
        LotUi& lotUi = *GameTestAccess::lotUi(*game);
        lotUi.gameOptions.freeWill = freeWill == 0;
        LoadedSimulation made = loaded(0, 0);
        made.simulation->vm().globals[global::kFreeWill] = freeWill;
        simulation.set_value(std::move(made));
        start();
        ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
        EXPECT_EQ(lotUi.gameOptions.freeWill, freeWill != 0);

        const auto& postJoint = life().simulation->routes().postTransTest;
        ASSERT_TRUE(postJoint);
        GameTestAccess::postTransModels(*game)["fence_post"] = true;
        EXPECT_TRUE(postJoint("fence_post")) << "the game's answer, from its cache";
        EXPECT_FALSE(postJoint("no such model"));
        EXPECT_TRUE(GameTestAccess::postTransModels(*game).contains("no such model")) << "asked once, kept";
        game.reset();
    }
}

// The simulation's fence question is the game's: a fence of the lot's assets gives its drawn height, as the game
// measures it, and its greenhouse flag; a GUID the assets lack gives nothing.
TEST_F(LifeStartTest, answersTheSimulationsFenceQuestionWithTheFencesHeightAndGreenhouseFlag) {
    lot.assets->fences[0x301] = {.isGreenhouse = true};
    lot.assets->fences[0x302] = {};
    show();
    simulation.set_value(loaded(0, 0));
    start();
    ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
    GameTestAccess::fenceHeights(*game)[0x301] = 2.5f;
    GameTestAccess::fenceHeights(*game)[0x302] = 0.75f;
    const auto& fenceKind = life().simulation->routes().fenceKind;
    ASSERT_TRUE(fenceKind);
    const struct {
        std::uint32_t guid;
        std::optional<wrn::sim::FenceKind> kind;
    } rows[] = {{0x301, wrn::sim::FenceKind{2.5f, true}}, {0x302, wrn::sim::FenceKind{0.75f, false}}, {0x303, {}}};
    for (const auto& row : rows) {
        const std::optional<wrn::sim::FenceKind> kind = fenceKind(row.guid);
        ASSERT_EQ(kind.has_value(), row.kind.has_value()) << row.guid;
        if (!kind) continue;
        EXPECT_EQ(kind->height, row.kind->height) << row.guid;
        EXPECT_EQ(kind->flag, row.kind->flag) << row.guid;
    }
}

// "--no-game-tips" keeps the game tips' messages away: the world's switch for their package group is on with it
// and off without it.
TEST_F(LifeStartTest, theWorldsGameTipsSwitchFollowsTheNoGameTipsOption) {
    for (const bool noTips : {false, true}) {
        SCOPED_TRACE(noTips);
        simulation = {};
        options.noGameTips = noTips;
        show();
        LoadedSimulation made = loaded(0, 0);
        made.simulation->world().groupDialogSwitch = noTips ? 0 : 1;
        simulation.set_value(std::move(made));
        start();
        ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
        EXPECT_EQ(life().simulation->world().groupDialogSwitch, noTips ? 1 : 0);
        game.reset();
    }
}

// Ten ticks run before the pause or the speed is set: each saw the lot as it was saved. A dialog is open, so buy
// mode doesn't open and only the start's own pause and speed act.
TEST_F(LifeStartTest, runsTenTicksBeforeThePauseOrTheSpeedIsSet) {
    const struct {
        const char* name;
        bool unpaused;
        std::optional<int> speed;
        std::int16_t savedPaused;
        bool paused;
        std::int16_t speedAfter;
        std::vector<std::string> lines;
    } rows[] = {
        {"paused by default", false, std::nullopt, 0, true, 0, {"paused"}},
        {"--unpaused", true, std::nullopt, 1, false, 0, {"unpaused"}},
        {"--speed high alone", false, 3, 1, false, 3, {"speed: high", "unpaused"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        options.unpaused = row.unpaused;
        options.speed = row.speed;
        simulation = {};
        seen.clear();
        show();
        GameTestAccess::lotUi(*game)->designDialog.window = 0;
        simulation.set_value(loaded(row.savedPaused, 0));
        const std::string out = start();
        ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
        EXPECT_EQ(life().simulation->tickCounter() - ticksAtLoad, 10);
        ASSERT_EQ(seen.size(), 10u);
        for (const TickSeen& tick : seen) {
            EXPECT_EQ(tick.paused, row.savedPaused);
            EXPECT_EQ(tick.speed, 0);
        }
        EXPECT_EQ(life().paused(), row.paused);
        EXPECT_EQ(life().globals()[global::kSpeed], row.speedAfter);
        std::vector<std::string> steps;
        for (const std::string& line : wrn::test::linesOf(out))
            for (const char* text : {"paused", "unpaused", "speed: high"})
                if (line.ends_with(std::string("step: ") + text)) steps.push_back(text);
        EXPECT_EQ(steps, row.lines) << out;
        EXPECT_EQ(GameTestAccess::lotUi(*game)->mode, LotUi::live);
        GameTestAccess::lotUi(*game)->designDialog.window = -1;
        game.reset();
    }
}

// With no Zora selected the lot opens in buy mode, as the buy mode button would open it: the lot is paused and
// going back to live mode unpauses it again. A dialog keeps the mode key from acting. The lot UI's household button
// follows the lot's household, and the start itself leaves nothing unsaved.
TEST_F(LifeStartTest, opensInBuyModeWithoutASelectedZoraAndClearsBothUnsavedMarks) {
    options.unpaused = true;
    const struct {
        const char* name;
        bool dialogOpen;
        bool household;
    } rows[] = {{"no dialog", false, true}, {"a dialog open", true, true}, {"no household", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        simulation = {};
        show();
        LotUi& lotUi = *GameTestAccess::lotUi(*game);
        ASSERT_EQ(lotUi.mode, LotUi::live);
        if (row.dialogOpen) lotUi.designDialog.window = 0;
        GameTestAccess::lotUnsaved(*game) = true;
        ASSERT_TRUE(GameTestAccess::buyHand(*game));
        GameTestAccess::buyHand(*game)->changed = true;
        LoadedSimulation made = loaded(0, 0);
        if (!row.household) made.simulation->world().currentLot.reset();
        simulation.set_value(std::move(made));
        start();
        ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
        EXPECT_EQ(lotUi.mode, row.dialogOpen ? LotUi::live : LotUi::buy);
        EXPECT_EQ(life().paused(), !row.dialogOpen) << "buy mode pauses";
        const wrn::ui::Screen& screen = GameTestAccess::screen(*game);
        const int household = screen.find(lotUi.controlPanel, LotUi::kHouseholdButton);
        ASSERT_GE(household, 0);
        ASSERT_EQ(life().simulation->world().lotHousehold().has_value(), row.household);
        EXPECT_EQ(screen.windows.at(static_cast<std::size_t>(household)).state != 3, row.household) << "enabled";
        EXPECT_FALSE(GameTestAccess::lotUnsaved(*game));
        EXPECT_FALSE(GameTestAccess::buyHand(*game)->changed);
        EXPECT_TRUE(GameTestAccess::buyHand(*game)->toggleOf(BuyHand::Change::Kind::walls)) << "showing installed it";
        if (!row.dialogOpen && row.household) {
            lotUi.hasFamily = true; // as the household's portraits, drawn next frame, make it
            GameTestAccess::lotAction(*game, static_cast<int>(lotUi.modeKey(LotUi::live)));
            EXPECT_FALSE(life().paused()) << "back in live mode the lot runs as it was asked to";
        }
        lotUi.designDialog.window = -1;
        game.reset();
    }
}

// The game page shows the free will the lot was saved with, whatever the option files say.
TEST_F(LifeStartTest, theGamePageShowsTheSimulationsFreeWill) {
    for (const std::int16_t saved : {0, 1}) {
        SCOPED_TRACE(saved);
        simulation = {};
        show();
        LotUi& lotUi = *GameTestAccess::lotUi(*game);
        lotUi.load();
        lotUi.load();
        GameOptionsPanel& page = lotUi.gameOptions;
        ASSERT_GE(page.page, 0);
        page.freeWill = saved == 0;
        LoadedSimulation made = loaded(0, 0);
        made.simulation->vm().globals[global::kFreeWill] = saved;
        simulation.set_value(std::move(made));
        start();
        ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
        EXPECT_EQ(page.freeWill, saved != 0);
        const wrn::ui::Screen& screen = GameTestAccess::screen(*game);
        EXPECT_EQ(screen.checked(screen.find(page.page, GameOptionsPanel::kFreeWillOn)), saved != 0);
        EXPECT_EQ(screen.checked(screen.find(page.page, GameOptionsPanel::kFreeWillOff)), saved == 0);
        EXPECT_FALSE(page.takeFreeWill()) << "shown, not changed";
        game.reset();
    }
}

// A frame of 2 s gives the live lot 100 ms, so it runs a few ticks and not the 47 that 2 s would owe, and the lot's
// running time a tenth of a second, but the daylight the whole 2 s: its fade over 20 s goes a tenth of the way. A
// paused lot runs no tick and its running time stands still.
TEST_F(LifeStartTest, aLongFrameGivesTheLiveLotATenthOfASecondAndAPausedLotKeepsItsRunningTime) {
    options.unpaused = true;
    show();
    // Effects that play on the frames' clock, to see the tenth of a second they get.
    GameTestAccess::lotEffects(*game) = makePart<LotEffects>(install.install());
    GameTestAccess::lotEffects(*game)->files.merged = wrn::test::glowEffects({"glow"}, "none", true);
    GameTestAccess::lotEffects(*game)->files.read = true;
    GameTestAccess::lotUi(*game)->designDialog.window = 0; // stays in live mode, running
    simulation.set_value(loaded(0, 0));
    start();
    ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
    GameTestAccess::lotUi(*game)->designDialog.window = -1;
    ASSERT_FALSE(life().paused());
    wrn::scene::Scene lit = lot.scene;
    const std::shared_ptr<LotLightBase> base = lightLot(
        *lot.assets, lit, wrn::content::loadLot(lot.sample().lotPackage()), lot.sample().lotPackage(), "day", true);
    ASSERT_TRUE(base);
    // Relights it starts are left undone: only the fade is watched.
    const TaskStarter undone = [](std::function<void()>) {
        std::promise<void> done;
        done.set_value();
        return done.get_future();
    };
    GameTestAccess::lotDaylight(*game) =
        makePart<LotDaylight>(base, "day", std::array<float, 3>{1, 1, 1}, wrn::scene::Transform{}, undone);
    LotDaylight& daylight = *GameTestAccess::lotDaylight(*game);
    daylight.fade = 0;
    daylight.fadeSeconds = 20;

    const auto frameOf2s = [&] {
        const std::int64_t ticks = life().simulation->tickCounter();
        const double running = GameTestAccess::lotRunningTime(*game);
        GameTestAccess::lastFrame(*game) = scripted.now;
        scripted.now += 2'000'000'000;
        testing::internal::CaptureStdout();
        GameTestAccess::updateLot(*game, scripted.now);
        testing::internal::GetCapturedStdout();
        return std::pair{life().simulation->tickCounter() - ticks, GameTestAccess::lotRunningTime(*game) - running};
    };
    const auto [ticks, grown] = frameOf2s();
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 5);
    EXPECT_NEAR(grown, 0.1, 1e-6);
    EXPECT_NEAR(renderer.time, GameTestAccess::lotRunningTime(*game), 1e-6);
    EXPECT_NEAR(daylight.fade, 0.1, 1e-9) << "2 s of a 20 s fade";

    wrn::sim::EffectCommand glow;
    glow.name = "glow";
    glow.object = 1;
    while (!life().simulation->world().find(glow.object))
        ++glow.object;
    GameTestAccess::doEffectCommand(*game, glow);
    const auto oldestGlow = [&] {
        float oldest = -1;
        GameTestAccess::lotEffects(*game)->player->forEachParticleSystem([&](const wrn::effects::ParticleBlock&,
                                                                             const wrn::scene::ParticleEmitter& emitter,
                                                                             const wrn::scene::EmitterPlace&) {
            for (const auto& particle : emitter.particles)
                oldest = std::max(oldest, particle.age);
        });
        return oldest;
    };
    frameOf2s();
    const float glowAge = oldestGlow();
    ASSERT_GE(glowAge, 0);

    life().setPaused(true);
    const auto [pausedTicks, pausedGrown] = frameOf2s();
    EXPECT_EQ(pausedTicks, 0);
    EXPECT_EQ(pausedGrown, 0);
    EXPECT_NEAR(oldestGlow() - glowAge, 0.1f, 1e-5f) << "the effects get the frame's tenth of a second";
}

// Each lot frame hands the world's notifications to the lot UI's stack, which takes one in; closing its bubble
// (action 19 after a click on its close button) takes it out of the world's list.
TEST_F(LifeStartTest, theLotFrameShowsTheWorldsNotificationsAndTheCloseActionClosesTheClickedOne) {
    show();
    GameTestAccess::lotUi(*game)->designDialog.window = 0; // stays in live mode
    simulation.set_value(loaded(0, 0));
    start();
    ASSERT_TRUE(GameTestAccess::hasLotLife(*game));
    wrn::sim::World& world = life().simulation->world();
    world.notifications.clear();
    wrn::sim::Notification note;
    note.kind = 1;
    note.text = "The mail came.";
    const std::int16_t id = world.showNotification(note);

    GameTestAccess::lastFrame(*game) = scripted.now;
    scripted.now += 50'000'000;
    testing::internal::CaptureStdout();
    GameTestAccess::updateLot(*game, scripted.now);
    testing::internal::GetCapturedStdout();
    LotUi& lotUi = *GameTestAccess::lotUi(*game);
    const NotificationStack& stack = lotUi.notifications;
    ASSERT_TRUE(stack.incoming || !stack.shown.empty()) << "taken in in the frame";
    EXPECT_EQ(stack.incoming ? stack.incoming->id : stack.shown.front().id, static_cast<std::uint16_t>(id));

    lotUi.clickedNotification = id;
    lotUi.notificationClosing = true;
    GameTestAccess::lotAction(*game, static_cast<int>(LotUi::Action::closeNotification));
    EXPECT_TRUE(world.notifications.empty());
    EXPECT_FALSE(lotUi.notificationClosing);
    lotUi.designDialog.window = -1;
}

// The life starts in the frame after the one that showed the lot, the household's portraits in the frame after
// that, once the renderer has the lot; a picture run does both in the frame that shows the lot.
TEST_F(LifeStartTest, theLifeAndThePortraitsEachWaitAFrameUnlessAPictureIsTaken) {
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "a picture run" : "played");
        options.picturePath = picture ? install.save() / "lot.png" : std::filesystem::path{};
        makeGameOnAssets();
        std::promise<LotBuilt> lotTask;
        lotTask.set_value(built());
        GameTestAccess::lotBuild(*game) = lotTask.get_future();
        simulation = {};
        simulation.set_value(loaded(0, 0));
        GameTestAccess::lotSimulation(*game) = simulation.get_future();

        testing::internal::CaptureStdout();
        std::vector<std::pair<bool, bool>> frames; // live lot made, household drawn
        for (int frame = 0; frame < 3; ++frame) {
            GameTestAccess::frame(*game);
            frames.emplace_back(GameTestAccess::hasLotLife(*game), GameTestAccess::householdDrawn(*game));
        }
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(GameTestAccess::lotShown(*game)) << "shown in the first frame";
        if (picture)
            EXPECT_EQ(frames, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}, {true, true}}));
        else
            EXPECT_EQ(frames, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}}));
        game.reset();
    }
}

} // namespace
} // namespace app::gametest
