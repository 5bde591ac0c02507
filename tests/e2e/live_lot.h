#pragma once

#include "content/downloads/downloads.h"
#include "sim/core/lot_simulation.h"
#include "sim/routing/route_model.h"
#include "support/footprint_masks.h"
#include "support/lot_walk_clips.h"
#include "support/sample_install.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace wrn::test {

// What the live lot hands a running lot, standing in for the scene: route sources over the lot's own route world
// (no fences, no posts; of the object models, those of the door and the staircase with the joints their slots
// name, the door's with a footprint on its own tile), and walk clips answered from made-up clip lengths.
class LiveLot {
public:
    static constexpr std::int16_t kAdult = 30;
    static constexpr float kWatchClipMs = 4000.0f;

    LiveLot() : clips_(lotWalkClips(kAdult)) {
        for (const sample::ModelJoint& joint : sample::kModelJoints)
            models_[joint.model].bones[joint.joint] = sim::ModelBone{joint.x, joint.y, 0.0f, 0.0f};
        sim::RouteModel& door = models_.at(sample::kDoorModel);
        door.hasFootprints = true;
        door.footprints = dataGroup("footprints", {dataGroup("0", {maskTile("(0,0)", fullMask())})});
    }
    LiveLot(const LiveLot&) = delete;
    LiveLot& operator=(const LiveLot&) = delete;

    // Before the lot's objects start, as the live lot is there before the first tree runs.
    void attach(sim::LotSimulation& sim) const {
        sim::RouteSources sources;
        sources.fenceTest = [](std::uint32_t) { return false; };
        sources.postRect = [](std::uint32_t) { return std::optional<sim::RouteRect>{}; };
        sources.routeModel = [&models = models_](const std::string& name) -> const sim::RouteModel* {
            auto found = models.find(name);
            return found != models.end() ? &found->second : nullptr;
        };
        sim.setRouteSources(std::move(sources));
        // Of the clips behaviour plays, the lot knows the length of the TV's only.
        sim.world().clips.length = [](const std::string& name) -> std::optional<float> {
            if (name == sample::kWatchClip) return kWatchClipMs;
            return std::nullopt;
        };
        sim.world().clips.loco = [&clips = clips_](const std::string& name) -> std::optional<sim::LocoClip> {
            auto found = clips.find(name);
            if (found == clips.end()) return std::nullopt;
            return found->second;
        };
    }

private:
    std::map<std::string, sim::LocoClip> clips_;
    std::map<std::string, sim::RouteModel> models_;
};

// The lot of a package, started the way the game starts it with the live lot attached, and a fixed seed.
inline std::unique_ptr<sim::LotSimulation>
startSampleLot(const SampleInstall& sample, const std::filesystem::path& lotPackage, const LiveLot& live) {
    content::loadDownloads(sample.save(), {});
    return std::make_unique<sim::LotSimulation>(sample.install(), lotPackage, nullptr, 1234u, std::nullopt,
                                                [&live](sim::LotSimulation& sim) { live.attach(sim); });
}

} // namespace wrn::test
