/*
 * Static functions open ImposterBaker's members to tests, handing out the pipeline's stages as
 * references that a test can change, but the failed starts and the state of the assets only as
 * values.
 */
#pragma once

#include "app/imposter_baker/imposter_baker.h"

#include <deque>
#include <future>
#include <memory>

namespace app {

// Reaches the baker's pipeline the way only tests may.
struct ImposterBakerAccess {
    // Null while no lot is being drawn.
    static std::unique_ptr<ImposterBaker::Job>& job(ImposterBaker& baker) { return baker.job; }
    static std::deque<ImposterBaker::Lot>& waiting(ImposterBaker& baker) { return baker.waiting; }
    static std::future<std::unique_ptr<ImposterBaker::Job>>& building(ImposterBaker& baker) { return baker.building; }
    static std::future<ImposterBaker::Baked>& finishing(ImposterBaker& baker) { return baker.finishing; }
    static int failedStarts(const ImposterBaker& baker) { return baker.failedStarts; }
    static bool assetsOpened(const ImposterBaker& baker) { return baker.assets != nullptr; }
};

} // namespace app
