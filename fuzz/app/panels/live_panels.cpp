/*
 * One package and one screen are made for each input, and the live panel, the pet panel and the
 * options menu are exercised on that screen in turn. Windows from an earlier step stay in place,
 * so later clicks reach them as well. Root scripts and the options box are parsed straight into
 * windows, while pages and the reward cell go in through the package, which is written before the
 * data is loaded. The input's bytes also serve as 16-bit cells for rewards, job and petology.
 */
#include "app/options/options_menu.h"
#include "app/panels/live_panel.h"
#include "app/panels/rewards_panel.h"

#include "content/ui/ui_data.h"
#include "support/live_panel_scripts.h"
#include "support/ui_package.h"
#include "ui/screen/screen.h"

#include "fuzz_target.h"
#include "lot_screen_setting.h"
#include "ui_screen_setting.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The input stands for one of the scripts (its first byte picks which): the live panel's root, the pet panel's root,
// a page of either, a reward cell or the options box, beside the others as the tests write them; the rest of the
// input is also read as person cells. The panels are attached, laid out through every tab and size, shown rewards
// and a pet's job and petology, and clicked on every window; the options box opens each of its children as a page.
namespace live_fuzz {

namespace panels = wrn::test::panels;

// The order gives the value of the first input byte, which the seeds rely on, and the last name is
// the count used as divisor; a new kind goes before it.
enum Replaced { liveRoot, petRoot, page, cell, optionsBox, kinds };

// Gives the handle from adding the windows at 0, 0, or -1 when the text yields no script, so the
// callers below must cope with a missing root.
int addText(wrn::ui::Screen& screen, const std::string& text) {
    const std::optional<std::vector<wrn::ui::Window>> windows =
        wrn::fuzz::scriptOf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return windows ? screen.addWindows(*windows, 0, 0, -1) : -1;
}

// Every window there is now, by handle; the panels add none while clicked.
std::vector<int> everyWindow(const wrn::ui::Screen& screen) {
    std::vector<int> all;
    for (int h = 0; h < static_cast<int>(screen.windows.size()); ++h)
        all.push_back(h);
    return all;
}

// Builds a rewards record from the cells: the first four set the header, and the same cells are
// read again for the items.
app::RewardsPanel::Zora rewardsOf(const std::vector<std::int16_t>& cells,
                                  const std::shared_ptr<const wrn::tga::Pixels>& picture) {
    app::RewardsPanel::Zora zora;
    // Reading past the end gives 0, so short inputs and the look at the cell after the current one
    // stay within the vector.
    auto at = [&](std::size_t i) { return i < cells.size() ? cells[i] : std::int16_t{0}; };
    zora.aspiration = at(0);
    zora.tab1 = at(1) & 1;
    zora.tab2 = at(1) & 2;
    zora.tab4 = at(1) & 4;
    zora.points = at(2) * 65536 + at(3);
    // The remainder keeps the list to at most 22 items, and 23 cells give none. Item 4 has its
    // first picture but not its second and goes to the second list; items in the first list never
    // have a first picture, as the same remainder decides both.
    for (std::size_t k = 0; k < cells.size() % 23; ++k) {
        const app::RewardsPanel::Item item{k % 3 ? picture : nullptr, at(k), (at(k) & 1) != 0, at(k + 1),
                                           k % 2 ? picture : nullptr};
        (k % 3 == 0 ? zora.tab1Items : k % 3 == 1 ? zora.tab2Items : zora.tab3Items).push_back(item);
    }
    // Bit 8 decides whether the flag is set at all and bit 16 its value: 8 gives false, 24 gives
    // true, and 16 alone leaves the default.
    if (at(1) & 8) zora.flag = (at(1) & 16) != 0;
    return zora;
}

void exerciseLive(wrn::ui::Screen& screen, int root, const std::vector<std::int16_t>& cells) {
    app::LivePanel panel;
    panel.attach(screen, root);
    const auto picture =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{4, 4, std::vector<std::uint8_t>(64, 200)});
    for (const bool maximized : {true, false})
        for (std::int32_t tab = 0; tab <= 5; ++tab) {
            panel.maximized = maximized;
            panel.tab = tab;
            panel.layout();
        }
    panel.setAspiration(cells.empty() ? std::int16_t{0x1FF} : cells[0]);
    panel.rewardsPanel.show(rewardsOf(cells, picture));
    // Clicks come while the rewards are still shown, with the panel at its last layout, not
    // maximized and on tab 5; the empty record after them replaces the filled one.
    for (const int window : everyWindow(screen))
        panel.clicked(window);
    panel.rewardsPanel.show({});
}

void exercisePet(wrn::ui::Screen& screen, int root, const std::vector<std::int16_t>& cells) {
    app::PetPanel panel;
    panel.attach(screen, root);
    for (const int window : everyWindow(screen))
        panel.clicked(window);
    for (std::int32_t tab = 0; tab <= 4; ++tab) {
        panel.tab = tab;
        panel.layout();
        panel.selectTab(tab);
    }
    // The cells go in at their own length first, empty included, then cut or padded with zeros to
    // 200. Comparing the remainder with 0 also counts negative odd cells, where it is -1.
    panel.setJob(cells, !cells.empty() && cells[0] % 2 != 0);
    panel.setPetology(cells);
    std::vector<std::int16_t> whole(cells);
    whole.resize(200);
    panel.setJob(whole, true);
    panel.setPetology(whole);
}

void exerciseOptions(wrn::ui::Screen& screen, int box) {
    app::OptionsMenu menu(screen);
    menu.menuWindow = box;
    // A box that didn't parse has the handle -1, which must not reach the position and children
    // queries below.
    if (box < 0) return;
    const std::vector<int> children = screen.children(box);
    const int x = screen.x(box);
    const int y = screen.y(box);
    for (const int child : children) {
        menu.open(child, app::OptionsMenu::kGameButton);
        menu.open(child, app::OptionsMenu::kAudioButton);
    }
    // The second close runs with nothing opened in between, and the box must still be where it
    // stood before the first page.
    menu.close();
    menu.close();
    wrn::fuzz::require(screen.x(box) == x && screen.y(box) == y, "closing the options box moved it");
}

} // namespace live_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace live_fuzz;
    if (size < 2) return 0;
    const Replaced replaced = static_cast<Replaced>(data[0] % kinds);
    const std::uint32_t pageScript = panels::kPageScripts[data[1] % panels::kPageScripts.size()].script;
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    // Two bytes make a cell, an odd last byte is dropped, and the count stops at 400. The bytes
    // are copied because the text need not be aligned for 16-bit reads.
    std::vector<std::int16_t> cells(std::min<std::size_t>(input.size() / 2, 400));
    std::memcpy(cells.data(), input.data(), cells.size() * 2);

    std::vector<wrn::test::RawEntry> entries = panels::liveResources(replaced == page ? pageScript : 0);
    if (replaced == page) entries.push_back(wrn::test::scriptEntry(panels::kScriptGroup, pageScript, input));
    if (replaced == cell)
        entries.push_back(wrn::test::scriptEntry(panels::kScriptGroup, panels::kTab3CellScript, input));
    wrn::fuzz::LotScreenSetting& made = wrn::fuzz::lotScreenSetting();
    // The package goes to a shared place on disk and must be written before the data object is
    // built over the install.
    wrn::test::writePackage(made.res / "UI" / "ui.package", std::move(entries));
    wrn::content::UiData ui(made.install.install());
    wrn::ui::Screen screen(ui, made.fonts);
    screen.screenSize = {800, 600};
    exerciseLive(screen, addText(screen, replaced == liveRoot ? input : panels::liveRootText()), cells);
    exercisePet(screen, addText(screen, replaced == petRoot ? input : panels::petRootText()), cells);
    exerciseOptions(screen, addText(screen, replaced == optionsBox ? input : panels::optionsBoxText()));
    wrn::fuzz::removeEveryWindow(screen);
    return 0;
}
