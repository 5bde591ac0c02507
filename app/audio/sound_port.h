#pragma once

#include "audio/system/system.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace app {

// The game's one way to its sound system: the calls the game makes, each as the system has it, so that a test can
// record them. The game's port forwards to its `wrn::audio::System`.
class SoundPort {
public:
    virtual ~SoundPort() = default;

    virtual void addInstall(const std::filesystem::path& install) = 0;
    virtual void setMusicFolder(const std::filesystem::path& folder) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual void setGroupVolume(wrn::audio::Group group, float volume) = 0;
    virtual void setGroupMuted(wrn::audio::Group group, bool muted) = 0;
    virtual void setPerformanceLevel(int level) = 0;
    virtual bool ready() const = 0;
    virtual void update() = 0;

    virtual void play(const wrn::audio::Event& event) = 0;
    // The playing instance's id; nothing while the sounds aren't indexed yet.
    virtual std::optional<std::uint32_t> playUi(std::string_view name) = 0;
    virtual std::optional<std::uint32_t> playUiId(std::uint32_t id) = 0;
    virtual void stop(std::uint32_t id) = 0;
    virtual void stopObject(std::int16_t object) = 0;

    virtual void setListener(wrn::audio::Vec3 eye, wrn::audio::Vec3 target, wrn::audio::Vec3 up) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setSpeed(int speed) = 0;
    virtual void updatePositions(const std::function<std::optional<wrn::audio::Vec3>(std::int16_t)>& positionOf) = 0;
};

// The game's port over a system it doesn't own.
std::unique_ptr<SoundPort> systemSoundPort(wrn::audio::System& system);

} // namespace app
