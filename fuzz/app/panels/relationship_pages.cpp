/*
 * Drives one of two pages with rows or memories decoded from the same bytes that serve as its
 * script. A callback given to exerciseScript receives the screen and the page's window, attaches a
 * page object there, and follows its show calls with sweeps over the windows. The page object is
 * local to the callback, so it is gone once the callback returns. Fonts, resources and the one
 * test picture are built on first use and shared by later runs.
 */
#include "app/panels/memories_page.h"
#include "app/panels/relationships_panel.h"

#include "support/font_files.h"
#include "support/relationship_scripts.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <memory>
#include <string>
#include <vector>

// The input's first byte picks the page its script stands for: even for the relationships page, odd for the
// memories page, beside the thumbnail and popup scripts as the tests write them. Rows and memories are made from
// the script's own bytes; the page is shown, every window clicked, the mouse moved over every window and the page
// maximised and back. Removing the top windows afterwards must free every window.
namespace {

wrn::fuzz::UiScreenSetting& setting() {
    static wrn::fuzz::UiScreenSetting made = [] {
        std::vector<wrn::test::RawEntry> resources = wrn::test::relations::relationshipResources();
        for (wrn::test::RawEntry& entry : wrn::test::relations::memoryResources())
            resources.push_back(std::move(entry));
        return wrn::fuzz::UiScreenSetting(
            wrn::ui::Fonts{"[Font Styles]\nDefault = Noto Sans, 11\nOptionsText = Noto Sans, 11\n",
                           {wrn::test::notoSansRegular()}},
            std::move(resources));
    }();
    return made;
}

const std::shared_ptr<const wrn::tga::Pixels>& picture() {
    static const auto made =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{6, 5, std::vector<std::uint8_t>(6 * 5 * 4, 180)});
    return made;
}

// Takes 8 bytes a row from the given offset, at most 40 rows, and drops a short tail: 20 bytes
// read from 1 give rows at 1 and 9. Several fields reuse the same byte, so they vary together.
std::vector<app::RelationshipsPanel::Person> peopleOf(const std::uint8_t* bytes, std::size_t size, std::size_t from) {
    std::vector<app::RelationshipsPanel::Person> rows;
    for (std::size_t at = from; at + 8 <= size && rows.size() < 40; at += 8) {
        const std::uint8_t* b = bytes + at;
        app::RelationshipsPanel::Person row;
        row.id = static_cast<std::int16_t>(b[0] | b[1] << 8);
        // Signed, then doubled: byte 0x80 gives -256 and 0x7F gives 254.
        row.daily = static_cast<std::int8_t>(b[2]) * 2;
        row.lifetime = static_cast<std::int8_t>(b[3]) * 2;
        row.flags = static_cast<std::uint16_t>(b[4] | b[5] << 8);
        row.level = b[6] % 10;
        row.rank = b[7];
        // Runs from -0.2 at byte 0 to 1.075 at byte 255, so the page also meets fractions below 0
        // and above 1.
        row.fractionA = static_cast<float>(b[2]) / 200.0f - 0.2f;
        row.fractionB = static_cast<float>(b[3]) / 100.0f;
        // b[6] has already set the level: 0x35 is 53, which means level 3 with familyTie and
        // household set.
        row.familyTie = b[6] & 0x10, row.household = b[6] & 0x20, row.pet = b[6] & 0x40, row.petDetail = b[6] & 0x80;
        row.mark = b[7] & 1, row.leftOut = b[7] == 0xFF;
        row.group = b[1] % 3;
        row.sortText1 = std::string(1, static_cast<char>(b[5]));
        row.name = "Zora";
        row.portrait = b[0] % 2 ? picture() : nullptr;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes 3 bytes a memory, at most 60 memories. A third byte of 5 gives "Ann", false, a first
// picture and no second one.
std::vector<app::MemoriesPage::Memory> memoriesOf(const std::uint8_t* bytes, std::size_t size, std::size_t from) {
    std::vector<app::MemoriesPage::Memory> list;
    for (std::size_t at = from; at + 3 <= size && list.size() < 60; at += 3) {
        const std::uint8_t* b = bytes + at;
        list.push_back({std::string(b[0] % 8, 'm'), std::string(b[1] % 64, 'd'), b[2] % 2 ? "Ann" : "", (b[2] & 2) != 0,
                        (b[2] & 4) != 0 ? picture() : nullptr, (b[2] & 8) != 0 ? picture() : nullptr});
    }
    return list;
}

// The count is taken before the first click, so windows added beyond it aren't visited, and the
// second test ends the sweep if clicks leave fewer windows. For a page without mouseAt the call is
// left out at compile time.
template <class Page> void everyWindow(wrn::ui::Screen& screen, Page& page) {
    const int windows = static_cast<int>(screen.windows.size());
    for (int h = 0; h < windows && static_cast<std::size_t>(h) < screen.windows.size(); ++h) {
        page.clicked(h);
        const wrn::ui::Point at = screen.origin(h);
        if constexpr (requires { page.mouseAt(0, 0); }) page.mouseAt(at.x, at.y);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool memories = data[0] % 2 == 1;
    return wrn::fuzz::exerciseScript(setting(), data + 1, size - 1, [&](wrn::ui::Screen& screen, int page, auto&) {
        if (memories) {
            app::MemoriesPage shown;
            shown.attach(screen, page);
            shown.show(memoriesOf(data, size, 1));
            everyWindow(screen, shown);
            shown.setMaximized(true);
            // Starting one byte later cuts the same bytes into different triples for the maximised
            // page.
            shown.show(memoriesOf(data, size, 2));
            everyWindow(screen, shown);
            shown.setMaximized(false);
            shown.show({});
        } else {
            app::RelationshipsPanel shown;
            shown.attach(screen, page);
            for (const std::int16_t species : {0, 2, 3}) {
                // Species 0, 2 and 3 read from bytes 1, 3 and 4, past the page byte, so the rows
                // are cut differently each time.
                shown.show(peopleOf(data, size, 1 + static_cast<std::size_t>(species)), species);
                everyWindow(screen, shown);
            }
            shown.setMaximized(true);
            shown.setMaximized(false);
        }
    });
}
