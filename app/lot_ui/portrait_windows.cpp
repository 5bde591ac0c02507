/*
 * Finds the portrait frame in the panel's window tree and takes from it two mask pictures and the
 * shadow's offsets. readPortraitWindows searches the whole script for the frame, then only among
 * that frame's descendants, so small ids such as 1 or 4 elsewhere in the script can't be picked
 * up. Whatever is absent leaves its default: an empty mask or an offset of 5.
 */
#include "app/lot_ui/portrait_windows.h"

#include "content/ui/ui_text.h"

#include <string>

namespace app {

namespace {

constexpr std::uint32_t kPortraitFrame = 0x4BDEFFA4;
constexpr std::uint32_t kPortraitMask = 1;
constexpr std::uint32_t kShadowMask = 2;
constexpr std::uint32_t kConstants = 4;

// Each window before its children.
const wrn::ui::Window* firstWithId(const std::vector<wrn::ui::Window>& windows, std::uint32_t id) {
    for (const wrn::ui::Window& window : windows) {
        const std::optional<std::int32_t> own = window.number("id");
        if (own && static_cast<std::uint32_t>(*own) == id) return &window;
        // Depth first: a match deep inside an earlier window wins over a later sibling.
        if (const wrn::ui::Window* below = firstWithId(window.children, id)) return below;
    }
    return nullptr;
}

wrn::tga::Pixels maskOf(const wrn::ui::Window& frame, std::uint32_t id, wrn::content::UiData& data) {
    const wrn::ui::Window* window = firstWithId(frame.children, id);
    if (!window) return {};
    const std::vector<std::int64_t> image = window->list("image");
    // The picture is named by the last two numbers of the list, group then instance, so a list of
    // three gives its second and third.
    if (image.size() < 2) return {};
    const auto group = static_cast<std::uint32_t>(image[image.size() - 2]);
    const auto instance = static_cast<std::uint32_t>(image.back());
    return data.image(group, instance).value_or(wrn::tga::Pixels{});
}

} // namespace

PortraitWindows readPortraitWindows(const std::vector<wrn::ui::Window>& script, wrn::content::UiData& data) {
    PortraitWindows read;
    const wrn::ui::Window* frame = firstWithId(script, kPortraitFrame);
    if (!frame) return read;
    read.portraitMask = maskOf(*frame, kPortraitMask, data);
    read.shadowMask = maskOf(*frame, kShadowMask, data);
    if (const wrn::ui::Window* constants = firstWithId(frame->children, kConstants)) {
        std::vector<std::string> captions;
        for (const wrn::ui::Window& child : constants->children)
            captions.push_back(child.text("caption"));
        read.shadowOffsetX = wrn::content::uiConstant(captions, "kShadowOffsetX").value_or(5);
        read.shadowOffsetY = wrn::content::uiConstant(captions, "kShadowOffsetY").value_or(5);
    }
    return read;
}

} // namespace app
