// crash_child LOG-FOLDER WHAT: starts the crash catcher on the log folder's database, writes its run marker and
// then does WHAT: a crash test's kind (from a frame holding a canary), "wait" (sleeps until killed), "watch0"
// (a watchdog of 0 s), "watch1-exit" (a watchdog of 1 s, then a normal exit after 0.2 s) or "watch1-stuck" (a
// watchdog of 1 s while the main thread logs into its standard error until that blocks); or, with LOG-FOLDER a
// report folder, "dialog-send" (the crash dialog with "Send a report" pressed, then the number of boxes shown).
// Started again as the game starts its sender, "--send-report FOLDER" writes its two arguments into FOLDER.
#include "app/crash/catcher.h"
#include "app/crash/crash_dialog.h"
#include "app/crash/run_markers.h"
#include "app/start/version.h"
#include "diag/log.h"
#include "support/scripted_message_boxes.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr std::uint64_t kCanary = 0x5752454E484F4C44;

[[gnu::noinline]] void crashFromCanaryFrame(const std::string& kind) {
    volatile std::uint64_t canary = kCanary;
    app::crash::test(kind);
    (void)canary;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (std::string(argv[1]) == "--send-report") {
        std::ofstream(std::filesystem::path(argv[2]) / "send-report.txt") << argv[1] << "\n" << argv[2] << "\n";
        return 0;
    }
    const std::filesystem::path folder = argv[1];
    const std::string what = argv[2];
    if (what == "dialog-send") {
        wrn::test::ScriptedMessageBoxes boxes;
        boxes.answers = {app::crash::kSendButton};
        const app::crash::UsingMessageBoxes using_(boxes);
        app::crash::Message message;
        message.folder = folder;
        app::crash::showCrashDialog(message);
        std::printf("boxes %zu\n", boxes.shown.size());
        return 0;
    }
    std::filesystem::create_directories(folder);
    if (!app::crash::startCatcher(folder / "crashpad", app::buildVersion())) {
        std::puts("no catcher");
        return 3;
    }
    app::crash::markRunning(folder, app::buildVersion(), {});
    if (what == "wait") {
        std::puts("ready");
        std::fflush(stdout);
        for (;;)
            pause();
    }
    if (what == "watch0") {
        app::crash::watchClosing(0);
        for (;;)
            pause();
    }
    if (what == "watch1-exit") {
        app::crash::watchClosing(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return 0;
    }
    if (what == "watch1-stuck") {
        app::crash::watchClosing(1);
        for (;;)
            wrn::diag::write(wrn::diag::Level::warning, std::string(1000, 'x'));
    }
    crashFromCanaryFrame(what);
    return 0;
}
