#include "app/viewer/viewer_services.h"

#include "diag/log.h"

#include <stdexcept>

namespace app {

namespace {

constexpr const char* kNoNeighborhood = "showing a neighborhood isn't part of this version yet";
constexpr const char* kNoLotLight = "the lot's lighting isn't part of this version yet";

// Only the first members of each group are ever reached: without a simulation or a light base nothing is made
// from them, and the neighborhood build throws before its camera is asked for.

class PendingViewerServices : public ViewerServices {
public:
    std::unique_ptr<ViewerSimulation> loadSimulation(const std::filesystem::path&, const std::filesystem::path&,
                                                     std::optional<std::uint32_t>) override {
        wrn::diag::error("the lot's Zora won't come to life: the live lot isn't part of this version yet");
        return nullptr;
    }

    std::unique_ptr<ViewerLotLife> makeLotLife(std::unique_ptr<ViewerSimulation>, wrn::scene::Assets&) override {
        throw std::runtime_error("the live lot isn't part of this version yet");
    }

    std::shared_ptr<const ViewerLightBase> lightLot(wrn::scene::Assets&, wrn::scene::Scene&, const wrn::content::Lot&,
                                                    const std::filesystem::path&, const std::string&, bool) override {
        WRN_WARN_ONCE("lot light: the lot's lighting isn't part of this version yet, so the lot is drawn without its "
                      "light");
        return nullptr;
    }

    std::unique_ptr<ViewerDaylight> makeDaylight(std::shared_ptr<const ViewerLightBase>, const std::string&,
                                                 const std::array<float, 3>&, const wrn::scene::Transform&) override {
        throw std::runtime_error(kNoLotLight);
    }

    wrn::scene::NeighborhoodSceneStats buildNeighborhood(wrn::scene::SceneBuilder&, const std::filesystem::path&,
                                                         const std::filesystem::path&, wrn::content::EffectsFiles&,
                                                         std::optional<std::uint32_t>, NeighborhoodTimes*,
                                                         const std::filesystem::path&) override {
        throw std::runtime_error(kNoNeighborhood);
    }

    void neighborhoodCamera(Orbit&, const std::filesystem::path&, const wrn::scene::NeighborhoodSceneStats&) override {
        throw std::runtime_error(kNoNeighborhood);
    }
};

} // namespace

std::unique_ptr<ViewerServices> pendingViewerServices() { return std::make_unique<PendingViewerServices>(); }

} // namespace app
