#include "app/neighborhood_ui/neighborhood_options.h"

#include "diag/log.h"
#include "ui/screen/screen.h"

namespace app {

namespace {

class PendingOptions final : public NeighborhoodOptions {
public:
    explicit PendingOptions(wrn::ui::Screen& screen) : screen(screen) {}

    void load(std::int32_t host) override {
        if (host != -1) WRN_WARN_ONCE("neighborhood options: the graphics options page isn't part of this version yet");
    }
    void remove() override {}
    std::optional<std::int32_t> clicked(std::int32_t) override { return std::nullopt; }
    void close() override {}
    void attachFamilyText(std::int32_t window, std::int32_t) override { familyText = window; }
    void setFamilyText(std::string_view text) override { screen.setText(familyText, text); }
    void unfocusFamilyText() override {}

private:
    wrn::ui::Screen& screen;
    std::int32_t familyText = -1;
};

} // namespace

std::unique_ptr<NeighborhoodOptions> pendingNeighborhoodOptions(wrn::ui::Screen& screen) {
    return std::make_unique<PendingOptions>(screen);
}

} // namespace app
