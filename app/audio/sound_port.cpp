/*
 * Passes the calls of the game's sound port on to an audio system, with their arguments unchanged
 * and no state of its own beyond the reference to that system. Callers get the adapter from
 * systemSoundPort as a plain SoundPort, so the class itself can stay hidden in the unnamed
 * namespace.
 */
#include "app/audio/sound_port.h"

namespace app {
namespace {

class SystemSoundPort final : public SoundPort {
public:
    // Binds the member to the caller's system; nothing is copied, so changes made through the port
    // show in that same object.
    explicit SystemSoundPort(wrn::audio::System& system) : system(system) {}

    void addInstall(const std::filesystem::path& install) override { system.addInstall(install); }
    void setMusicFolder(const std::filesystem::path& folder) override { system.setMusicFolder(folder); }
    void setMuted(bool muted) override { system.setMuted(muted); }
    void setGroupVolume(wrn::audio::Group group, float volume) override { system.setGroupVolume(group, volume); }
    void setGroupMuted(wrn::audio::Group group, bool muted) override { system.setGroupMuted(group, muted); }
    void setPerformanceLevel(int level) override { system.setPerformanceLevel(level); }
    bool ready() const override { return system.ready(); }
    void update() override { system.update(); }

    void play(const wrn::audio::Event& event) override { system.play(event); }
    std::optional<std::uint32_t> playUi(std::string_view name) override { return system.playUi(name); }
    std::optional<std::uint32_t> playUiId(std::uint32_t id) override { return system.playUiId(id); }
    void stop(std::uint32_t id) override { system.stop(id); }
    void stopObject(std::int16_t object) override { system.stopObject(object); }

    void setListener(wrn::audio::Vec3 eye, wrn::audio::Vec3 target, wrn::audio::Vec3 up) override {
        system.setListener(eye, target, up);
    }
    void setPaused(bool paused) override { system.setPaused(paused); }
    void setSpeed(int speed) override { system.setSpeed(speed); }
    void updatePositions(const std::function<std::optional<wrn::audio::Vec3>(std::int16_t)>& positionOf) override {
        system.updatePositions(positionOf);
    }

private:
    // The system must outlive the port. Destroying the port leaves the system as it is.
    wrn::audio::System& system;
};

} // namespace

// The caller owns the port and has to release it before the system goes.
std::unique_ptr<SoundPort> systemSoundPort(wrn::audio::System& system) {
    return std::make_unique<SystemSoundPort>(system);
}

} // namespace app
