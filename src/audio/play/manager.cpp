/*
 * Sounds are admitted by start and then live in instances_ until they are marked stopping and
 * swept out. Between frames, the stop, pause, fade and move calls mostly just change fields of an
 * instance; update then steps the dipping, turns each instance into an Output and removes those
 * that have ended. The distance gain that output stores is also what value uses to rank an
 * instance when makeRoom looks for one to give way. Group volume, mute and dipping are kept per
 * group in groups_ and join the level only in groupGain.
 */
#include "audio/play/manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::audio {
namespace {

// Infinity keeps effectivePriority from applying its time weight when the length is unknown or the
// sound has not begun.
constexpr double kUnknownRemaining = std::numeric_limits<double>::infinity();

int number(Group group) { return static_cast<int>(group); }

bool validGroup(Group group) { return number(group) < kSoundGroups; }

// Groups the game pause leaves alone.
bool pauseExempt(Group group) { return group == Group::music || group == Group::ui || group == Group::cinematic; }

bool startsPausedInPause(Group group) {
    return group == Group::stereos || group == Group::effects2 || group == Group::effects3;
}

// Sounds of the other groups still count towards the limits in makeRoom, but victim never picks
// them.
bool evictable(Group group) {
    return group == Group::effects || group == Group::voices || group == Group::ambience || group == Group::ui;
}

bool usesSpeedTables(Group group) { return group == Group::effects || group == Group::voices; }

// A fade time in whole milliseconds, as the settings hold it.
std::uint32_t wholeMilliseconds(double milliseconds) {
    // The negated test also sends NaN to 0. Fractions are cut off, so 0.9 ms becomes 0, which
    // output treats as no fade at all.
    if (!(milliseconds > 0)) return 0;
    if (milliseconds >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(milliseconds);
}

// Stops exactly on the target instead of overshooting, which lets stepDipping compare the two
// floats for equality.
float towards(float value, float target, double step) {
    if (value < target) return static_cast<float>(std::min<double>(value + step, target));
    return static_cast<float>(std::max<double>(value - step, target));
}

} // namespace

std::optional<std::uint32_t> Manager::start(const Request& request, const TrackSettings& settings,
                                            std::span<const SampleKey> samples, Dropped* dropped) {
    auto refuse = [&](Dropped reason) -> std::optional<std::uint32_t> {
        if (dropped) *dropped = reason;
        return std::nullopt;
    };
    auto sounding = [&](auto&& also) {
        return std::any_of(instances_.begin(), instances_.end(), [&](const Instance& instance) {
            return playsFor(instance, request.object) && also(instance);
        });
    };
    // From speed 3 up, a voice is refused if its object has any sound that is not stopping,
    // whatever the track or group.
    if (speed_ >= 3 && request.group == Group::voices && sounding([](const Instance&) { return true; }))
        return refuse(Dropped::objectSounding);
    // Mode 2 allows a track once per object. An instance already marked stopping does not count,
    // so the track can be started again before the next update.
    if (settings.mode == 2 &&
        sounding([&](const Instance& instance) { return instance.request.track == request.track; }))
        return refuse(Dropped::alreadyPlaying);
    // No random number is drawn when the chance is 0, so such tracks leave the generator's
    // sequence alone.
    if (settings.chance != 0 && !chancePlays(settings.chance, chanceRoll(random_.next())))
        return refuse(Dropped::chance);

    bool paused = false;
    if (gamePaused_ && !pauseExempt(request.group)) {
        // During a game pause a one-shot is refused unless its group may wait; loops are admitted
        // paused and come in when the pause ends.
        if (!settings.loops && !startsPausedInPause(request.group)) return refuse(Dropped::paused);
        paused = true;
    }
    float gain = gainAt(request, settings);
    if (!makeRoom(request.group, effectivePriority(settings.priority, gain, kUnknownRemaining)))
        return refuse(Dropped::noRoom);
    // Must come before the sample is picked, because the modulo below would divide by zero.
    if (samples.empty()) return refuse(Dropped::noSamples);

    Instance instance;
    instance.id = nextId_;
    // Wraps from the largest number to 1, so 0 is never given out as an id.
    nextId_ = nextId_ == std::numeric_limits<std::uint32_t>::max() ? 1 : nextId_ + 1;
    instance.request = request;
    instance.settings = settings;
    instance.sample = samples[random_.next() % samples.size()];
    instance.paused = paused;
    // A sound admitted paused begins silent and fades in on resuming; others begin at full level
    // with no fade.
    instance.fade = paused ? 0.0f : 1.0f;
    // Stored at once, so another start before the next update ranks this instance by its real
    // distance.
    instance.distanceGain = gain;
    instances_.push_back(instance);
    if (dropped) *dropped = Dropped::started;
    return instance.id;
}

bool Manager::makeRoom(Group group, float priority) {
    int total = 0;
    int inGroup = 0;
    for (const Instance& instance : instances_) {
        if (instance.stopping) continue;
        ++total;
        if (instance.request.group == group) ++inGroup;
    }
    // A limit below 1, such as this -1 for an unknown group, means unlimited. level_ can index the
    // tables because setPerformanceLevel clamps it.
    int groupLimit = validGroup(group) ? tuning_.maxPlayingByGroup[number(group)][level_] : -1;
    int totalLimit = tuning_.maxPlaying[level_];
    bool groupOver = groupLimit >= 1 && inGroup > groupLimit;
    bool totalOver = totalLimit >= 1 && total > totalLimit && group != Group::effects3;
    if (!groupOver && !totalOver) return true;

    Instance* found = victim(group, groupOver);
    // The request must be worth strictly more than the victim, so on a tie the sound already
    // playing stays.
    if (!found || !(value(*found) < priority)) return false;
    found->stopping = true;
    return true;
}

float Manager::value(const Instance& instance) {
    // With priority 50, distance gain 0.5, length 2000 and played 1875, 125 ms remain and the
    // worth is 50 * 0.5 * 0.5 = 12.5.
    double remaining = instance.length > 0 ? instance.length - instance.played : kUnknownRemaining;
    return effectivePriority(instance.settings.priority, instance.distanceGain, remaining);
}

// The qualifying instance of least value; the earlier one on a tie.
Manager::Instance* Manager::victim(Group group, bool groupOver) {
    Instance* found = nullptr;
    float lowest = 0;
    for (Instance& instance : instances_) {
        // Paused and out-of-range instances are passed over, as are loops and tracks marked keep,
        // however little they are worth.
        if (instance.stopping || instance.paused || instance.outOfRange || instance.settings.loops ||
            instance.settings.keep || !evictable(instance.request.group))
            continue;
        // Over the group's limit, only a sound of the same group can make the room; over the total
        // alone, any evictable group will do.
        if (groupOver && instance.request.group != group) continue;
        float worth = value(instance);
        if (!found || worth < lowest) {
            found = &instance;
            lowest = worth;
        }
    }
    return found;
}

const std::vector<Manager::Output>& Manager::update(double milliseconds) {
    stepDipping(milliseconds);
    // Drops what was stopped since the last frame, so that no output is made for it.
    removeStopping();
    std::vector<Output>& outputs = outputs_;
    outputs.clear();
    for (Instance& instance : instances_)
        outputs.push_back(output(instance, milliseconds));
    // output may itself mark instances stopping, so the list is closed up here while both lists
    // still share indexes. If the second of three stops, the third output moves to index 1 and
    // again matches its instance after the removal below.
    std::size_t kept = 0;
    for (std::size_t n = 0; n < instances_.size(); ++n) {
        if (instances_[n].stopping) continue;
        outputs[kept] = outputs[n];
        ++kept;
    }
    outputs.resize(kept);
    removeStopping();
    return outputs;
}

Manager::Output Manager::output(Instance& instance, double milliseconds) {
    const TrackSettings& settings = instance.settings;
    Group group = instance.request.group;
    float gain = settings.volume;
    float angle = 0;
    instance.distanceGain = 1;
    instance.outOfRange = false;
    if (settings.positional && instance.request.position) {
        Vec3 position = *instance.request.position;
        float distance = distanceToListener(instance);
        instance.distanceGain = distanceGain(distance, settings.minDistance, settings.maxDistance, tuning_.rolloff);
        bool beyond = distance >= settings.maxDistance;
        // A loop beyond its maximum distance is held silent and can return; a one-shot ends there,
        // unless it is marked keep or belongs to one of the two groups named below.
        instance.outOfRange = settings.loops && beyond;
        if (beyond && !settings.loops && !settings.keep && group != Group::stereos && group != Group::effects3)
            instance.stopping = true;
        float axes = axisGain(listener_, position, settings.minDistance, settings.maxDistance, tuning_.rolloff,
                              settings.rolloffScale, tuning_.rolloffAspectRatio);
        angle = azimuth(listener_, position);
        // The influence sets how much the plain distance gain counts beside the axis gains: 0
        // ignores it, 1 applies it fully. A distance gain of 0.5 with influence 0.4 gives 1 - 0.5
        // * 0.4 = 0.8.
        gain *= (1 - (1 - instance.distanceGain) * tuning_.secondaryListenerInfluence) * axes;
    }

    float target = instance.paused || instance.outOfRange ? 0.0f : 1.0f;
    // Leaving range silences a loop at once, while coming back uses the track's fade time.
    std::uint32_t fadeTime = instance.outOfRange ? 0 : settings.fadeTime;
    // A full fade takes fadeTime milliseconds: a 16 ms frame of a 400 ms fade moves it by 0.04. A
    // time of 0 jumps to the target and avoids the division.
    instance.fade = fadeTime > 0 ? towards(instance.fade, target, milliseconds / fadeTime) : target;
    if (instance.fadingOut && instance.fade <= 0) instance.stopping = true;

    Output out;
    out.id = instance.id;
    float level = gain * instance.fade * groupGain(group);
    if (usesSpeedTables(group)) {
        // Speeds outside 2 to 4 use the entry for 2.
        int index = speed_ >= 2 && speed_ <= 4 ? speed_ : 2;
        level *= tuning_.simSpeedVolume[index];
        out.pitch = tuning_.simSpeedPitch[index];
    }
    // The target is included so that a sound about to fade in counts as playing while its fade is
    // still 0.
    out.playing = std::max(instance.fade, target) > 0;
    // Both layouts are filled in, since an instance does not record its channel count.
    ChannelGains mono = channelGains(angle, 1);
    ChannelGains stereo = channelGains(angle, 2);
    out.gains = {mono[0] * level,   mono[1] * level,   stereo[0] * level,
                 stereo[1] * level, stereo[2] * level, stereo[3] * level};
    return out;
}

void Manager::stepDipping(double milliseconds) {
    for (GroupState& state : groups_) {
        if (state.dippingTarget == state.dipping) continue;
        double ramp = state.dippingTarget < state.dipping ? tuning_.dippingStartTime : tuning_.dippingStopTime;
        // The step comes from the whole distance of the change, not from what is left, so the ramp
        // is linear. Going from 1 to 0.4 with a 300 ms ramp, a 100 ms frame moves 0.2. A ramp of 0
        // takes the whole distance in one step.
        double difference = std::abs(state.dippingWhenChanged - state.dippingTarget);
        double step = ramp > 0 ? difference * milliseconds / ramp : difference;
        state.dipping = towards(state.dipping, state.dippingTarget, step);
    }
}

float Manager::groupGain(Group group) const {
    if (!validGroup(group)) return 0;
    const GroupState& state = groups_[number(group)];
    return muted_ || state.muted ? 0.0f : state.volume * state.dipping;
}

void Manager::removeStopping() {
    std::erase_if(instances_, [](const Instance& instance) { return instance.stopping; });
}

void Manager::stop(std::uint32_t id) {
    // Only marked here: playing reports false at once, but find still returns the instance until
    // the next update removes it.
    if (Instance* instance = find(id)) instance->stopping = true;
}

void Manager::stopEvent(SoundKey event, std::int16_t object) {
    for (Instance& instance : instances_)
        if (instance.request.event == event && instance.request.object == object) instance.stopping = true;
}

void Manager::stopObject(std::int16_t object) {
    for (Instance& instance : instances_)
        if (instance.request.object == object) instance.stopping = true;
}

// Unlike the other stops this empties the list immediately, so pointers from find are dangling
// afterwards.
void Manager::stopAll() { instances_.clear(); }

void Manager::pause(std::uint32_t id, bool paused, double milliseconds) {
    if (Instance* instance = find(id)) {
        instance->paused = paused;
        // Overwrites the fade time in the instance's own copy of the settings, so later fades of
        // this instance use it too.
        instance->settings.fadeTime = wholeMilliseconds(milliseconds);
    }
}

void Manager::fadeOut(std::uint32_t id, double milliseconds) {
    if (Instance* instance = find(id)) {
        pause(id, true, milliseconds);
        // The flag makes output mark the instance stopping once the fade reaches 0; a plain pause
        // would keep it, silent, for resuming.
        instance->fadingOut = true;
    }
}

bool Manager::playing(std::uint32_t id) const {
    const Instance* instance = find(id);
    return instance && !instance->stopping;
}

Manager::Instance* Manager::find(std::uint32_t id) {
    auto found =
        std::find_if(instances_.begin(), instances_.end(), [&](const Instance& instance) { return instance.id == id; });
    // The pointer leads into the vector, so it must not be held across start, update or stopAll.
    return found == instances_.end() ? nullptr : &*found;
}

const Manager::Instance* Manager::find(std::uint32_t id) const { return const_cast<Manager*>(this)->find(id); }

void Manager::setLength(std::uint32_t id, double milliseconds) {
    if (Instance* instance = find(id)) instance->length = milliseconds;
}

void Manager::setPlayed(std::uint32_t id, double milliseconds) {
    if (Instance* instance = find(id)) instance->played = milliseconds;
}

void Manager::moveObject(std::int16_t object, Vec3 position) {
    // Object 0 stands for no object, so its sounds are unrelated and must not move together.
    if (object == 0) return;
    for (Instance& instance : instances_)
        if (instance.request.object == object && instance.request.position) instance.request.position = position;
}

void Manager::setPerformanceLevel(int level) { level_ = std::clamp(level, 0, kPerformanceLevels - 1); }

void Manager::setGroupVolume(Group group, float volume) {
    if (validGroup(group)) groups_[number(group)].volume = std::clamp(volume, 0.0f, 1.0f);
}

void Manager::setGroupMuted(Group group, bool muted) {
    if (validGroup(group)) groups_[number(group)].muted = muted;
}

void Manager::setGamePaused(bool paused) {
    gamePaused_ = paused;
    // The change is heard through each instance's own fade time in the following updates, while
    // gamePaused_ decides for sounds started later.
    for (Instance& instance : instances_)
        if (!pauseExempt(instance.request.group)) instance.paused = paused;
}

bool Manager::groupPaused(Group group) const { return gamePaused_ && !pauseExempt(group); }

void Manager::setDipping(bool on) {
    const std::array<std::pair<Group, float>, 4> dipped{{{Group::effects, tuning_.sfxDippingVolume},
                                                         {Group::voices, tuning_.voxDippingVolume},
                                                         {Group::stereos, tuning_.musicDippingVolume},
                                                         {Group::music, tuning_.musicDippingVolume}}};
    for (const auto& [group, volume] : dipped) {
        GroupState& state = groups_[number(group)];
        state.dippingTarget = on ? volume : 1.0f;
        // stepDipping measures its step from here. Reversing halfway therefore takes the full ramp
        // time over the shorter distance.
        state.dippingWhenChanged = state.dipping;
    }
}

// An unknown group counts as not dipped here, whereas groupGain silences it.
float Manager::dippingGain(Group group) const { return validGroup(group) ? groups_[number(group)].dipping : 1.0f; }

bool Manager::playsFor(const Instance& instance, std::int16_t object) const {
    return !instance.stopping && instance.request.object == object;
}

float Manager::distanceToListener(const Instance& instance) const {
    // The request must have a position; output checks that before calling.
    return length(*instance.request.position - listener_.position);
}

float Manager::gainAt(const Request& request, const TrackSettings& settings) const {
    if (!settings.positional || !request.position) return 1;
    // The same curve that output stores as distanceGain, so a new request and the sounds already
    // playing are ranked on one scale.
    return distanceGain(length(*request.position - listener_.position), settings.minDistance, settings.maxDistance,
                        tuning_.rolloff);
}

} // namespace wrn::audio
