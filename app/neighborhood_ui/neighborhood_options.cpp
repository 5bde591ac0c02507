/*
 * Supplies a NeighborhoodOptions that opens no page and leaves each click to its caller: clicked
 * returns nullopt, since a value, even 0, would say that a page had taken it.
 */
#include "app/neighborhood_ui/neighborhood_options.h"

#include "diag/log.h"

namespace app {

namespace {

class PendingOptions final : public NeighborhoodOptions {
public:
    void load(std::int32_t host) override {
        if (host != -1) WRN_WARN_ONCE("neighborhood options: the graphics options page isn't part of this version yet");
    }
    void remove() override {}
    std::optional<std::int32_t> clicked(std::int32_t) override { return std::nullopt; }
    void close() override {}
};

} // namespace

std::unique_ptr<NeighborhoodOptions> pendingNeighborhoodOptions() { return std::make_unique<PendingOptions>(); }

} // namespace app
