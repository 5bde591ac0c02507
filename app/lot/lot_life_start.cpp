/*
 * Turns a loaded simulation into the lot's running life and connects it to the game around it.
 * updateLot calls startLotLife while there is no lotLife; once the load has a result, the life is
 * built, wired to texts, fences and sounds, ticked a few times and then paused or left running as
 * the options say. The wiring comes before the first tick, so behaviour code in those ticks
 * already finds its name tables and callbacks. The callbacks hold the game itself and look up its
 * current members when called.
 */
#include "app/game/game.h"

#include "app/live_lot/lot_life.h"
#include "app/lot/lot_changes.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "diag/log.h"
#include "scene/assets/assets.h"
#include "sim/core/sim_globals.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <utility>

namespace app {
namespace {

constexpr std::uint32_t kSimulationTexts = 0x7F96C284;
constexpr std::uint16_t kNewbornNames = 149;
constexpr std::array<std::uint16_t, 8> kNameTables{150, 151, 152, 204, 234, 235, 236, 237};
constexpr std::uint8_t kLanguage = 1;
constexpr int kStartTicks = 10;

// The world's switches of the dialogs the game shows for behaviour; the game tips' messages stay away when asked.
void showDialogsInGame(wrn::sim::World& world, bool noGameTips) {
    world.babyNameDialogs = 1;
    world.phoneBookDialogs = 1;
    world.typePickerDialogs = 1;
    world.messageDialogs = 1;
    world.changeAppearanceDialogs = 1;
    world.groupDialogSwitch = noGameTips ? 1 : 0;
}

void giveNameTables(wrn::content::UiData& ui, wrn::sim::World& world) {
    // A text's key packs the table number above the low 16 bits and the entry below them: table
    // 149, entry 1 gives 149 * 65536 + 1 = 9764865.
    world.newbornFirstNames = {ui.text(kSimulationTexts, kNewbornNames << 16 | 1, kLanguage),
                               ui.text(kSimulationTexts, kNewbornNames << 16 | 2, kLanguage)};
    for (const std::uint16_t table : kNameTables) {
        world.nameLists[table] = ui.texts(kSimulationTexts, table, kLanguage);
        world.languageNameLists[table] = ui.languageTexts(kSimulationTexts, table);
    }
}

} // namespace

void Game::startLotLife() {
    std::optional<LoadedSimulation> loaded = finished(lotSimulation, "lot's simulation");
    // Without a simulation this leaves lotLife empty, so updateLot calls again on a later frame.
    if (!loaded || !loaded->simulation) return;
    lotJustShown = true;
    // The old life is destroyed first; assignment alone would build the new one while the old
    // still existed.
    lotLife.reset();
    lotLife = makePart<LotLife>(std::move(*loaded), *assets.get(), lotRouteModels);
    lotLife->loadZoraInBackground(install);
    lotUi->gameOptions.freeWill = std::as_const(*lotLife).globals()[wrn::sim::global::kFreeWill] != 0;
    lotUi->gameOptions.showFreeWill();
    wireLotLife();
    startTvStations();
    startLotEffects();

    // These ticks run directly on the simulation before the pause is set, so a lot that starts
    // paused has run them too.
    for (int tick = 0; tick < kStartTicks; ++tick)
        lotLife->simulation->tick();
    lotLife->setPaused(!options.unpaused);
    if (options.speed) lotLife->setSpeed(wrn::sim::speedOf(static_cast<std::int16_t>(*options.speed)));
    // With nobody selected, live mode gives way to buy mode.
    if (lotLife->selected() == 0 && lotUi->mode == LotUi::live) lotAction(static_cast<int>(lotUi->modeKey(LotUi::buy)));
    lotUi->setFamily(lotLife->simulation->world().lotHousehold().has_value());
    // Cleared after the start ticks, so they don't count as unsaved play; liveLotFrame sets it
    // again on an unpaused frame.
    lotUnsaved = false;
    if (buyHand) buyHand->changed = false;
    lotPlayed = true;
    wrn::diag::write(wrn::diag::Level::step, fmt::format("the lot's simulation is ready after {:.1f} s",
                                                         static_cast<double>(platform.ticksNs() - lotEnteredAt) / 1e9));
}

void Game::wireLotLife() {
    wrn::sim::LotSimulation& simulation = *lotLife->simulation;
    wrn::sim::World& world = simulation.world();
    showDialogsInGame(world, options.noGameTips);
    simulation.setTextTables(
        [&ui = ui](std::uint32_t group, std::uint16_t table) { return ui.texts(group, table, kLanguage); });
    simulation.routes().postTransTest = [this](const std::string& model) { return modelHasPostTrans(model); };
    simulation.routes().fenceKind = [this](std::uint32_t guid) -> std::optional<wrn::sim::FenceKind> {
        const wrn::scene::Assets::Fence* fence = lotLife->assets.fence(guid);
        if (!fence) return std::nullopt;
        return wrn::sim::FenceKind{fenceHeight(guid), fence->isGreenhouse};
    };
    if (gameWide) world.gameWideInventory = gameWide->inventory;
    giveNameTables(ui, world);
    ensureAudio();
    world.soundEvent = [this](const std::string& name, std::int16_t object, bool stop) {
        onSoundEvent(name, object, stop);
    };
    world.stopObjectSounds = [this](std::int16_t object) {
        if (sound) sound->stopObject(object);
    };
    world.animationSound = [this](std::int16_t zora, const std::string& name) { onAnimationSound(zora, name); };
    lotLife->traceIn(lotScene, lotPose, shownInstances);
}

// The qualifier is needed: inside the member, the plain name would find the member itself and not
// the free function.
void Game::sendLotChanges() { app::sendLotChanges(takeLotChanges(*lotLife), lotScene, renderer, &lotPicker); }

} // namespace app
