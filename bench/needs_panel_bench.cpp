#include "app/panels/needs_panel.h"
#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "content/ui/ui_meters.h"
#include "support/font_files.h"
#include "support/needs_scripts.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "support/ui_package.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"
#include "ui/script/parse.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

// The needs panel refreshed every frame with the same eight needs while no trend sample is due (the lot UI's
// steady case), beside a plain reference that works out the eight palette rows and compares them with kept ones.
// The refresh should cost at most three times the reference and change no texture.
namespace {

namespace panels = wrn::test::panels;

constexpr std::array<int, 8> kMotives{7, 6, 8, 9, 5, 15, 14, 13};

struct SteadyNeeds {
    SteadyNeeds() {
        std::filesystem::create_directories(work / "NoDownloads");
        wrn::content::loadDownloads(work / "NoDownloads", {});
        std::vector<wrn::test::RawEntry> resources = panels::needsPictures(9);
        resources.push_back(panels::needNames());
        resources.push_back(
            wrn::test::scriptEntry(panels::kScriptGroup, panels::kNeedsBarScript, panels::needsBarText()));
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", std::move(resources));
        data = std::make_unique<wrn::content::UiData>(install.install());
        fonts = std::make_unique<wrn::ui::Fonts>("[Font Styles]\nDefault = Noto Sans, 11\n",
                                                 std::vector<std::vector<std::uint8_t>>{wrn::test::notoSansRegular()});
        screen = std::make_unique<wrn::ui::Screen>(*data, *fonts);
        const int page = screen->addWindows(wrn::ui::parse(panels::needsPageText()), 0, 0, -1);
        panel.attach(*screen, page, false);
        for (std::size_t k = 0; k < kMotives.size(); ++k)
            needs[static_cast<std::size_t>(kMotives[k])] = -90 + 25 * static_cast<int>(k);
        // One sample now; the clock then stands still, so none is due again.
        panel.now = [] { return app::NeedsPanel::Clock::time_point{std::chrono::hours(1)}; };
        panel.show(3, 19, 0, needs, true);
        screen->takeChangedTextures();
    }

    wrn::test::TempFolder work;
    wrn::test::SyntheticInstall install;
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Fonts> fonts;
    std::unique_ptr<wrn::ui::Screen> screen;
    app::NeedsPanel panel;
    app::NeedsPanel::Needs needs{};
};

void BM_NeedsPanelSteadyRefresh(benchmark::State& state) {
    SteadyNeeds steady;
    for (auto _ : state) {
        steady.panel.show(3, 19, 0, steady.needs, true);
        benchmark::ClobberMemory();
    }
    if (!steady.screen->takeChangedTextures().empty()) throw std::runtime_error("a steady refresh changed a texture");
}
BENCHMARK(BM_NeedsPanelSteadyRefresh);

void BM_PlainRowCompare(benchmark::State& state) {
    SteadyNeeds steady;
    std::array<int, 8> kept{};
    for (std::size_t k = 0; k < kMotives.size(); ++k)
        kept[k] = wrn::content::meterRow(steady.needs[static_cast<std::size_t>(kMotives[k])], -100, 100, 9);
    const std::int32_t rows = static_cast<std::int32_t>(steady.panel.palette.height);
    for (auto _ : state) {
        int changed = 0;
        for (std::size_t k = 0; k < kMotives.size(); ++k)
            changed +=
                wrn::content::meterRow(steady.needs[static_cast<std::size_t>(kMotives[k])], -100, 100, rows) != kept[k];
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainRowCompare);

} // namespace
