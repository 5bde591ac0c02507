#include "app/crash/report_side.h"

#include "app/crash/report_upload.h"
#include "diag/log.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace app::crash {
namespace {

// The sending process has no log: what it can't do yet goes to the error stream.
void sayOnce(bool& said, std::string_view line) {
    if (!said) (void)!::write(2, line.data(), line.size());
    said = true;
}

// The crash reporter's windows and opener aren't built yet: the sending asks no question and shows no progress.
class PendingPrompter final : public ReportPrompter {
public:
    int choose(const std::string&, const std::string&, const std::vector<std::string>&) override {
        sayOnce(saidBoxes, "The crash reporter's message boxes aren't part of this version yet.\n");
        return -1;
    }
    void showWhile(const std::string&, const std::string&, const std::atomic<bool>& done) override {
        while (!done.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    void openLink(const std::string&) override { sayOnce(saidOpener, kNoOpener); }
    void openFolder(const std::filesystem::path&) override { sayOnce(saidOpener, kNoOpener); }

private:
    static constexpr std::string_view kNoOpener = "Opening links and folders isn't part of this version yet.\n";
    bool saidBoxes = false;
    bool saidOpener = false;
};

// This version's: no dialog yet, the sending over HTTPS.
class ReportSender final : public ReportSide {
public:
    void show(const Message&) override {
        wrn::diag::write(wrn::diag::Level::warning, "the crash dialog isn't part of this version yet");
    }
    int sendAndTell(const std::filesystem::path& folder, std::string_view version) override {
        PendingPrompter prompter;
        return crash::sendAndTell(folder, version, SendSettings{}, prompter);
    }
};

ReportSide*& currentSide() {
    static ReportSender sender;
    static ReportSide* side = &sender;
    return side;
}

} // namespace

void show(const Message& message) { currentSide()->show(message); }

int sendAndTell(const std::filesystem::path& folder, std::string_view version) {
    return currentSide()->sendAndTell(folder, version);
}

UsingReportSide::UsingReportSide(ReportSide& side) : before(currentSide()) { currentSide() = &side; }

UsingReportSide::~UsingReportSide() { currentSide() = before; }

} // namespace app::crash
