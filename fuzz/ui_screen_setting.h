#pragma once

// What the targets that fill a Screen from one script share: an install whose UI data holds the given resources,
// fonts, the script read from the input and put into a Screen, and the check that removing the top windows frees
// every window.

#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/ui_package.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"
#include "ui/script/parse.h"

#include "fuzz_target.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace wrn::fuzz {

struct UiScreenSetting {
    // No resources: the base pack has no UI package at all.
    UiScreenSetting(ui::Fonts madeFonts, std::vector<test::RawEntry> resources) : fonts(std::move(madeFonts)) {
        const std::filesystem::path res = install.addRes("The Zora 2");
        if (!resources.empty()) test::writePackage(res / "UI" / "ui.package", std::move(resources));
        std::filesystem::create_directories(install.save());
        content::loadDownloads(install.save(), {});
        data = std::make_unique<content::UiData>(install.install());
    }

    test::SyntheticInstall install;
    ui::Fonts fonts;
    std::unique_ptr<content::UiData> data;
};

// The input's windows, or nothing when the parser refuses it.
inline std::optional<std::vector<ui::Window>> scriptOf(const std::uint8_t* bytes, std::size_t size) {
    try {
        return ui::parse(std::string_view(reinterpret_cast<const char*>(bytes), size));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

inline void removeEveryWindow(ui::Screen& screen) {
    for (int h : std::vector<int>(screen.topLevel))
        screen.remove(h);
    require(screen.topLevel.empty() && screen.freeWindows.size() == screen.windows.size(),
            "a window left after its tree went");
}

// The input's windows in a Screen of the setting, added at (3, 4); the exercise gets the screen, the first window
// added and the windows, and afterwards removing the top windows must free every window.
template <class Exercise>
int exerciseScript(UiScreenSetting& made, const std::uint8_t* bytes, std::size_t size, Exercise&& exercise) {
    const std::optional<std::vector<ui::Window>> windows = scriptOf(bytes, size);
    if (!windows) return 0;
    ui::Screen screen(*made.data, made.fonts);
    const int first = screen.addWindows(*windows, 3, 4, -1);
    exercise(screen, first, *windows);
    removeEveryWindow(screen);
    return 0;
}

} // namespace wrn::fuzz
