/*
 * Gives bitmap windows that have a fill colour but no picture a one-pixel image of that colour.
 * The script is read alongside the windows already on screen, and the two are matched by child
 * position.
 */
#include "app/widgets/paint_fills.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <optional>

namespace app {

namespace {

// The fill of a bitmap window that asks for one, as one opaque pixel.
std::optional<wrn::tga::Pixels> fillOf(const wrn::ui::Window& window) {
    // `transparentbkg` must be exactly "no"; a window without that attribute is left unpainted.
    if (window.text("iid") != "IGZWinBMP" || window.get("image") || window.get("transparentbkg") != "no")
        return std::nullopt;
    const std::vector<std::int64_t> colour = window.list("fillcolor");
    if (colour.size() != 3) return std::nullopt;
    auto channel = [&](std::size_t k) {
        // Clamping before the cast keeps 300 at 255 instead of wrapping to 44.
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>(colour[k], 0, 255));
    };
    return wrn::tga::Pixels{1, 1, {channel(0), channel(1), channel(2), 255}};
}

} // namespace

void paintFills(wrn::ui::Screen& screen, int window, std::uint32_t group, std::uint32_t instance) {
    const std::optional<std::vector<wrn::ui::Window>> script = readScript(screen.data(), group, instance);
    if (script) paintFills(screen, window, *script);
}

void paintFills(wrn::ui::Screen& screen, int window, const std::vector<wrn::ui::Window>& script) {
    if (script.empty()) return;
    const std::vector<wrn::ui::Window>& scriptChildren = script.front().children;
    // Child k on screen must come from child k of the script's first window. Surplus children on
    // either side are skipped, and deeper levels are not visited.
    const std::vector<int> shownChildren = screen.children(window);
    const std::size_t pairs = std::min(scriptChildren.size(), shownChildren.size());
    for (std::size_t k = 0; k < pairs; ++k) {
        if (std::optional<wrn::tga::Pixels> fill = fillOf(scriptChildren[k]))
            screen.setImage(shownChildren[k], std::move(*fill));
    }
}

} // namespace app
