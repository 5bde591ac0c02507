#pragma once

#include "app/panels/pie_menu.h"

#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <memory>

namespace app {

// A pie menu on a panel screen over the panels' resources, destroyed before the screen.
class PieMenuFixture : public wrn::test::PanelScreen {
protected:
    void TearDown() override {
        pie.reset();
        PanelScreen::TearDown();
    }

    PieMenuUi& menu(std::vector<wrn::test::RawEntry> resources = wrn::test::panels::resources()) {
        pie.reset();
        open(std::move(resources));
        pie = std::make_unique<PieMenuUi>(*screen, *data);
        return *pie;
    }

    static wrn::sim::PieChoice choice(std::string name, std::uint16_t index = 0, std::uint32_t greyed = 0,
                                      std::uint16_t iconBits = 0, bool marked = false) {
        wrn::sim::PieChoice made;
        made.name = std::move(name);
        made.index = index;
        made.greyed = greyed;
        made.iconBits = iconBits;
        made.sub = marked;
        return made;
    }

    static std::vector<wrn::sim::PieChoice> numbered(int count) {
        std::vector<wrn::sim::PieChoice> list;
        for (int k = 0; k < count; ++k)
            list.push_back(choice("Entry " + std::to_string(k), static_cast<std::uint16_t>(k)));
        return list;
    }

    // A point on the item's text row, away from the head.
    static wrn::ui::Point onItem(const wrn::ui::pie::Item& item) {
        const int rowTop = item.top + (item.shape == wrn::ui::pie::Shape::bottom ? 26 : 0);
        return {item.left + item.width / 2, rowTop + 21};
    }

    // The picture id a window draws, from the screen's picture cache; 0 without one.
    std::uint32_t pictureOf(int h) const {
        for (const auto& [key, slot] : screen->imageCache) {
            if (slot == at(h).image) return static_cast<std::uint32_t>(key & 0xFFFFFFFF);
        }
        return 0;
    }

    std::unique_ptr<PieMenuUi> pie;
};

} // namespace app
