#pragma once

#include "app/live_lot/lot_life.h"
#include "app/viewer/viewer_services.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace app {

// A loaded simulation on its way to the viewer's live lot, with the lot package it was loaded from.
class LoadedViewerSimulation : public ViewerSimulation {
public:
    LoadedViewerSimulation(LoadedSimulation loaded, std::filesystem::path lotPackage);
    std::span<std::int16_t> globals() override;

    LoadedSimulation loaded;
    std::filesystem::path lotPackage;
};

// The viewer's live lot over the game's own.
class LiveViewerLotLife : public ViewerLotLife {
public:
    LiveViewerLotLife(std::unique_ptr<LotLife> life, std::filesystem::path lotPackage);

    void traceIn(wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                 const std::vector<std::uint8_t>& visibility) override;
    void setPaused(bool paused) override;
    std::size_t pieMenu(int object, bool extraChoices) override;
    void choose(int object, int choice) override;
    void update(double milliseconds, wrn::scene::Scene& scene) override;
    double sceneMilliseconds() const override;
    void setCameraEye(const std::array<float, 3>& eye) override;
    std::span<std::int16_t> globals() override;
    LotChanges takeChanges() override;
    bool writePoseNumbers(wrn::scene::Scene& scene, double seconds, const std::filesystem::path& path) override;

    LotLife& life() { return *life_; }

private:
    std::unique_ptr<LotLife> life_;
    std::filesystem::path lotPackage_;
};

// The lot's simulation loaded as the game loads it; null after the logged reason when it can't be built.
std::unique_ptr<ViewerSimulation> loadViewerSimulation(const std::filesystem::path& installFolder,
                                                       const std::filesystem::path& lotPackage,
                                                       std::optional<std::uint32_t> seed);
// The live lot made from a simulation that loadViewerSimulation loaded.
std::unique_ptr<ViewerLotLife> makeViewerLotLife(std::unique_ptr<ViewerSimulation> simulation,
                                                 wrn::scene::Assets& assets);

} // namespace app
