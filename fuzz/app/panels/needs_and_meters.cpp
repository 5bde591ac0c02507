/*
 * One of five scripts is taken from the input, and the needs panel, the meters with their popup,
 * and the pause frame are run over one screen. The needs page and the meter panel are parsed
 * straight into windows, while the bar, popup and pause frame scripts travel through the package,
 * so that has to be written before the data object is made. The needs panel and the popup get a
 * clock that the code moves by hand, which makes timed behavior repeat exactly for the same input.
 */
#include "app/panels/mood_meters.h"
#include "app/panels/needs_panel.h"
#include "app/panels/pause_frame.h"
#include "app/widgets/window_recipes.h"

#include "content/ui/ui_data.h"
#include "support/needs_scripts.h"
#include "support/ui_package.h"
#include "ui/screen/screen.h"
#include "ui/script/parse.h"

#include "fuzz_target.h"
#include "lot_screen_setting.h"
#include "ui_screen_setting.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The input stands for one of five scripts (its first byte picks which): the needs page, the needs bar, the panel
// holding the meters, the aspiration popup or the pause frame, beside the other four as the tests write them. The
// needs panel is attached as a Zora's and a pet's page and shown through every life stage with trends; the meters
// and bars are painted, the popup hovered over every window and filled with and without a want; the pause frame is
// laid out on several screens, shown and hidden. Removing the top windows afterwards must free every window.
namespace needs_fuzz {

namespace panels = wrn::test::panels;

// The first input byte is reduced by the last name, which is the count, and the seeds number their
// scripts in this same order.
enum Replaced { needsPage, needsBar, meterPanel, popup, pauseFrame, kinds };

// Gives the input for the replaced script and the stock text for the others; the default case
// stands for the pause frame.
std::string scriptText(Replaced which, Replaced replaced, const std::string& input) {
    if (which == replaced) return input;
    switch (which) {
    case needsPage:
        return panels::needsPageText();
    case needsBar:
        return panels::needsBarText();
    case meterPanel:
        return panels::meterPanelText(true);
    case popup:
        return panels::popupText();
    default:
        return panels::pauseFrameText();
    }
}

// Adds the windows at 3, 4, or gives -1 when the text yields no script, and that -1 is passed on
// to the attach calls.
int addText(wrn::ui::Screen& screen, const std::string& text) {
    const std::optional<std::vector<wrn::ui::Window>> windows =
        wrn::fuzz::scriptOf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return windows ? screen.addWindows(*windows, 3, 4, -1) : -1;
}

void exerciseNeeds(wrn::ui::Screen& screen, int page, const std::string& input) {
    auto clock = app::NeedsPanel::Clock::time_point{std::chrono::hours(1)};
    // The same page window is attached twice, by a fresh panel each time, first as a Zora's and
    // then as a pet's.
    for (const bool pet : {false, true}) {
        app::NeedsPanel panel;
        // The clock is captured by reference, so each step added below is seen by the panel at its
        // next reading.
        panel.now = [&clock] { return clock; };
        panel.attach(screen, page, pet);
        app::NeedsPanel::Needs needs{};
        std::size_t at = 0;
        for (const std::int16_t stage : {2, 3, 10, 19, 25, 51, 60, -1}) {
            for (std::int32_t& need : needs)
                need = input.empty() ? 0 : static_cast<std::int8_t>(input[at++ % input.size()]) * 2;
            // The needs stay the same for three rounds 300 ms apart and change with the next
            // stage, so both steady and jumping values are shown.
            for (int round = 0; round < 3; ++round) {
                clock += std::chrono::milliseconds(300);
                // The first argument is the stage divided by ten with the fraction cut off: 25
                // gives 2, and -1 gives 0.
                panel.show(static_cast<std::int16_t>(stage / 10), stage, static_cast<std::int16_t>(round), needs,
                           round != 1);
            }
        }
        for (int motive = -1; motive <= 16; ++motive)
            panel.needName(motive, static_cast<std::int16_t>(motive % 4));
    }
}

void exerciseMeters(wrn::ui::Screen& screen, int panel) {
    app::MoodMeter mood;
    mood.attach(screen, panel);
    app::AspirationBars bars;
    bars.attach(screen, panel);
    // The values include neighbors such as 74 and 75, and 40000, which no longer fits in a signed
    // 16-bit number.
    for (const int value : {-150, -100, 0, 74, 75, 100, 30000, 40000}) {
        mood.show(value, value / 2);
        mood.showMood(value);
        bars.show(value, value * 3, value / 3, value % 7);
    }
    app::AspirationPopup popup;
    auto clock = app::AspirationPopup::Clock::time_point{std::chrono::hours(1)};
    popup.now = [&clock] { return clock; };
    popup.attach(screen, panel);
    int filled = 0;
    // The count is taken before the popup has been shown, so windows it adds are not hovered, and
    // the second condition stops the loop if the list shrinks.
    const int windows = static_cast<int>(screen.windows.size());
    for (int h = 0; h < windows && static_cast<std::size_t>(h) < screen.windows.size(); ++h) {
        const wrn::ui::Point at = screen.origin(h);
        popup.mouseAt(at.x, at.y);
        clock += std::chrono::milliseconds(600);
        // The counter moves only when the popup asks for content, so the want alternates by
        // request and not by window: the first has none, the second has one.
        popup.update([&filled] {
            const bool want = ++filled % 2 == 0;
            app::AspirationPopup::Content content{"title", "aspiration text", "heading", std::nullopt};
            if (want) content.want = app::AspirationPopup::Want{panels::kWantPicture, "want", "want text", true};
            return content;
        });
        if (h % 5 == 0) popup.hide();
    }
    popup.fill({"title", "text", "heading", app::AspirationPopup::Want{1, "a", "b", false}});
}

void exercisePauseFrame(wrn::ui::Screen& screen) {
    app::PauseFrame frame;
    frame.attach(screen, 640, 480);
    // Sizes of 65 x 65 and 0 x 0 are laid out with the frame disabled, the two larger ones with it
    // enabled.
    for (const auto& [width, height] :
         {std::pair{1280, 800}, std::pair{65, 65}, std::pair{0, 0}, std::pair{640, 480}}) {
        frame.show(true);
        frame.setEnabled(width > 100);
        frame.layout(width, height);
        frame.show(false);
    }
}

} // namespace needs_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace needs_fuzz;
    if (size == 0) return 0;
    wrn::fuzz::LotScreenSetting& made = wrn::fuzz::lotScreenSetting();
    const Replaced replaced = static_cast<Replaced>(data[0] % kinds);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<wrn::test::RawEntry> entries = panels::needsPictures(9);
    // Elements of an initializer list are const, so each vector is copied before its entries can
    // be moved out.
    for (std::vector<wrn::test::RawEntry> more : {panels::meterPictures(), panels::pausePictures()})
        for (wrn::test::RawEntry& entry : more)
            entries.push_back(std::move(entry));
    entries.push_back(panels::needNames());
    entries.push_back(panels::wantPicture());
    entries.push_back(
        wrn::test::scriptEntry(panels::kScriptGroup, panels::kNeedsBarScript, scriptText(needsBar, replaced, input)));
    entries.push_back(
        wrn::test::scriptEntry(panels::kScriptGroup, panels::kPopupScript, scriptText(popup, replaced, input)));
    entries.push_back(wrn::test::scriptEntry(panels::kScriptGroup, panels::kPauseFrameScript,
                                             scriptText(pauseFrame, replaced, input)));
    wrn::test::writePackage(made.res / "UI" / "ui.package", std::move(entries));
    wrn::content::UiData ui(made.install.install());
    wrn::ui::Screen screen(ui, made.fonts);
    screen.screenSize = {640, 480};
    exerciseNeeds(screen, addText(screen, scriptText(needsPage, replaced, input)), input);
    exerciseMeters(screen, addText(screen, scriptText(meterPanel, replaced, input)));
    exercisePauseFrame(screen);
    wrn::fuzz::removeEveryWindow(screen);
    return 0;
}
