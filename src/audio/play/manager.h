#pragma once

#include "audio/bank/sound_names.h"
#include "audio/bank/sound_tuning.h"
#include "audio/play/gains.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Which sounds may play and how each one sounds: admission by the playing limits, priorities, chance, game pause
// and speed, then once a frame every instance's gains on both speakers. It never sees sample data; the system
// hands it lengths and played times. Owned and used by one thread.
namespace wrn::audio {

// Numbers are stored in the tuning tables and passed by callers, so they are fixed.
enum class Group : std::uint8_t {
    effects = 0,
    voices = 1,
    ambience = 2,
    stereos = 3,
    music = 4,
    ui = 5,
    cinematic = 6,
    effects2 = 7,
    effects3 = 8,
};

struct Request {
    SoundKey track = 0;
    SoundKey event = 0;
    std::int16_t object = 0; // 0 for none
    Group group = Group::effects;
    std::optional<Vec3> position;
    float lowpass = 0; // Hz; 0 for no filter
    float highpass = 0;
};

enum class Dropped : std::uint8_t {
    started = 0,
    objectSounding = 1, // a voice of an object that already sounds, at high game speed
    alreadyPlaying = 2, // the track already plays on that object
    chance = 3,
    paused = 4,
    noRoom = 5,
    noSamples = 6,
};

class Manager {
public:
    struct Instance {
        std::uint32_t id = 0;
        Request request;
        TrackSettings settings; // its fade time is replaced by pause and fadeOut
        SampleKey sample = 0;
        double length = 0; // milliseconds; 0 until the system knows it
        double played = 0;
        bool paused = false;
        bool outOfRange = false;
        float fade = 0;
        float distanceGain = 1;
        bool stopping = false;
        bool fadingOut = false;
    };

    struct Output {
        std::uint32_t id = 0;
        // Mono to left and right, then left to left, left to right, right to left, right to right.
        std::array<float, 6> gains{};
        float pitch = 1;
        bool playing = false;
    };

    std::optional<std::uint32_t> start(const Request& request, const TrackSettings& settings,
                                       std::span<const SampleKey> samples, Dropped* dropped = nullptr);
    // May mark one instance stopping to make the room.
    bool makeRoom(Group group, float priority);
    // The frame's outputs, in a list the manager keeps for the next update: valid until then.
    const std::vector<Output>& update(double milliseconds);
    Output output(Instance& instance, double milliseconds);

    void stop(std::uint32_t id);
    void stopEvent(SoundKey event, std::int16_t object);
    void stopObject(std::int16_t object);
    void stopAll();
    void pause(std::uint32_t id, bool paused, double milliseconds);
    void fadeOut(std::uint32_t id, double milliseconds);

    bool playing(std::uint32_t id) const;
    Instance* find(std::uint32_t id);
    const Instance* find(std::uint32_t id) const;
    const std::vector<Instance>& instances() const { return instances_; }
    void setLength(std::uint32_t id, double milliseconds);
    void setPlayed(std::uint32_t id, double milliseconds);
    void moveObject(std::int16_t object, Vec3 position);

    void setTuning(const Tuning& tuning) { tuning_ = tuning; }
    const Tuning& tuning() const { return tuning_; }
    void setListener(const Listener& listener) { listener_ = listener; }
    const Listener& listener() const { return listener_; }
    void setPerformanceLevel(int level);
    void setGameSpeed(int speed) { speed_ = speed; }
    void setGroupVolume(Group group, float volume);
    void setGroupMuted(Group group, bool muted);
    void setMuted(bool muted) { muted_ = muted; }
    void setGamePaused(bool paused);
    bool groupPaused(Group group) const;
    void setDipping(bool on);
    float dippingGain(Group group) const;

    bool playsFor(const Instance& instance, std::int16_t object) const;
    float distanceToListener(const Instance& instance) const;
    float gainAt(const Request& request, const TrackSettings& settings) const;

private:
    struct GroupState {
        float volume = 1;
        bool muted = false;
        float dipping = 1;
        float dippingTarget = 1;
        float dippingWhenChanged = 1;
    };

    // An instance's worth against a new request: its priority by its distance gain and the time it has left.
    static float value(const Instance& instance);
    Instance* victim(Group group, bool groupOver);
    void stepDipping(double milliseconds);
    float groupGain(Group group) const;
    void removeStopping();

    std::vector<Instance> instances_;
    std::vector<Output> outputs_;
    Tuning tuning_{};
    Listener listener_;
    AudioRandom random_;
    int level_ = 1;
    int speed_ = 2;
    bool gamePaused_ = false;
    std::uint32_t nextId_ = 1;
    std::array<GroupState, kSoundGroups> groups_{};
    bool muted_ = false;
};

} // namespace wrn::audio
