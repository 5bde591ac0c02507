#pragma once

#include "app/audio/sound_port.h"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::test {

// What a recording sound port saw, kept by the test so that it outlives the game's port. Every call is noted as a
// line in order ("playUi ui_error", "setGroupVolume 1 0.3", ...); played events are kept whole.
struct SoundRecord {
    std::vector<std::string> calls;
    std::vector<audio::Event> events;
    // The sounds count as indexed after so many updates; nothing: never.
    std::optional<int> readyAfter = 0;
    int updates = 0;
    std::uint32_t nextId = 1;                                          // the id the next played UI sound gets
    std::function<std::optional<audio::Vec3>(std::int16_t)> positions; // the last updatePositions callback

    void note(std::string call) { calls.push_back(std::move(call)); }
    bool ready() const { return readyAfter && updates >= *readyAfter; }
    // The calls that start with `prefix`.
    std::vector<std::string> callsOf(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.starts_with(prefix)) found.push_back(call);
        return found;
    }
};

class RecordingSoundPort final : public app::SoundPort {
public:
    ~RecordingSoundPort() override;

    explicit RecordingSoundPort(SoundRecord& record) : record(record) {}

    void addInstall(const std::filesystem::path& install) override {
        record.note("addInstall " + install.generic_string());
    }
    void setMusicFolder(const std::filesystem::path& folder) override {
        record.note("setMusicFolder " + folder.generic_string());
    }
    void setMuted(bool muted) override { record.note(fmt::format("setMuted {}", muted)); }
    void setGroupVolume(audio::Group group, float volume) override {
        record.note(fmt::format("setGroupVolume {} {}", static_cast<int>(group), volume));
    }
    void setGroupMuted(audio::Group group, bool muted) override {
        record.note(fmt::format("setGroupMuted {} {}", static_cast<int>(group), muted));
    }
    void setPerformanceLevel(int level) override { record.note(fmt::format("setPerformanceLevel {}", level)); }
    bool ready() const override { return record.ready(); }
    void update() override {
        ++record.updates;
        record.note("update");
    }

    void play(const audio::Event& event) override {
        record.note("play " + event.name);
        record.events.push_back(event);
    }
    std::optional<std::uint32_t> playUi(std::string_view name) override {
        record.note(fmt::format("playUi {}", name));
        return record.nextId++;
    }
    std::optional<std::uint32_t> playUiId(std::uint32_t id) override {
        record.note(fmt::format("playUiId {}", id));
        return record.nextId++;
    }
    void stop(std::uint32_t id) override { record.note(fmt::format("stop {}", id)); }
    void stopObject(std::int16_t object) override { record.note(fmt::format("stopObject {}", object)); }

    void setListener(audio::Vec3 eye, audio::Vec3 target, audio::Vec3 up) override {
        record.note(fmt::format("setListener {} {} {} {} {} {} {} {} {}", eye.x, eye.y, eye.z, target.x, target.y,
                                target.z, up.x, up.y, up.z));
    }
    void setPaused(bool paused) override { record.note(fmt::format("setPaused {}", paused)); }
    void setSpeed(int speed) override { record.note(fmt::format("setSpeed {}", speed)); }
    void updatePositions(const std::function<std::optional<audio::Vec3>(std::int16_t)>& positionOf) override {
        record.note("updatePositions");
        record.positions = positionOf;
    }

private:
    SoundRecord& record;
};

// A game platform's sound maker that hands out recording ports over one record.
inline std::function<std::unique_ptr<app::SoundPort>()> recordingSound(SoundRecord& record) {
    return [&record] { return std::make_unique<RecordingSoundPort>(record); };
}

} // namespace wrn::test
