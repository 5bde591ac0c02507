#pragma once

#include "app/cursors/cursors.h"
#include "content/ui/ui_data.h"

#include "support/cursor_builder.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

// An install of cursor files and the drag arrow's picture, and a cursor maker that keeps each hot spot it is asked
// for before it hands the request on (or refuses it).
namespace app::test {

class CursorInstall {
public:
    // Below the pack's "Res/UI/Cursors"; the base pack unless another is named.
    void put(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string_view pack = "The Zora 2") {
        wrn::test::writeFile(install.addRes(pack) / "UI" / "Cursors" / name, bytes);
    }
    // A still cursor told apart from others by its hot spot.
    void putStill(const std::string& name, std::uint16_t hot, std::string_view pack = "The Zora 2") {
        wrn::test::CurSpec spec;
        spec.hotX = hot;
        spec.hotY = hot;
        put(name, wrn::test::cur(spec), pack);
    }
    // The drag arrow's picture, grey but for the red and blue bytes, which differ from the green one.
    void putDragArrow(std::uint16_t width, std::uint16_t height) {
        std::vector<std::uint8_t> rgba;
        for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
            rgba.insert(rgba.end(), {std::uint8_t(i % 7), std::uint8_t(i % 251), std::uint8_t(i % 5), 255});
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package",
                                {wrn::test::pictureEntry(Cursors::kDragArrowGroup, Cursors::kDragArrowInstance,
                                                         wrn::test::rgbaTgaFile(width, height, rgba))});
    }
    std::unique_ptr<Cursors> load(Cursors::Maker make) {
        install.addPack("The Zora 2");
        wrn::content::UiData ui(install.install());
        return std::make_unique<Cursors>(install.install(), ui, std::move(make));
    }

    wrn::test::SyntheticInstall install;
};

struct MadeCursors {
    std::vector<std::array<std::uint32_t, 4>> asked; // width, height, hot x, hot y
    bool refuse = false;

    Cursors::Maker maker() {
        return [this](std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height, std::uint32_t hotX,
                      std::uint32_t hotY) -> wrn::platform::CursorOwner {
            asked.push_back({width, height, hotX, hotY});
            if (refuse) return nullptr;
            return wrn::platform::createCursor(rgba, width, height, hotX, hotY);
        };
    }
};

} // namespace app::test
