/*
 * Builds a synthetic screen and times the listing of its quads against a plain copy of the
 * finished list. Setting does the preparation: an install with one pack, a save directory, UI data
 * over it, then a Screen whose windows are parsed from generated script and given pictures by
 * their place among the panel's children. That place ties panelScript to the constructor, so the
 * two must change together. Each benchmark makes its own Setting and fills its list once before
 * timing starts.
 */
#include "ui/screen/screen.h"

#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "support/font_files.h"
#include "support/synthetic_install.h"
#include "ui/script/parse.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// The quads of a screen of 500 shown windows (nine-slice buttons, tiled pictures, one-line and wrapped texts, two
// clipping panels holding covering windows) into a list kept from the last frame: under 0.5 ms on one core, since
// it runs every frame. Beside it the floor of that work: the same quads copied into the list.
namespace {

constexpr const char* kStyles = "[Font Styles]\ndefault = Noto Sans, 11\n";
constexpr int kPanels = 2;
// With the covering windows a panel holds 4 * 61 + 4 = 248 children. Two panels with theirs and
// the root make 499 windows, just short of the 500 that the constructor fills up to.
constexpr int kEach = 61; // buttons, tiled pictures, one-line texts and wrapped texts in each panel
constexpr int kCovering = 4;

std::string panelScript(int panel) {
    std::string script = "<LEGACY iid=IGZWinGen winflag_visible=yes winflag_pbuff=yes area=(" +
                         std::to_string(panel * 400) + ",0," + std::to_string(panel * 400 + 400) +
                         ",600)>\n"
                         "<CHILDREN>\n";
    auto place = [](int i, int width, int height) {
        // Six columns 66 pixels apart, rows 24 apart: i = 13 gives x 66, y 48. Windows taller than
        // 24 overlap the rows below.
        const int x = (i % 6) * 66;
        const int y = (i / 6) * 24;
        return "area=(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x + width) + "," +
               std::to_string(y + height) + ")";
    };
    for (int i = 0; i < kEach; ++i) {
        script += "<LEGACY iid=IGZWinBtn winflag_visible=yes " + place(i, 64, 22) + ">\n";
        script += "<LEGACY iid=IGZWinGen winflag_visible=yes " + place(i, 48, 20) + ">\n";
        script += "<LEGACY iid=IGZWinText winflag_visible=yes align=center " + place(i, 60, 18) +
                  " caption=\"Buy item " + std::to_string(i) + "\">\n";
        script += "<LEGACY iid=IGZWinText winflag_visible=yes wrapped=yes " + place(i, 64, 60) +
                  " caption=\"The household gathers in the kitchen before work\">\n";
    }
    // Written last, so these have indexes 244 to 247 among the children. The factor 9 spreads them
    // out: 0, 9, 18 and 27 land at (0,0), (198,24), (0,72) and (198,96).
    for (int i = 0; i < kCovering; ++i)
        script += "<LEGACY iid=IGZWinGen winflag_visible=yes " + place(i * 9, 40, 40) + ">\n";
    return script + "</CHILDREN>\n";
}

wrn::tga::Pixels flat(std::uint32_t width, std::uint32_t height) {
    return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 200)};
}

struct Setting {
    wrn::test::SyntheticInstall install;
    wrn::ui::Fonts fonts{kStyles, {wrn::test::notoSansRegular()}};
    // Pointers, because these two can be built only once the constructor has prepared the install.
    // Members die in reverse order, so the screen goes before the data and fonts it was given.
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Screen> screen;

    Setting() {
        install.addPack("The Zora 2");
        std::filesystem::create_directories(install.save());
        wrn::content::loadDownloads(install.save(), {});
        data = std::make_unique<wrn::content::UiData>(install.install());
        screen = std::make_unique<wrn::ui::Screen>(*data, fonts);
        const int root = screen->addWindows(wrn::ui::parse("<LEGACY iid=IGZWinGen winflag_visible=yes "
                                                           "area=(0,0,800,600)>"),
                                            0, 0, -1);
        screen->setImage(root, flat(32, 32));
        for (int panel = 0; panel < kPanels; ++panel) {
            const int h = screen->addWindows(wrn::ui::parse(panelScript(panel)), panel * 400, 0, root);
            screen->setImage(h, flat(16, 16));
            const std::vector<int> children = screen->children(h);
            for (std::size_t k = 0; k < children.size(); ++k) {
                const int child = children[k];
                // The covering windows must be tested first: index 244 is divisible by 4 and would
                // otherwise pass for a button. Remainders 2 and 3 are the texts, which get no
                // picture.
                if (k >= 4 * kEach) {
                    screen->setCovers(child, true);
                } else if (k % 4 == 0) {
                    screen->setImage(child, flat(120, 20));
                } else if (k % 4 == 1) {
                    screen->setImage(child, flat(16, 16));
                    screen->setTiled(child, true);
                }
            }
        }
        // Up to 500 windows: the last few buttons at the top level.
        while (screen->drawOrder().size() < 500) {
            const int button = screen->addWindows(
                wrn::ui::parse("<LEGACY iid=IGZWinBtn winflag_visible=yes area=(0,0,90,24)>"), 700, 560, -1);
            screen->setImage(button, flat(120, 20));
        }
    }
};

void screenQuads(benchmark::State& state) {
    Setting setting;
    std::vector<wrn::ui::Quad> list;
    setting.screen->quads(0, list);
    for (auto _ : state) {
        setting.screen->quads(0, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["windows"] = static_cast<double>(setting.screen->drawOrder().size());
    state.counters["quads"] = static_cast<double>(list.size());
}
BENCHMARK(screenQuads)->Unit(benchmark::kMicrosecond);

// The reference: the finished quads copied into the kept list.
void copyQuads(benchmark::State& state) {
    Setting setting;
    const std::vector<wrn::ui::Quad> made = setting.screen->quads(0);
    std::vector<wrn::ui::Quad> list = made;
    for (auto _ : state) {
        // The list is as long as made already, so assign reuses its storage and the loop times no
        // allocation.
        list.assign(made.begin(), made.end());
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["quads"] = static_cast<double>(list.size());
}
BENCHMARK(copyQuads)->Unit(benchmark::kMicrosecond);

} // namespace
