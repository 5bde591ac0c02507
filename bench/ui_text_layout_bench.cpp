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

// A panel of 60 text windows (24 wrapped at 240 pixels, 36 of one line; 4,000 characters of English in Noto Sans
// 11 px regular and bold and 13 px) added to a new Screen over fonts that met these glyphs before: under 5 ms on
// one core, so a panel opens within a frame. Beside it the floor of that work: each caption drawn whole, once.
namespace {

constexpr const char* kStyles = "[Font Styles]\ncaption = Noto Sans, 11\nstrong = Noto Sans, 11, bold\n"
                                "heading = Noto Sans, 13\n";
constexpr const char* kFonts[] = {"caption", "strong", "heading"};
constexpr int kWrapped = 24;
constexpr int kOneLine = 36;
constexpr std::size_t kWrappedLength = 100;
constexpr std::size_t kOneLineLength = (4000 - kWrapped * kWrappedLength) / kOneLine;

std::string prose(std::size_t at, std::size_t length) {
    const std::string text =
        "The household gathers in the kitchen before work. Someone burns the toast again, the cat wants out, "
        "and the neighbours wave from across the street while the carpool honks twice. Buy the comfy chair for "
        "1,200 coins, or save up for the hot tub that everyone keeps talking about at the party on Friday night. ";
    std::string part;
    for (std::size_t i = 0; i < length; ++i)
        part += text[(at + i) % text.size()];
    return part;
}

struct Panel {
    std::vector<std::string> captions;
    std::vector<std::string> fonts;
    std::string script;
};

Panel panel() {
    Panel made;
    made.script = "<LEGACY iid=IGZWinGen area=(0,0,800,600) winflag_visible=yes>\n<CHILDREN>\n";
    std::size_t at = 0;
    for (int i = 0; i < kWrapped + kOneLine; ++i) {
        const bool wrapped = i < kWrapped;
        const std::size_t length = wrapped ? kWrappedLength : kOneLineLength;
        made.captions.push_back(prose(at, length));
        made.fonts.emplace_back(kFonts[i % 3]);
        at += length;
        made.script += std::string("<LEGACY iid=IGZWinText winflag_visible=yes font=") + kFonts[i % 3] +
                       (wrapped ? " wrapped=yes area=(0,0,240,120)" : " area=(0,0,400,20)") + " caption=\"" +
                       made.captions.back() + "\">\n";
    }
    made.script += "</CHILDREN>\n";
    return made;
}

struct Setting {
    wrn::test::SyntheticInstall install;
    wrn::ui::Fonts fonts{kStyles, {wrn::test::notoSansRegular(), wrn::test::notoSansBold()}};
    std::unique_ptr<wrn::content::UiData> data;
    Panel text = panel();
    std::vector<wrn::ui::Window> windows = wrn::ui::parse(text.script);

    Setting() {
        install.addPack("The Zora 2");
        std::filesystem::create_directories(install.save());
        wrn::content::loadDownloads(install.save(), {});
        data = std::make_unique<wrn::content::UiData>(install.install());
    }
};

void screenTextLayout(benchmark::State& state) {
    Setting setting;
    auto open = [&] {
        wrn::ui::Screen screen(*setting.data, setting.fonts);
        benchmark::DoNotOptimize(screen.addWindows(setting.windows, 0, 0, -1));
        benchmark::DoNotOptimize(screen.textures.data());
    };
    open();
    for (auto _ : state)
        open();
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(screenTextLayout)->Unit(benchmark::kMillisecond);

// The reference: every caption drawn once as one line, with no wrapping, stacking or table.
void drawCaptionsWhole(benchmark::State& state) {
    Setting setting;
    const std::vector<std::string>& captions = setting.text.captions;
    auto drawAll = [&] {
        for (std::size_t i = 0; i < captions.size(); ++i) {
            wrn::ui::TextImage image = setting.fonts.draw(setting.fonts.style(setting.text.fonts[i]), captions[i]);
            benchmark::DoNotOptimize(image.pixels.rgba.data());
        }
    };
    drawAll();
    for (auto _ : state)
        drawAll();
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(drawCaptionsWhole)->Unit(benchmark::kMillisecond);

} // namespace
