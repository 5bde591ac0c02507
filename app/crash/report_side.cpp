#include "app/crash/report_side.h"

#include "diag/log.h"

#include <unistd.h>

namespace app::crash {
namespace {

constexpr std::string_view kNoSending = "Sending reports isn't part of this version of Wrenhold yet.\n";

// This version's: no dialog and no sending, each said so.
class PendingReportSide final : public ReportSide {
public:
    void show(const Message&) override {
        wrn::diag::write(wrn::diag::Level::warning, "the crash dialog isn't part of this version yet");
    }
    int sendAndTell(const std::filesystem::path&, std::string_view) override {
        (void)!::write(2, kNoSending.data(), kNoSending.size());
        return 1;
    }
};

ReportSide*& currentSide() {
    static PendingReportSide pending;
    static ReportSide* side = &pending;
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
