/*
 * Turns the caption lines of the menu's Zora properties into picture windows with their candidate
 * pictures, from which Game::pickMenuZora() draws one.
 */
#include "app/menu/menu_zora.h"

#include "ui/screen/screen.h"

#include <string_view>

namespace app {
namespace {

std::vector<std::uint32_t> pictureList(std::string_view value) {
    std::vector<std::uint32_t> pictures;
    while (true) {
        const std::size_t end = value.find(';');
        // Without a ";" left, `end` is npos and the piece is the whole rest. "1A;;2B" yields 0x1A
        // and 0x2B.
        const std::string_view piece = value.substr(0, end);
        if (!piece.empty()) {
            if (const std::optional<std::uint32_t> instance = wrn::ui::hexNumber(piece)) pictures.push_back(*instance);
        }
        if (end == std::string_view::npos) return pictures;
        value.remove_prefix(end + 1);
    }
}

} // namespace

std::vector<MenuZoraLine> menuZoraLines(std::span<const std::string> captions) {
    std::vector<MenuZoraLine> lines;
    for (const std::string_view caption : captions) {
        const std::size_t equals = caption.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = caption.substr(0, equals);
        // The key must match exactly, case and spaces included; 0 marks a line to skip.
        const std::uint32_t window = key == "kUpperLeft" ? kUpperLeftZora : key == "kLowerRight" ? kLowerRightZora : 0;
        if (window == 0) continue;
        lines.push_back({window, pictureList(caption.substr(equals + 1))});
    }
    return lines;
}

} // namespace app
