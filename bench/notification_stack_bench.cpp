/*
 * Times one update of a notification stack that has come to rest, and a map lookup for the same
 * notifications. The shared setting first runs the stack frame by frame until every notification
 * is shown and nothing moves. The first benchmark then repeats that update with an unchanged list,
 * while the second fills its map before timing and only searches it.
 */
#include "app/panels/notification_stack.h"

#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "support/font_files.h"
#include "support/notification_scripts.h"
#include "support/synthetic_install.h"
#include "support/ui_package.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

// A lot frame of the notification stack with the world's 64 notifications settled on screen, beside a plain
// reference that looks up each of the 64 ids and its stamp in a map of the shown ones. Target: at most 4 times the
// reference.
namespace {

constexpr int kCount = 64;

// The constructor writes the UI package and loads an empty downloads folder before it makes the UI
// data from the install.
struct Setting {
    Setting() {
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", wrn::test::panels::noteResources());
        std::filesystem::create_directories(install.save());
        wrn::content::loadDownloads(install.save(), {});
        data = std::make_unique<wrn::content::UiData>(install.install());
        screen = std::make_unique<wrn::ui::Screen>(*data, fonts);
        screen->screenSize = {1920, 1200};
        // Ids and stamps both run from 1 to 64, so each notification is distinct though the text
        // is the same.
        for (int k = 0; k < kCount; ++k) {
            wrn::sim::Notification note;
            note.id = static_cast<std::int16_t>(k + 1);
            note.kind = 2;
            note.text = "The letters went out, and the wage came in.";
            note.stamp = k + 1;
            list.push_back(note);
        }
        // These callbacks answer with null, an empty string or 0, so no portrait, picture or name
        // is supplied to the stack.
        look.portraitOf = [](std::int16_t, int) -> const wrn::tga::Pixels* { return nullptr; };
        look.pictureOf = [](std::uint32_t, int) -> const wrn::tga::Pixels* { return nullptr; };
        look.neighborNameOf = [](std::int16_t) { return std::string(); };
        look.objectNameOf = [](std::uint32_t) { return std::string(); };
        look.neighborOf = [](std::int16_t) { return std::int16_t{0}; };
        look.guidOf = [](std::int16_t) { return 0u; };
        // Each comes in after the ones before made room: about a second each.
        for (int frame = 0; frame < 60 * 180 && (stack.shown.size() < kCount || stack.moving()); ++frame)
            stack.update(*screen, list, 1.0 / 60, false, look);
    }

    wrn::test::SyntheticInstall install;
    // Declared ahead of the screen, which is constructed from the fonts and the data and so is
    // destroyed before them.
    wrn::ui::Fonts fonts{"[Font Styles]\nDefault = Noto Sans, 11\nNotificationText = Nimbus Sans, 12\n",
                         {wrn::test::notoSansRegular(), wrn::test::nimbusSans()}};
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Screen> screen;
    std::vector<wrn::sim::Notification> list;
    app::NotificationStack::Look look;
    app::NotificationStack stack;
};

Setting& setting() {
    static Setting made;
    return made;
}

void settledFrame(benchmark::State& state) {
    Setting& made = setting();
    // The settling loop gives up after 60 * 180 = 10,800 frames, or 180 simulated seconds, so
    // reaching this point doesn't prove that the stack is at rest.
    if (made.stack.shown.size() != kCount || made.stack.moving()) state.SkipWithError("the stack didn't settle");
    for (auto _ : state) {
        // Making and freeing the returned vector is part of the measured frame.
        std::vector<std::uint16_t> due = made.stack.update(*made.screen, made.list, 1.0 / 60, false, made.look);
        benchmark::DoNotOptimize(due.data());
    }
}
BENCHMARK(settledFrame)->Unit(benchmark::kMicrosecond);

void plainLookups(benchmark::State& state) {
    Setting& made = setting();
    std::map<std::uint16_t, std::int32_t> shown;
    for (const wrn::sim::Notification& note : made.list)
        shown[static_cast<std::uint16_t>(note.id)] = note.stamp;
    for (auto _ : state) {
        int same = 0;
        for (const wrn::sim::Notification& note : made.list) {
            const auto found = shown.find(static_cast<std::uint16_t>(note.id));
            // The end test comes first so that a missing id is never dereferenced; each match adds
            // 1.
            same += found != shown.end() && found->second == note.stamp;
        }
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(plainLookups)->Unit(benchmark::kMicrosecond);

} // namespace
