/*
 * Links the game to its sound system: it creates the port on first need, passes the audio options
 * to the sound groups, and turns events from the simulation into sounds with a place and a
 * speaker. Events from a lot go through playedWorld, which gives a world only while a lot is being
 * played, and then on to the port. Interface sounds skip the world's data and go to the port by
 * name or id. updateAudio hands over listener, pause, speed and positions before it lets the port
 * advance. Without a port the methods do nothing, so callers needn't check for one.
 */
#include "app/game/game.h"

#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/options/audio_options_panel.h"
#include "sim/core/person_data.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <cmath>
#include <span>

namespace app {
namespace {

using wrn::audio::Group;

// The sound groups each row of the audio page drives: its volume's, then its mute's.
struct GroupRow {
    std::span<const Group> volume;
    std::span<const Group> mute;
};

constexpr Group kVoices[] = {Group::voices};
constexpr Group kVoicesMute[] = {Group::voices, Group::cinematic};
constexpr Group kEffects[] = {Group::effects, Group::ui, Group::effects2, Group::effects3};
constexpr Group kMusic[] = {Group::music, Group::stereos};
constexpr Group kAmbience[] = {Group::ambience};
// applyAudioOptions uses one row number for this table and for the page's levels() and muted(), so
// the rows must keep the page's order. The voices row mutes the cinematic group too, though no row
// sets that group's volume.
constexpr GroupRow kGroupRows[] = {
    {kVoices, kVoicesMute}, {kEffects, kEffects}, {kMusic, kMusic}, {kAmbience, kAmbience}};

// Together with kIndexWaitMs this bounds the wait: 1500 rounds of 20 ms are 30 s, plus the time
// the updates take.
constexpr int kIndexRounds = 1500;
constexpr std::uint32_t kIndexWaitMs = 20;
// This is -1 in the 16.16 fixed point that soundPlace divides out; an object with this x has no
// place.
constexpr std::int32_t kUnplaced = -65536;
constexpr std::size_t kObjectFlagsData = 8;
constexpr std::int16_t kNoSoundsFromAnimations = 0x2;
constexpr std::uint16_t kSoundInfoTable = 148;
// speakerOf reads these in order and fills its fields by position, so a change of order here mixes
// up the speaker's fields.
constexpr std::size_t kSpeakerData[] = {58, 65, 68, 88, 175, 186};

wrn::audio::Vec3 vec(const std::array<float, 3>& point) { return {point[0], point[1], point[2]}; }

std::optional<std::string> soundInfo(wrn::sim::CodeSource& source, std::uint32_t group, std::size_t index) {
    std::optional<std::string> text = source.string(group, kSoundInfoTable, index);
    // An empty text counts as a missing one, so the event's input stays unset.
    if (!text || text->empty()) return std::nullopt;
    return text;
}

wrn::audio::Speaker speakerOf(const wrn::sim::SimObject& zora) {
    std::array<std::int16_t, 6> data{};
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = wrn::sim::personDataValue(zora, kSpeakerData[i]);
    // The casts to unsigned keep the bit pattern: a stored -32768 becomes 0x8000, so a flag in the
    // top bit survives.
    return {.age = data[0],
            .sex = static_cast<std::uint16_t>(data[1]),
            .flags = static_cast<std::uint16_t>(data[2]),
            .voice = data[3],
            .young = static_cast<std::uint16_t>(data[4]),
            .species = static_cast<std::uint16_t>(data[5])};
}

const char* speedSound(wrn::sim::Speed speed) {
    switch (speed) {
    case wrn::sim::Speed::high:
        return "ui_button_fw";
    case wrn::sim::Speed::ultra:
        return "ui_button_ffw";
    default:
        return "ui_button_play";
    }
}

} // namespace

void Game::ensureAudio() {
    // Once a port exists later calls end here, so this can be called again at no cost.
    if (sound || options.noAudio) return;
    if (platform.makeSound) {
        sound = platform.makeSound();
    } else {
        audio = std::make_unique<wrn::audio::System>();
        // The port keeps a reference to *audio, so `audio` has to live at least as long as
        // `sound`.
        sound = systemSoundPort(*audio);
    }
    sound->addInstall(install);
    sound->setMusicFolder(options.saveFolder / "Music");
    // Both panels get the pointer, since lotShown decides which of them is in use. With a port
    // from makeSound no system is created here.
    lotUi->audioOptions.setAudio(audio.get());
    hoodUi->audioOptions.setAudio(audio.get());
    sound->setMuted(options.mute);
    applyAudioOptions();
}

void Game::applyAudioOptions() {
    if (!sound) return;
    const AudioOptionsPanel& page = lotShown ? lotUi->audioOptions : hoodUi->audioOptions;
    // The level is a whole number: a performance of 0.5 gives 1, and 1.0 gives 2.
    sound->setPerformanceLevel(static_cast<int>(std::lround(page.performance() * 2)));
    for (std::size_t row = 0; row < std::size(kGroupRows); ++row) {
        for (const Group group : kGroupRows[row].volume)
            sound->setGroupVolume(group, page.levels()[row]);
        for (const Group group : kGroupRows[row].mute)
            sound->setGroupMuted(group, page.muted()[row]);
    }
}

// Blocks the caller while it drives update() itself, since readiness is polled between updates.
// False means no port or a wait that ran out.
bool Game::waitForAudioIndex() {
    for (int round = 0; sound && !sound->ready(); ++round) {
        if (round == kIndexRounds) return false;
        sound->update();
        platform.delayMs(kIndexWaitMs);
    }
    return sound && sound->ready();
}

// A result other than null also proves that lotLife and its simulation exist; callers here use
// both without a check of their own.
wrn::sim::World* Game::playedWorld() const {
    if (!lotPlayed || !lotLife || !lotLife->simulation) return nullptr;
    return &lotLife->simulation->world();
}

std::optional<Orbit::Point> Game::soundPlace(std::int16_t object) const {
    const wrn::sim::World* world = playedWorld();
    const wrn::sim::SimObject* found = world ? world->find(object) : nullptr;
    if (!found) return std::nullopt;
    // A person's place comes from the animated root; other objects use their stored position,
    // where an x of 163840 is 163840 / 65536 = 2.5.
    if (wrn::sim::isPerson(*found)) return zoraRoot(object, "root_rot");
    if (found->x == kUnplaced) return std::nullopt;
    const float x = static_cast<float>(found->x) / 65536.0f;
    const float y = static_cast<float>(found->y) / 65536.0f;
    Orbit::Point point{x, y, lotScene.heightAt ? lotScene.heightAt(found->level, x, y) : 0.0f};
    lotPlacement.apply(point.data(), true);
    return point;
}

void Game::onSoundEvent(const std::string& name, std::int16_t object, bool stop) {
    wrn::sim::World* world = playedWorld();
    if (!sound || !world) return;
    wrn::audio::Event event{.name = name, .object = object, .stop = stop};
    // A stop goes out with just its name and object. An object the world can't find still sends
    // its event, without inputs or position.
    if (const wrn::sim::SimObject* found = world->find(object); found && !stop) {
        wrn::sim::CodeSource& source = lotLife->simulation->code();
        event.inputs.sourceSurface = soundInfo(source, found->group, 1);
        event.inputs.objectQuality = soundInfo(source, found->group, 2);
        if (wrn::sim::isPerson(*found)) event.inputs.speaker = speakerOf(*found);
        if (const std::optional<Orbit::Point> place = soundPlace(object)) event.position = vec(*place);
    }
    sound->play(event);
}

void Game::onAnimationSound(std::int16_t zora, const std::string& name) {
    const wrn::sim::World* world = playedWorld();
    if (!world) return;
    const wrn::sim::SimObject* found = world->find(zora);
    if (found && (found->objectData[kObjectFlagsData] & kNoSoundsFromAnimations) != 0) return;
    onSoundEvent(name, zora, false);
}

void Game::playPressSound(int window) {
    if (sound) sound->playUiId(static_cast<std::uint32_t>(screen.clickSound(window)));
}

// Call it after the key has acted: wasPaused is the state before, and a toggle sounds only if the
// state really changed. Speed keys stay silent while the lot is paused.
void Game::playKeySound(int action, bool wasPaused) {
    if (!sound || !playedWorld()) return;
    const bool paused = lotLife->paused();
    const auto chosen = static_cast<LotUi::Action>(action);
    if (chosen == LotUi::Action::speedNormal || chosen == LotUi::Action::speedHigh ||
        chosen == LotUi::Action::speedUltra) {
        if (!paused) sound->playUi(speedSound(lotLife->speed()));
    } else if (chosen == LotUi::Action::togglePause && wasPaused != paused) {
        sound->playUi(paused ? "ui_button_pause" : speedSound(lotLife->speed()));
    }
}

void Game::playPuckSounds(bool zoomIn, bool zoomOut, bool rotate) {
    if (!sound) return;
    // The arguments are held states, so a zoom sounds only on the call where it goes from off to
    // on.
    if (zoomIn && !puckZoomIn) sound->playUi("ui_button_zoom_in");
    if (zoomOut && !puckZoomOut) sound->playUi("ui_button_zoom_out");
    puckZoomIn = zoomIn;
    puckZoomOut = zoomOut;
    if (rotate && rotateLoop == 0) {
        // 0 stands for no loop. If the port gives no id, rotateLoop stays 0 and the next call with
        // rotate still held tries again.
        rotateLoop = sound->playUi("ui_button_rotate_lp").value_or(0);
    } else if (!rotate && rotateLoop != 0) {
        sound->stop(rotateLoop);
        rotateLoop = 0;
    }
}

void Game::updateAudio() {
    if (!sound) return;
    if (lotShown && playedWorld()) {
        const wrn::render::Camera camera = freeCamera ? freeCamera->camera() : orbit.camera();
        sound->setListener(vec(camera.eye), vec(camera.target), vec(camera.up));
        sound->setPaused(lotLife->paused());
        sound->setSpeed(static_cast<int>(lotLife->speed()));
        sound->updatePositions([this](std::int16_t object) -> std::optional<wrn::audio::Vec3> {
            const wrn::sim::World* world = playedWorld();
            if (world && world->find(object)) {
                const std::optional<Orbit::Point> place = soundPlace(object);
                return place ? std::optional(vec(*place)) : std::nullopt;
            }
            // An object that has left the world gets its sounds stopped; one that is there but has
            // no place just yields no position.
            sound->stopObject(object);
            return std::nullopt;
        });
    }
    // Outside the lot's condition, so the port advances in the neighborhood too.
    sound->update();
}

std::optional<std::uint32_t> Game::playUiSound(std::string_view name) {
    if (!sound) return std::nullopt;
    return sound->playUi(name);
}

std::optional<std::uint32_t> Game::playUiSoundId(std::uint32_t id) {
    if (!sound) return std::nullopt;
    return sound->playUiId(id);
}

} // namespace app
