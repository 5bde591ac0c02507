#include "app/panels/pie_menu.h"

#include "support/font_files.h"
#include "support/panel_scripts.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <string>
#include <string_view>

// Lines of text: the first ones that start with "kIcon" are icon captions, every later line a choice's name. The
// captions go through the caption reader, the names into the tree and into a menu opened on a Screen over the
// panels' pictures, paged, descended and clicked; closing it must leave no window behind.
namespace {

wrn::fuzz::UiScreenSetting& setting() {
    static wrn::fuzz::UiScreenSetting made(
        wrn::ui::Fonts{"[Font Styles]\nPanelText = Noto Sans, 11, , 0x2966548b\n", {wrn::test::notoSansRegular()}},
        wrn::test::panels::resources());
    return made;
}

std::size_t leaves(const std::vector<app::PieMenuUi::Node>& nodes, int depth) {
    wrn::fuzz::require(depth <= 8, "a tree deeper than eight");
    std::size_t count = 0;
    for (const app::PieMenuUi::Node& node : nodes)
        count += node.choice ? 1 : leaves(node.children, depth + 1);
    return count;
}

void exerciseMenu(app::PieMenuUi& menu, std::vector<wrn::sim::PieChoice> choices) {
    using Mouse = app::PieMenuUi::Mouse;
    menu.open(std::move(choices), 300, 200, 640, 480);
    for (int step = 0; step < 24 && menu.isOpen(); ++step) {
        const int x = step * 37 % 640;
        const int y = step * 53 % 480;
        if (step % 5 == 4) menu.tab();
        if (step % 3 == 0 && !menu.shownItems.empty())
            menu.choose(static_cast<std::size_t>(step) % menu.shownItems.size());
        menu.mouse(x, y, static_cast<Mouse>(step % 3));
    }
    menu.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<wrn::sim::PieChoice> choices;
    bool captions = true;
    while (!text.empty() && choices.size() < 64) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        captions = captions && line.starts_with("kIcon");
        if (captions) {
            if (const auto icon = app::pieIconConstant(line)) wrn::fuzz::require(icon->entry < 16, "an entry past 15");
            continue;
        }
        wrn::sim::PieChoice choice;
        choice.name = line;
        choice.greyed = choices.size() % 4 == 3 ? 1 : 0;
        choice.iconBits = static_cast<std::uint16_t>(choices.size() * 0x1111);
        choice.sub = choices.size() % 2 == 1;
        choices.push_back(std::move(choice));
    }
    wrn::fuzz::require(leaves(app::pieTree(choices), 1) == choices.size(), "a leaf per choice");

    wrn::fuzz::UiScreenSetting& made = setting();
    wrn::ui::Screen screen(*made.data, made.fonts);
    {
        app::PieMenuUi menu(screen, *made.data);
        exerciseMenu(menu, std::move(choices));
    }
    wrn::fuzz::removeEveryWindow(screen);
    return 0;
}
