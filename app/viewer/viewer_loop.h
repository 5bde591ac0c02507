#pragma once

#include "app/viewer/viewer_services.h"
#include "app/viewer/viewer_view.h"
#include "platform/events.h"
#include "render/interface/renderer.h"
#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"

#include <functional>
#include <string>

namespace app {

// The yaw turned a quarter by a turn key: snapped to the nearest odd multiple of pi/4 (halves away from zero),
// then turned by +pi/2 for `direction` 1 or -pi/2 for -1.
float turnedYaw(float yaw, int direction);

// What the window loop draws and moves. The live lot is null when there is none.
struct ViewerLoopParts {
    wrn::scene::Scene& scene;
    ViewerView& view;
    wrn::render::IRenderer& renderer;
    wrn::scene::ScenePose& pose;
    ViewerLotLife* life = nullptr;
    std::function<void(const std::string&)> setTitle{};
};

// The viewer's window loop: the events of a frame, then the frame itself, until a quit event or Escape.
class ViewerLoop {
public:
    // Sets the title; `now` (seconds) starts the loop's clock.
    ViewerLoop(ViewerLoopParts parts, double now);

    // Takes one event: the view keys change the view, quit and Escape end the loop after this frame, any other key
    // press is ignored and every other event goes to the orbit.
    void take(const wrn::platform::Event& event);
    // One frame at `now`: the orbit's step (the time since the last frame, at most 0.1 s), the shown instances, the
    // live lot and its changes, the poses and the draw. False when nothing was drawn.
    bool frame(double now);
    bool ending() const { return ending_; }

private:
    void changed();
    void moveLevel(int by);

    ViewerLoopParts parts;
    double start;
    double last;
    bool ending_ = false;
};

// The loop over the platform's events and clock until it ends; a frame that draws nothing waits 16 ms.
void runViewerLoop(ViewerLoopParts parts);

} // namespace app
