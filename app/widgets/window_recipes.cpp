/*
 * Builds script windows as ordered lists of text attributes and formats the ids, areas and picture
 * names that go into them. The recipes pass their finished list through one helper and keep no
 * state, so equal arguments give equal windows. The load and read calls turn a script's runtime
 * error into a logged refusal and an empty result, and the canvas sizes bound the pictures made
 * for a window.
 */
#include "app/widgets/window_recipes.h"

#include "diag/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace app {

namespace {

wrn::ui::Window made(std::vector<std::pair<std::string, std::string>> attributes) {
    wrn::ui::Window window;
    window.attributes = std::move(attributes);
    return window;
}

// An attribute holds a std::string, and a string_view doesn't convert to one implicitly, so the
// braced lists need this explicit copy. It also frees the window from the lifetime of the caller's
// text.
std::string owned(std::string_view text) { return std::string(text); }

// Shared by loadScript and readScript, so a refused script reads the same in the log whichever way
// it was asked for.
std::string refusal(std::uint32_t group, std::uint32_t instance, const std::runtime_error& error) {
    return fmt::format("panels: the UI script {:08x}, {:08x} can't be read, so it is taken as missing: {}", group,
                       instance, error.what());
}

} // namespace

// Zeros fill the id to eight digits: kFirstOptionRow + 3 gives "0x00a00003".
std::string controlId(std::uint32_t id) { return fmt::format("0x{:08x}", id); }

std::string areaOf(int width, int height) { return fmt::format("(0,0,{},{})", width, height); }

std::string areaAt(int x, int y, int width, int height) {
    // The last two numbers are the right and bottom edges, not a size: 10, 20, 100, 30 gives
    // "(10,20,110,50)". The sums are made in 64 bits because x + width could overflow an int.
    return fmt::format("({},{},{},{})", x, y, std::int64_t{x} + width, std::int64_t{y} + height);
}

std::string imageName(std::uint32_t group, std::uint32_t instance) {
    // In a format string a doubled brace prints one brace, so the outer pair is text and the inner
    // ones are fields. kPanelPictures with 0xAC76E165 gives the same text as kDefaultRowImage.
    return fmt::format("{{{:08x},{:08x}}}", group, instance);
}

// The recipe takes only a size and its area starts at (0,0), unlike radioRow, which takes a whole
// area and so can carry a position.
wrn::ui::Window optionRow(std::uint32_t id, int width, int height, std::string_view image, std::string_view gutters,
                          std::string_view align) {
    return made({{"iid", "IGZWinBtn"},
                 {"winflag_visible", "yes"},
                 {"id", controlId(id)},
                 {"area", areaOf(width, height)},
                 {"image", owned(image)},
                 {"style", "radiocheck"},
                 {"showcaption", "yes"},
                 {"font", "OptionsText"},
                 {"colorfontnormal", kTextNormalColour},
                 {"colorfontdisabled", kTextDisabledColour},
                 {"colorfonthilited", kTextHighlightedColour},
                 {"gutters", owned(gutters)},
                 {"align", owned(align)}});
}

// Image, gutters and alignment are fixed here, so the rows of a group differ only in id and area.
// areaAt gives an area in the form expected.
wrn::ui::Window radioRow(std::uint32_t id, std::string_view area) {
    return made({{"iid", "IGZWinBtn"},
                 {"id", controlId(id)},
                 {"area", owned(area)},
                 {"winflag_visible", "yes"},
                 {"winflag_enabled", "yes"},
                 {"winflag_alphablend", "yes"},
                 {"image", kDefaultRowImage},
                 {"font", "OptionsText"},
                 {"colorfontnormal", kTextNormalColour},
                 {"colorfontdisabled", kTextDisabledColour},
                 {"colorfonthilited", kTextHighlightedColour},
                 {"showcaption", "yes"},
                 {"fill", "yes"},
                 {"style", "radiocheck"},
                 {"gutters", "(0,2,0,2)"},
                 {"align", "center"},
                 {"btnclicksnd", "{00000000,ff391ba9}"}});
}

// It is the same button kind as the rows, used for its caption alone: it has no image and no
// style, and names no highlighted or disabled colour.
wrn::ui::Window label(std::string_view area, std::string_view gutters) {
    return made({{"iid", "IGZWinBtn"},
                 {"area", owned(area)},
                 {"winflag_visible", "yes"},
                 {"winflag_ignoremouse", "yes"},
                 {"font", "OptionsText"},
                 {"colorfontnormal", kTextNormalColour},
                 {"showcaption", "yes"},
                 {"gutters", owned(gutters)},
                 {"align", "left"}});
}

wrn::ui::Window listButton(std::uint32_t id, std::string_view area, std::string_view font) {
    return made({{"iid", "IGZWinBtn"},
                 {"winflag_visible", "yes"},
                 {"id", controlId(id)},
                 {"area", owned(area)},
                 {"showcaption", "yes"},
                 {"font", owned(font)},
                 {"colorfontnormal", kTextNormalColour},
                 {"colorfonthilited", kTextHighlightedColour},
                 {"align", "left"}});
}

wrn::ui::Window picturePiece(std::string_view area, std::string_view image, Mouse mouse) {
    wrn::ui::Window window = made({{"iid", "IGZWinGen"}, {"winflag_visible", "yes"}});
    // The flag is added here, between the visible flag and "paint", to keep the key order fixed: a
    // piece that ignores the mouse has six attributes, one that takes it has the same list without
    // this one.
    if (mouse == Mouse::ignores) window.attributes.emplace_back("winflag_ignoremouse", "yes");
    window.attributes.emplace_back("paint", "yes");
    window.attributes.emplace_back("area", area);
    // emplace_back constructs the string in place from the view, so owned isn't needed here.
    window.attributes.emplace_back("image", image);
    return window;
}

wrn::ui::Window holder(int width, int height) {
    return made({{"iid", "IGZWinGen"}, {"winflag_visible", "yes"}, {"area", areaOf(width, height)}});
}

int loadScript(wrn::ui::Screen& screen, std::uint32_t group, std::uint32_t instance, int x, int y, int parent) {
    try {
        return screen.load(group, instance, x, y, parent);
    } catch (const std::runtime_error& error) {
        WRN_WARN_ONCE(refusal(group, instance, error));
        // A caller must check for -1 before it uses the result as a window.
        return -1;
    }
}

std::optional<std::vector<wrn::ui::Window>> readScript(wrn::content::UiData& data, std::uint32_t group,
                                                       std::uint32_t instance) {
    try {
        return data.script(group, instance);
    } catch (const std::runtime_error& error) {
        WRN_WARN_ONCE(refusal(group, instance, error));
        // An empty optional means that there is no script to use, so a caller must test it before
        // reading the windows.
        return std::nullopt;
    }
}

wrn::ui::Size canvasSize(int width, int height) {
    // The lower bound keeps an empty or negative side from giving a picture without pixels: 0 by
    // 5000 becomes 1 by 4096. The upper one holds a picture to 4096 × 4096, or 16,777,216 pixels.
    return {std::clamp(width, 1, kMaxCanvasSide), std::clamp(height, 1, kMaxCanvasSide)};
}

wrn::ui::Size canvasSize(const wrn::ui::Screen& screen, int window) {
    return canvasSize(screen.width(window), screen.height(window));
}

} // namespace app
