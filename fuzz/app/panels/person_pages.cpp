/*
 * Runs one fuzz input through three panels on a single screen. The bytes become one vector of
 * cells, which fills the two objects in a code source and supplies the numbers passed to the
 * panels, so one cell can matter in several places. Fonts and pictures are built on the first run
 * and kept, while screen, code source and panels are made anew for each input. Panels are attached
 * before they are shown, and destroyed before the windows are removed.
 */
#include "app/panels/age_meter.h"
#include "app/panels/job_panel.h"
#include "app/panels/personality_page.h"

#include "support/font_files.h"
#include "support/memory_code_source.h"
#include "support/panel_scripts.h"

#include "ui/script/parse.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <cstring>
#include <vector>

// A Zora's person data as read from a save: little-endian 16-bit cells, the first 40 also taken as the globals and
// the first three as the badge count, the age meter's progress and its length. The job and school objects are the
// types named by the cells, so every sub-page is reached; the pages are shown twice, clicked and badged.
namespace {

wrn::fuzz::UiScreenSetting& setting() {
    static wrn::fuzz::UiScreenSetting made = [] {
        namespace panels = wrn::test::panels;
        std::vector<wrn::test::RawEntry> resources = panels::jobPageResources();
        // Each vector is copied out of the initializer list, whose elements are const, so that its
        // entries can be moved from.
        for (std::vector<wrn::test::RawEntry> more : {panels::personalityPictures(), panels::ageMeterResources()})
            for (wrn::test::RawEntry& entry : more)
                resources.push_back(std::move(entry));
        return wrn::fuzz::UiScreenSetting(
            wrn::ui::Fonts{"[Font Styles]\nDefault = Noto Sans, 11\n", {wrn::test::notoSansRegular()}},
            std::move(resources));
    }();
    return made;
}

// Reads past the end give 0, so an input of any length can be asked for any cell.
std::int16_t at(const std::vector<std::int16_t>& cells, std::size_t i) { return i < cells.size() ? cells[i] : 0; }

// Joins two cells, low half first: 0x11 at low and 0x22 after it give 0x00220011. Going through
// uint16_t stops sign extension; a low cell of -1 would otherwise become 0xFFFFFFFF and swamp the
// high half.
std::uint32_t guidAt(const std::vector<std::int16_t>& cells, std::size_t low) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(at(cells, low + 1))) << 16 |
           static_cast<std::uint16_t>(at(cells, low));
}

void addObject(wrn::test::MemoryCodeSource& code, std::uint32_t guid, std::uint32_t group,
               const std::vector<std::int16_t>& cells) {
    wrn::sim::ObjectType type;
    type.group = group;
    type.definition.words.assign(16, 0);
    type.definition.words[14] = static_cast<std::uint16_t>(guid);
    type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    // A guid the source already holds ends the call before this group's constants, texts and image
    // are stored. Inputs too short for either cell pair ask for guid 0 both times.
    if (code.objectType(guid)) return;
    code.addType(std::move(type));
    // Short tables, so levels past their end read 0.
    const std::vector<std::int16_t> values(
        cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(cells.size(), 6)));
    for (std::uint16_t id :
         {0x1000, 0x1001, 0x1002, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100B, 0x1019, 0x101A})
        code.constantValues[wrn::sim::codeKey(group, id)] = values;
    code.texts[{group, 147}] = {"%s%d", "Title %s", "%"};
    code.images[{group, 1}] = wrn::tga::Pixels{4, 4, std::vector<std::uint8_t>(64, 200)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An odd last byte is dropped and the rest is capped: 7 bytes give 3 cells, 1000 bytes give
    // 400.
    std::vector<std::int16_t> cells(std::min<std::size_t>(size / 2, 400));
    std::memcpy(cells.data(), data, cells.size() * 2);
    const std::vector<std::int16_t> globals(
        cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(cells.size(), 40)));

    wrn::test::MemoryCodeSource code;
    addObject(code, guidAt(cells, 89), 0x7F000001, cells);
    addObject(code, guidAt(cells, 107), 0x7F000002, cells);

    wrn::fuzz::UiScreenSetting& made = setting();
    wrn::ui::Screen screen(*made.data, made.fonts);
    const int job = screen.addWindows(wrn::ui::parse(wrn::test::panels::jobPageScriptText()), 0, 0, -1);
    const int personality = screen.addWindows(wrn::ui::parse(wrn::test::panels::personalityScriptText()), 0, 0, -1);
    const int age = screen.addWindows(wrn::ui::parse(wrn::test::panels::ageMeterScriptText()), 0, 0, -1);
    {
        app::JobPanel panel;
        panel.attach(screen, job);
        app::PersonalityPage page;
        page.attach(screen, personality);
        app::AgeMeter meter;
        meter.attach(screen, age);
        for (int round = 0; round < 2; ++round) {
            panel.show(cells, globals, code);
            panel.showBadges(cells, at(cells, 0));
            page.show(cells);
            meter.show(at(cells, 58), at(cells, 1), at(cells, 2),
                       {static_cast<std::uint16_t>(at(cells, 3)), at(cells, 4)});
            for (std::uint32_t id : {181u, 197u, 0x506E0941u})
                panel.clicked(screen.find(job, id));
        }
        // shownLength has to stay under the longer side, so a 10 by 60 bar passes with 59 and
        // fails with 60. Zero is allowed separately, for a bar whose sides are both 0, and a
        // negative window exempts the bar.
        for (const app::MeterBar& bar : page.bars)
            wrn::fuzz::require(bar.window < 0 || bar.shownLength < std::max(bar.width, bar.height) ||
                                   bar.shownLength == 0,
                               "a bar longer than its window");
    }
    wrn::fuzz::removeEveryWindow(screen);
    return 0;
}
