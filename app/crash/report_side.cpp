/*
 * Sends the calls show and sendAndTell to whichever ReportSide is current. By default that is
 * ReportSender, which opens the crash dialog and runs the upload with a DialogPrompter that
 * forwards to the free functions. A UsingReportSide swaps the shared pointer for as long as it
 * lives.
 */
#include "app/crash/report_side.h"

#include "app/crash/crash_dialog.h"
#include "app/crash/progress_window.h"
#include "app/crash/report_upload.h"

namespace app::crash {
namespace {

// The crash reporter's own boxes, progress window and opener.
class DialogPrompter final : public ReportPrompter {
public:
    int choose(const std::string& title, const std::string& text, const std::vector<std::string>& choices) override {
        // The qualifier is needed: inside the class the plain name means this method, which would
        // call itself.
        return crash::choose(title, text, choices);
    }
    void showWhile(const std::string& heading, const std::string& text, const std::atomic<bool>& done) override {
        crash::showWhile(heading, text, done);
    }
    void openLink(const std::string& link) override { crash::openLink(link); }
    void openFolder(const std::filesystem::path& folder) override { crash::openFolder(folder); }
};

// The crash dialog and the sending over HTTPS.
class ReportSender final : public ReportSide {
public:
    void show(const Message& message) override { showCrashDialog(message); }
    int sendAndTell(const std::filesystem::path& folder, std::string_view version) override {
        DialogPrompter prompter;
        return crash::sendAndTell(folder, version, SendSettings{}, prompter);
    }
};

// Returns the pointer by reference so that UsingReportSide can replace it. Both statics are made
// on the first call, so it works however early that comes.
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

// The initializer saves the old side before the body overwrites it. Nested values must therefore
// end in reverse order.
UsingReportSide::UsingReportSide(ReportSide& side) : before(currentSide()) { currentSide() = &side; }

UsingReportSide::~UsingReportSide() { currentSide() = before; }

} // namespace app::crash
