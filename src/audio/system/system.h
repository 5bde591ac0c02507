#pragma once

#include "audio/bank/sound_names.h"
#include "audio/play/gains.h"
#include "audio/play/manager.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sound system as the rest of the program sees it: it indexes the install's sounds on a thread of its own,
// then plays game events at objects, UI sounds and named sounds through one audio stream. Every member runs on
// the thread that owns it.
namespace wrn::audio {

struct Event {
    std::string name;
    std::int16_t object = 0; // 0 for none
    bool stop = false;
    NameInputs inputs{};
    std::optional<Vec3> position{};
};

// One row of a station's song list, for the options panel.
struct MusicSong {
    std::uint32_t id = 0;
    std::string title;
    bool on = true;

    friend bool operator==(const MusicSong&, const MusicSong&) = default;
};

// The group of an event name: "vox…" voices, "cine…" cinematic, anything else effects.
Group eventGroup(std::string_view name);

class System {
public:
    // Milliseconds of a monotonic clock, and a sleep of so many milliseconds; tests give fakes.
    using Clock = std::function<double()>;
    using Sleep = std::function<void(double)>;

    System();
    System(Clock clock, Sleep sleep);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Starts indexing the install's sound packages; a second call is ignored.
    void addInstall(const std::filesystem::path& install);
    bool ready() const;
    void update();

    void play(const Event& event);
    std::optional<std::uint32_t> playUi(std::string_view name);
    std::optional<std::uint32_t> playUiId(std::uint32_t id);
    // Plays the sound to its end, for at most 10 s; its length in seconds, 0 when unknown.
    double playName(std::string_view name);

    void stop(std::uint32_t id);
    void stopObject(std::int16_t object);
    void stopAll();
    void setPaused(bool paused);
    void setSpeed(int speed);
    void setPerformanceLevel(int level);
    void setGroupVolume(Group group, float volume);
    void setGroupMuted(Group group, bool muted);
    void setMuted(bool muted);
    void setListener(Vec3 eye, Vec3 target, Vec3 up);
    void updatePositions(const std::function<std::optional<Vec3>(std::int16_t)>& positionOf);

    // Music categories, radio stations and the player's song choices per station.
    void setMusicFolder(const std::filesystem::path& folder);
    std::vector<std::string> musicStations(std::string_view name) const;
    std::string musicTitle(std::string_view name) const;
    std::vector<MusicSong> musicSongs(std::string_view station);
    void setSongOn(std::string_view station, std::uint32_t songId, bool on);
    void startMusic(std::string_view name);
    void pauseMusic(std::string_view name);
    void fadeOutMusic(std::string_view name, double milliseconds);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace wrn::audio
