#pragma once

#include "app/lot_light/lot_light_base.h"
#include "app/lot_light/lot_light_passes.h"
#include "content/lot/lot.h"
#include "render/interface/renderer.h"
#include "scene/assets/assets.h"
#include "scene/lighting/lit_ground.h"
#include "scene/lighting/object_lighting.h"
#include "scene/model/image.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace app {

class LotLife;

// Starts a background task at once; its future is ready when the work has run, holding what the work threw.
using TaskStarter = std::function<std::future<void>(std::function<void()> work)>;
// A thread of its own per task.
TaskStarter ownThreadTasks();

// A background task's answer: ready once the task has run.
template <class T> struct BackgroundTask {
    std::future<void> done{};
    std::shared_ptr<T> answer{};

    bool running() const { return done.valid(); }
    bool ready() const { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // Waits, then the answer or what the task threw; the task is no longer running either way.
    T take() {
        std::future<void> task = std::move(done);
        task.get();
        return std::move(*answer);
    }
};

// Keeps the shown lot's light current while it is played: every frame it sees whether the part of day moved, a
// lamp or room light was switched, the lot's shape changed or a relight was asked; the new light is gathered on
// this thread, worked out in a background task and put into the scene, then faded to over a few seconds. The
// objects' bounce light is filled in a second background task. Main thread only; at most one task of each kind.
// Without a live lot (null) every lamp is dark, rooms are lit as the lot's description says and the objects aren't
// relit where they stand.
class LotDaylight {
public:
    static constexpr double kFadeSeconds = 2.8;
    static constexpr std::uint32_t kHighestObjectId = 0x7FFF;

    LotDaylight(std::shared_ptr<LotLightBase> base, std::string stateName, Colour imposterLight,
                wrn::scene::Transform lotTransform, TaskStarter startTask = ownThreadTasks());
    ~LotDaylight();
    LotDaylight(const LotDaylight&) = delete;
    LotDaylight& operator=(const LotDaylight&) = delete;

    // One frame, `seconds` after the last; `globals` are the simulator's.
    void update(double seconds, std::span<const std::int16_t> globals, wrn::scene::Assets& assets,
                wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, LotLife* life);
    // Finishes everything now: waits for both tasks, puts what came and ends the fade.
    void settle(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, LotLife* life);
    // The lot's shape changed: the base is made again and the lot relit, faded over the state's transition time.
    void lotChanged(wrn::scene::Assets& assets, const wrn::scene::Scene& scene, const wrn::content::Lot& lot);

    void put(LotLight& light, wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, LotLife* life);
    void takeObjectBounce(wrn::scene::Scene& scene);
    void startObjectBounce(const wrn::scene::Scene& scene);

    std::shared_ptr<LotLightBase> base;
    std::string stateName;
    wrn::scene::Transform lotTransform;
    std::int32_t lastPartOfDay = -1;
    std::vector<std::pair<std::uint32_t, float>> lampLevels{}; // what the last gathering asked, with the answers
    bool lampLevelsKnown = false;
    bool relightAsked = false;
    std::uint64_t roomLightStamp = 0;
    BackgroundTask<std::shared_ptr<LotLight>> relight{};
    wrn::scene::ObjectLighting fromLighting{};
    wrn::scene::ObjectLighting toLighting{};
    Colour imposterLightFrom;
    Colour imposterLightTo;
    double fade = 1.0; // 1 settled
    double fadeSeconds = 0;
    double nextFadeSeconds = 0; // for the relight now running
    std::optional<double> fadeOverride{};
    std::map<int, wrn::scene::Image> fadeFrom{}; // what was shown when the fade started, by scene image
    BackgroundTask<std::shared_ptr<const wrn::scene::LitGround::Grid>> objectBounce{};
    bool bounceAgain = false;

private:
    void advanceFade(double seconds, wrn::scene::Scene& scene, wrn::render::IRenderer& renderer);
    void takeRelight(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, LotLife* life);
    bool somethingChanged(std::span<const std::int16_t> globals, wrn::scene::Assets& assets, const LotLife* life,
                          std::optional<std::string>& candidate); // set when the part of day names another state
    void gatherAndStart(wrn::scene::Assets& assets, const std::string& candidate, LotLife* life);
    template <class T> BackgroundTask<T> start(std::function<T()> work);

    TaskStarter startTask_;
};

// The lighting `fade` of the way from one to the other: ambient and tint blended, the first's lights dimmed
// by 1 - fade followed by the second's brightened by fade.
wrn::scene::ObjectLighting blendLighting(const wrn::scene::ObjectLighting& from, const wrn::scene::ObjectLighting& to,
                                         float fade);
// Each first-level byte `fade` of the way from `from` to `to`, in 256ths; empty when their sizes differ.
std::optional<wrn::scene::Image> blendImage(const wrn::scene::Image& from, const wrn::scene::Image& to, double fade);

// Stores the lot-light switches; when either changed, the shown lot's daylight (if any) is asked to relight.
void setLotLightOptions(const LotLightOptions& options, LotDaylight* shown);

} // namespace app
