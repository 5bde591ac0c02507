/*
 * Times the job panel's show() on one unchanging person and, next to it, a hand-written loop that
 * makes the same lookups without any window. Both benchmarks work on a single Setting, built on
 * first use, which holds the installed page, the job's constants and the person's cells. The panel
 * has already been shown once when a benchmark gets it, so the timed calls meet a page that is
 * already filled. After its loop the panel's benchmark checks that no texture and no text differs,
 * and reports an error otherwise.
 */
#include "app/panels/job_panel.h"

#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "content/ui/ui_text.h"
#include "support/code_package_builder.h"
#include "support/font_files.h"
#include "support/memory_code_source.h"
#include "support/panel_scripts.h"
#include "support/synthetic_install.h"
#include "support/ui_package.h"
#include "ui/fonts/fonts.h"
#include "ui/script/parse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The job page refreshed every frame for a working adult whose facts did not change (the live panel's steady case),
// beside a plain reference that reads the same person cells and job constants through the code source and builds
// the same texts. Target: at most 2 times the reference, no texture slot changed and no text set.
namespace {

constexpr std::uint32_t kJobGuid = 0x4A0B0001;
constexpr std::uint32_t kJobGroup = 0x7F100001;
// Level 3 fixes the numbers that plainReference meets: pay of 334, title index 5, and needs of 400
// taken from level 4.
constexpr int kLevel = 3;

// A job of ten levels: level L pays 100 L + 34, works 9 to 5 on weekdays, needs 100 L of each skill.
void addJob(wrn::test::MemoryCodeSource& code) {
    wrn::sim::ObjectType type;
    type.group = kJobGroup;
    type.definition.words = wrn::test::definitionWords(kJobGuid, 16);
    code.addType(std::move(type));
    std::vector<std::int16_t> salary, start, hours, days, need;
    // Eleven entries are pushed so that a level indexes the tables directly, with entry 0 as
    // filler. The reference also reads level + 1, so a person at level 10 would already reach past
    // the end.
    for (int level = 0; level <= 10; ++level) {
        salary.push_back(static_cast<std::int16_t>(100 * level + 34));
        start.push_back(9);
        hours.push_back(8);
        days.push_back(0b0011111);
        need.push_back(static_cast<std::int16_t>(100 * level));
    }
    // The values come in by copy and are moved into the map, so the caller's vector stays whole
    // and `need` can be stored again for one skill row after another.
    const auto put = [&](std::uint16_t id, std::vector<std::int16_t> values) {
        code.constantValues[wrn::sim::codeKey(kJobGroup, id)] = std::move(values);
    };
    put(0x1000, salary);
    put(0x1001, start);
    put(0x1002, hours);
    put(0x101A, days);
    put(0x1019, {10});
    for (const app::SkillRow& row : app::kSkillRows)
        put(row.need, need);
    std::vector<std::string> titles;
    // The reference asks for title index 2 * level - 1, which is 5 at level 3 and 19 at level 10,
    // well inside these 41 strings.
    for (int n = 0; n <= 40; ++n)
        titles.push_back("Title " + std::to_string(n));
    code.texts[{kJobGroup, 147}] = titles;
}

std::vector<std::int16_t> workingAdult() {
    std::vector<std::int16_t> data(200, 0);
    data[58] = 30;
    data[57] = kLevel;
    // The 32-bit guid doesn't fit one 16-bit cell, so the low half, 0x0001, goes here and the high
    // half, 0x4A0B, in the next cell. It must stay equal to the guid given to addJob, or the
    // lookup by guid won't find the type.
    data[89] = static_cast<std::int16_t>(kJobGuid & 0xFFFF);
    data[90] = static_cast<std::int16_t>(kJobGuid >> 16);
    data[63] = 40;
    data[69] = 250;
    for (std::size_t k = 0; k < app::kSkillRows.size(); ++k)
        data[static_cast<std::size_t>(app::kSkillRows[k].cell)] = static_cast<std::int16_t>(150 * (k + 1));
    return data;
}

// The members are initialised before the constructor's body runs, so `code`, `person`, `globals`
// and `panel` can be used there although they are declared below it. They are destroyed in reverse
// order: the panel goes before the screen it is attached to, and the screen before the data and
// fonts it was made from.
struct Setting {
    Setting() {
        std::vector<wrn::test::RawEntry> resources = wrn::test::panels::jobPageResources();
        // The package is written before UiData is made from the install, so that the page's
        // resources are there to be found.
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", std::move(resources));
        std::filesystem::create_directories(install.save());
        wrn::content::loadDownloads(install.save(), {});
        data = std::make_unique<wrn::content::UiData>(install.install());
        screen = std::make_unique<wrn::ui::Screen>(*data, fonts);
        const int page = screen->addWindows(wrn::ui::parse(wrn::test::panels::jobPageScriptText()), 0, 0, -1);
        panel.attach(*screen, page);
        addJob(code);
        globals[34] = 2;
        panel.show(person, globals, code);
        // Takes away the texture changes left by the first show. steadyRefresh expects an empty
        // list at its end, and these would count against it.
        screen->takeChangedTextures();
    }

    wrn::test::SyntheticInstall install;
    wrn::ui::Fonts fonts{"[Font Styles]\nDefault = Noto Sans, 11\n", {wrn::test::notoSansRegular()}};
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Screen> screen;
    wrn::test::MemoryCodeSource code;
    std::vector<std::int16_t> person = workingAdult();
    std::vector<std::int16_t> globals = std::vector<std::int16_t>(40, 0);
    app::JobPanel panel;
};

// The static is built on the first call and shared by both benchmarks. The library may run a
// benchmark function several times while it settles on an iteration count, and the set-up isn't
// repeated for that.
Setting& setting() {
    static Setting made;
    return made;
}

// Every window's text, to tell whether a refresh set one.
std::vector<std::string> texts(const wrn::ui::Screen& screen) {
    std::vector<std::string> all;
    for (std::size_t h = 0; h < screen.windows.size(); ++h)
        all.push_back(screen.text(static_cast<int>(h)));
    return all;
}

// The texts are copied before the loop and both checks come after it, so neither adds to the
// measured time. Texture changes made by the warming call count too, since nothing takes them
// before the check.
void steadyRefresh(benchmark::State& state) {
    Setting& made = setting();
    made.panel.show(made.person, made.globals, made.code); // warmed
    const std::vector<std::string> before = texts(*made.screen);
    for (auto _ : state) {
        made.panel.show(made.person, made.globals, made.code);
        benchmark::ClobberMemory();
    }
    if (!made.screen->takeChangedTextures().empty()) state.SkipWithError("a steady refresh changed a texture");
    if (texts(*made.screen) != before) state.SkipWithError("a steady refresh set a text");
}
BENCHMARK(steadyRefresh);

// The same reads and texts without the page: the job's type, its level's constants, the title, pay, hours, mood
// number and the skill cells against the next level's needs, compared with the kept texts.
void plainReference(benchmark::State& state) {
    Setting& made = setting();
    wrn::sim::CodeSource& code = made.code;
    // Packs the low 16 bits of the instance above the text number: instance 0x89 with number 12
    // gives 0x0089000C.
    const auto live = [&](std::uint32_t instance, std::uint32_t number) {
        return made.data->text(app::kLiveTextGroup, (instance & 0xFFFFu) << 16 | number, 1);
    };
    const auto constant = [&](std::uint16_t id, int index) -> std::int32_t {
        // A missing table or an index past its end reads as 0. A negative index isn't caught, so
        // callers must pass 0 or more.
        const std::vector<std::int16_t>* values = code.constants(kJobGroup, id);
        return values && index < std::ssize(*values) ? (*values)[static_cast<std::size_t>(index)] : 0;
    };
    // One kept text for each entry of `built`, matched by position, so the two sizes must change
    // together. They start empty, so the first pass stores the texts and later passes just compare
    // them.
    std::vector<std::string> kept(5);
    int changed = 0;
    for (auto _ : state) {
        const std::vector<std::int16_t>& cells = made.person;
        // The low cell goes through an unsigned 16-bit type because a value of 0x8000 or more
        // would otherwise be sign-extended and overwrite the high half. The high cell needs no
        // such step, as the shift drops its extra bits.
        const std::uint32_t guid = static_cast<std::uint16_t>(cells[89]) | std::uint32_t(cells[90]) << 16;
        const wrn::sim::ObjectType* type = code.objectType(guid);
        benchmark::DoNotOptimize(type);
        const int level = cells[57];
        const std::string from = wrn::content::hourText(constant(0x1001, level));
        // Start plus length gives the end: 9 + 8 = 17. The tip below also takes the hour before
        // the start, 8.
        const std::string to = wrn::content::hourText(constant(0x1001, level) + constant(0x1002, level));
        const std::string span[] = {from, to};
        const std::string tip[] = {from, to, wrn::content::hourText(constant(0x1001, level) - 1)};
        // Whole hundreds, not below zero: 250 gives "2", and a negative cell would give "0".
        const std::string hundredths[] = {std::to_string(std::max(0, cells[69] / 100))};
        const std::string built[] = {
            code.string(kJobGroup, 147, static_cast<std::size_t>(2 * level - 1)).value_or(std::string{}),
            wrn::content::moneyText(constant(0x1000, level)),
            wrn::content::formatted(live(0x89, 12), span),
            wrn::content::formatted(live(0x89, 14), tip),
            wrn::content::formatted(live(0x88, 12), hundredths),
        };
        for (std::size_t k = 0; k < kept.size(); ++k)
            if (built[k] != kept[k]) {
                kept[k] = built[k];
                ++changed;
            }
        // The sum has no meaning of its own. It gives the reads a result to end in, so that the
        // compiler can't drop them; at level 3 it starts from 31 + 10 = 41.
        int needs = constant(0x101A, level) + constant(0x1019, 0);
        for (const app::SkillRow& row : app::kSkillRows)
            needs += cells[static_cast<std::size_t>(row.cell)] / 100 + constant(row.need, level + 1);
        benchmark::DoNotOptimize(needs);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(changed);
}
BENCHMARK(plainReference);

} // namespace
