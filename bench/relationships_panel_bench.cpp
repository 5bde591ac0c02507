/*
 * Builds a synthetic install with a relationships page, shows 50 rows in the panel once, and then
 * times showing the same rows again. The reference copies the rows, filters and sorts them, and
 * compares them with the rows the panel kept from that first show. Both benchmarks share one
 * Setting, so neither may change the people or leave the panel with other rows.
 */
#include "app/panels/relationships_panel.h"

#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "support/font_files.h"
#include "support/relationship_scripts.h"
#include "support/synthetic_install.h"
#include "support/ui_package.h"
#include "ui/fonts/fonts.h"
#include "ui/script/parse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// A refresh of the relationships panel with 50 rows that did not change since the last one, beside a plain
// reference that filters and stable-sorts the same rows and compares them with the kept ones. Target: at most 2
// times the reference, and no texture slot written.
namespace {

using Person = app::RelationshipsPanel::Person;

constexpr int kRows = 50;

std::vector<Person> rows() {
    std::vector<Person> list;
    for (int k = 0; k < kRows; ++k) {
        Person row;
        row.id = static_cast<std::int16_t>(k + 1);
        // Each row carries kMayShow, so the flag test in the reference drops none of them.
        row.flags = static_cast<std::uint16_t>(app::kMayShow | (k % 3 == 0 ? 0x0011 : 0x0004));
        row.daily = k * 4 - 100;
        // Falls by 3 a row, from 100 to -47, so no two rows tie on it.
        row.lifetime = 100 - k * 3;
        row.group = k % 4;
        row.sortText1 = "Family " + std::to_string(k % 7);
        row.sortText2 = "Zora " + std::to_string(k);
        row.name = row.sortText2;
        row.fractionA = static_cast<float>(k % 5) / 5;
        list.push_back(row);
    }
    return list;
}

struct Setting {
    // The order matters: the package is written before UiData reads the install, the page exists
    // before the panel attaches to it, and the first show fills the rows that both benchmarks
    // start from.
    Setting() {
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package",
                                wrn::test::relations::relationshipResources());
        std::filesystem::create_directories(install.save());
        wrn::content::loadDownloads(install.save(), {});
        data = std::make_unique<wrn::content::UiData>(install.install());
        screen = std::make_unique<wrn::ui::Screen>(*data, fonts);
        const int page = screen->addWindows(wrn::ui::parse(wrn::test::relations::relationshipsPageText()), 0, 0, -1);
        panel.attach(*screen, page);
        panel.show(people, 0);
        // Takes away the textures changed by the first show, so that the check in unchangedShow
        // sees later writes alone.
        screen->takeChangedTextures();
    }

    wrn::test::SyntheticInstall install;
    wrn::ui::Fonts fonts{"[Font Styles]\nDefault = Noto Sans, 11\nOptionsText = Noto Sans, 11\n",
                         {wrn::test::notoSansRegular()}};
    // Members are destroyed in reverse order: the panel goes before its screen, and the screen
    // before the data and fonts it was made with.
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Screen> screen;
    std::vector<Person> people = rows();
    app::RelationshipsPanel panel;
};

Setting& setting() {
    static Setting made;
    return made;
}

void unchangedShow(benchmark::State& state) {
    Setting& made = setting();
    made.panel.show(made.people, 0); // warmed
    for (auto _ : state) {
        made.panel.show(made.people, 0);
        benchmark::DoNotOptimize(made.panel.rows.data());
    }
    // Asked once after the loop, outside the timing; it covers the warming call as well.
    if (!made.screen->takeChangedTextures().empty()) state.SkipWithError("an unchanged show wrote a texture");
}
BENCHMARK(unchangedShow)->Unit(benchmark::kMicrosecond);

void plainFilterAndSort(benchmark::State& state) {
    Setting& made = setting();
    const std::vector<Person> kept = made.panel.rows;
    // Groups rise and lifetimes fall within a group. The lifetimes of rows() all differ, so the
    // two texts are compared only when a row meets its equal.
    const auto order = [](const Person& a, const Person& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.lifetime != b.lifetime) return a.lifetime > b.lifetime;
        if (a.sortText1 != b.sortText1) return a.sortText1 < b.sortText1;
        return a.sortText2 < b.sortText2;
    };
    const auto pass = [&] {
        // A fresh copy each time, since filtering and sorting change it; copying the strings is
        // part of the reference's cost.
        std::vector<Person> copy = made.people;
        std::erase_if(copy, [](const Person& row) { return (row.flags & app::kMayShow) == 0 || row.leftOut; });
        std::stable_sort(copy.begin(), copy.end(), order);
        return copy == kept;
    };
    benchmark::DoNotOptimize(pass()); // warmed
    for (auto _ : state)
        benchmark::DoNotOptimize(pass());
}
BENCHMARK(plainFilterAndSort)->Unit(benchmark::kMicrosecond);

} // namespace
