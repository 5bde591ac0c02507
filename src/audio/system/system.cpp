// The system's public face, its lifecycle and the frame step.

#include "audio/system/system.h"

#include "audio/system/system_impl.h"
#include "diag/log.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace wrn::audio {

Group eventGroup(std::string_view name) {
    if (name.size() <= 2) return Group::effects;
    if (name.starts_with("vox")) return Group::voices;
    if (name.size() >= 4 && name.starts_with("cine")) return Group::cinematic;
    return Group::effects;
}

namespace {

double steadyMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepMilliseconds(double milliseconds) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
}

} // namespace

System::Impl::Impl(Clock clockIn, Sleep sleepIn)
    : clock(clockIn ? std::move(clockIn) : Clock(steadyMilliseconds)),
      sleep(sleepIn ? std::move(sleepIn) : Sleep(sleepMilliseconds)) {
    made = clock();
}

// The stream goes before the members are destroyed, because feed uses the voices and the mixer's
// lock on SDL's thread. Both worker threads are joined first, since they use this object too.
System::Impl::~Impl() {
    if (indexer.joinable()) indexer.join();
    if (decoder.joinable()) {
        {
            std::lock_guard lock(decoderMutex);
            // Set under the lock, so the decoder cannot test its condition, miss the flag and then
            // sleep through the notify.
            stopDecoder = true;
        }
        decoderWake.notify_one();
        decoder.join();
    }
    if (stream != nullptr) SDL_DestroyAudioStream(stream);
    if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tried once only: after a failure deviceFailed stays set and the system runs on without sound
// output.
void System::Impl::openDevice() {
    if (stream != nullptr || deviceFailed) return;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        WRN_WARN_ONCE(std::string("no audio device: ") + SDL_GetError());
        deviceFailed = true;
        return;
    }
    // Noted before the stream is opened, so the destructor shuts the subsystem down even if
    // opening the stream fails.
    audioStarted = true;
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, kOutputRate};
    stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, feed, this);
    if (stream == nullptr) {
        WRN_WARN_ONCE(std::string("no audio device: ") + SDL_GetError());
        deviceFailed = true;
        return;
    }
    // SDL opens the device paused, so without this call feed would never be asked for sound.
    SDL_ResumeAudioStreamDevice(stream);
}

// The join comes first: after it nothing writes to the bank any more, so the tuning can be read
// here and samples can be read on the decoder thread. isReady comes last, since the public calls
// test it before using the bank.
void System::Impl::becomeReady() {
    indexer.join();
    manager.setTuning(bank.tuning());
    manager.setPerformanceLevel(level);
    startDecoder();
    openDevice();
    isReady = true;
    diag::write(diag::Level::info, "audio: indexed " + std::to_string(bank.trackCount()) + " sound tracks");
}

// Gives each instance its length once its sample is decoded, and stops those whose sample failed.
// Until then each update asks again, which also covers keys turned away by a full queue.
void System::Impl::checkInstances() {
    std::vector<std::uint32_t> undecodable;
    for (const Manager::Instance& instance : manager.instances()) {
        if (failed.contains(instance.sample)) {
            undecodable.push_back(instance.id);
            continue;
        }
        if (instance.length != 0) continue;
        const auto cached = cache.find(instance.sample);
        if (cached == cache.end()) {
            askDecode(instance.sample);
            continue;
        }
        const Pcm& pcm = *cached->second;
        const double frames = static_cast<double>(pcm.frames());
        // The length is in milliseconds: 88200 frames at 44100 Hz make 2000. A rate or channel
        // count of zero gives 0 instead of a division by zero.
        manager.setLength(instance.id, pcm.rate == 0 || pcm.channels == 0 ? 0 : frames / pcm.rate * 1000.0);
    }
    // The stops wait until the loop is done, so the list of instances is not changed while it is
    // being walked.
    for (std::uint32_t id : undecodable)
        manager.stop(id);
}

std::optional<std::uint32_t> System::Impl::startTrack(const Request& request, const std::string& name) {
    if (const Bank::Track* track = bank.track(request.track)) {
        const std::optional<std::uint32_t> id = manager.start(request, track->settings, bank.samples(*track));
        // The manager has chosen one of the track's samples, so the instance is looked up to
        // decode just that one.
        if (id) askDecode(manager.find(*id)->sample);
        return id;
    }
    // Each missing name is logged once. The limit on the set stops both its growth and the logging
    // when many different names are missing.
    if (missing.size() < kMaxMissingNames && missing.insert(name).second)
        diag::write(diag::Level::info, "audio: no track for " + name);
    return std::nullopt;
}

std::optional<std::uint32_t> System::Impl::startUi(SoundKey key, const std::string& name) {
    if (!isReady) return std::nullopt;
    Request request;
    request.track = key;
    request.event = key;
    request.group = Group::ui;
    return startTrack(request, name);
}

System::System() : System(Clock{}, Sleep{}) {}
System::System(Clock clock, Sleep sleep) : impl_(std::make_unique<Impl>(std::move(clock), std::move(sleep))) {
    impl_->lastUpdate = impl_->now();
}
System::~System() = default;

void System::addInstall(const std::filesystem::path& install) {
    Impl& impl = *impl_;
    // Only the first install counts; a second thread would load into the same bank.
    if (impl.indexStarted) return;
    impl.indexStarted = true;
    impl.indexer = std::thread([&impl, install] {
        SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_LOW);
        try {
            impl.bank.load(install);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("sound packages: ") + error.what());
        }
        // Set even when loading threw, so the system still becomes ready and playName does not
        // wait forever. The release pairs with the acquire in update, which makes the bank's
        // contents visible there.
        impl.indexed.store(true, std::memory_order_release);
    });
}

bool System::ready() const { return impl_->isReady; }

// The order matters. Decoded samples come in first so that checkInstances can use them, songs
// start before the manager works out its outputs, and syncMixer turns those into voices last.
// Until indexing is done the call does nothing.
void System::update() {
    Impl& impl = *impl_;
    if (!impl.isReady) {
        if (!impl.indexed.load(std::memory_order_acquire)) return;
        impl.becomeReady();
    }
    const double now = impl.now();
    const double step = now - impl.lastUpdate;
    impl.lastUpdate = now;
    impl.takeDecoded();
    impl.checkInstances();
    impl.updateMusic();
    impl.updateStereos();
    impl.syncMixer(impl.manager.update(step));
}

void System::play(const Event& event) {
    Impl& impl = *impl_;
    const std::string& name = event.name;
    if (!impl.isReady || name.empty()) return;
    if (event.stop || name.starts_with("stop_")) {
        const SoundKey key = soundKey(name);
        // The stereo leaves the list before the event is stopped; otherwise updateStereos would
        // start its next song.
        impl.removeStereos([&](const Impl::StereoPlay& play) {
            return play.request.event == key && play.request.object == event.object;
        });
        impl.manager.stopEvent(key, event.object);
        return;
    }
    if (name == "stopallsounds") {
        stopAll();
        return;
    }
    // These names are accepted but do nothing. Returning here keeps them from being looked up as
    // tracks and logged as missing.
    if (name == "stopmusicdipping" || name == "startmusicdipping") return;
    // stereo_wall_speaker has the station prefix but is played as an ordinary track.
    if (name.starts_with("stereo_") && name != "stereo_wall_speaker") {
        impl.startStereo(event);
        return;
    }
    const std::uint32_t mask = eventMask(name, impl.bank.listedMask(name));
    const std::string track = trackName(name, mask, event.inputs, impl.bank.aliases());
    Request request;
    request.track = soundKey(track);
    // The event key comes from the event's own name, not from the chosen track, so a stop by event
    // finds the sound whichever track was picked.
    request.event = soundKey(name);
    request.object = event.object;
    request.group = eventGroup(name);
    request.position = event.position;
    impl.startTrack(request, track);
}

std::optional<std::uint32_t> System::playUi(std::string_view name) {
    return impl_->startUi(soundKey(name), std::string(name));
}

std::optional<std::uint32_t> System::playUiId(std::uint32_t id) {
    if (id == 0) return std::nullopt;
    return impl_->startUi(id, "UI sound " + std::to_string(id));
}

// Blocks the caller and runs update itself until the sound is gone or ten seconds have passed on
// the system's clock. Returns the length in seconds, or 0 if the sound did not start or its length
// never became known.
double System::playName(std::string_view name) {
    Impl& impl = *impl_;
    // Without an install nothing would ever become ready, and the loop below would not end.
    if (!impl.indexStarted) return 0;
    while (!impl.isReady) {
        update();
        if (!impl.isReady) impl.sleep(10);
    }
    double length = 0;
    const std::optional<std::uint32_t> id = playUi(name);
    if (id) {
        const double start = impl.now();
        while (impl.manager.find(*id) != nullptr && impl.now() - start < 10000) {
            update();
            // Looked up again, because the update may have removed the instance. The length is
            // known only after decoding, so it is picked up along the way.
            if (const Manager::Instance* instance = impl.manager.find(*id); instance && length == 0)
                length = instance->length;
            impl.sleep(10);
        }
        stop(*id);
    }
    // One more update lets syncMixer free the voice of the stopped sound before returning.
    update();
    return length / 1000.0;
}

void System::stop(std::uint32_t id) { impl_->manager.stop(id); }
void System::stopObject(std::int16_t object) {
    impl_->removeStereos([&](const Impl::StereoPlay& play) { return play.request.object == object; });
    impl_->manager.stopObject(object);
}

void System::stopAll() {
    // No stop for each stereo is needed here, since the manager stops all sounds next. Clearing
    // the list keeps updateStereos from starting new songs.
    impl_->stereos.clear();
    impl_->manager.stopAll();
}

void System::setPaused(bool paused) { impl_->manager.setGamePaused(paused); }
void System::setSpeed(int speed) { impl_->manager.setGameSpeed(speed); }

void System::setPerformanceLevel(int level) {
    // Kept as well as passed on, because becomeReady applies the level again after setting the
    // tuning.
    impl_->level = level;
    impl_->manager.setPerformanceLevel(level);
}

void System::setGroupVolume(Group group, float volume) { impl_->manager.setGroupVolume(group, volume); }
void System::setGroupMuted(Group group, bool muted) { impl_->manager.setGroupMuted(group, muted); }
void System::setMuted(bool muted) { impl_->manager.setMuted(muted); }

void System::setListener(Vec3 eye, Vec3 target, Vec3 up) {
    Impl& impl = *impl_;
    // The tuning comes from the bank, which the indexer may still be writing, so earlier calls are
    // ignored.
    if (!impl.isReady) return;
    const Tuning& tuning = impl.bank.tuning();
    impl.manager.setListener(cameraListener(eye, target, up, tuning.listenerMinHeight, tuning.listenerToCameraOffset,
                                            tuning.listenerAttenuationPositionsScalar));
}

// Objects are collected first, so positionOf is asked once per object however many sounds it has:
// 7, 3, 7 becomes 3, 7. Sounds with object 0 or without a position add no object.
void System::updatePositions(const std::function<std::optional<Vec3>(std::int16_t)>& positionOf) {
    Manager& manager = impl_->manager;
    std::vector<std::int16_t>& objects = impl_->placedObjects;
    objects.clear();
    for (const Manager::Instance& instance : manager.instances())
        if (instance.request.object != 0 && instance.request.position) objects.push_back(instance.request.object);
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    // An object without an answer is not moved, so its sounds keep their last position.
    for (std::int16_t object : objects)
        if (const std::optional<Vec3> position = positionOf(object)) manager.moveObject(object, *position);
}

} // namespace wrn::audio
