#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app::crash {

// What the crash dialog offers after an unexpected exit.
struct Message {
    std::string title;
    std::string text;
    std::filesystem::path folder; // the report folder
    std::string link;             // a prefilled new issue, for when the report can't be sent from here
    std::string closeLabel;
};

// The crash dialog and the report sender, which a later version brings; reached only through here.
class ReportSide {
public:
    virtual ~ReportSide() = default;
    // Returns when the player is done with the dialog.
    virtual void show(const Message& message) = 0;
    // The whole sending of one report folder; the sending process's exit code.
    virtual int sendAndTell(const std::filesystem::path& folder, std::string_view version) = 0;
};

void show(const Message& message);
int sendAndTell(const std::filesystem::path& folder, std::string_view version);

// Makes `side` the one show and sendAndTell reach while the value lives.
class UsingReportSide {
public:
    explicit UsingReportSide(ReportSide& side);
    ~UsingReportSide();
    UsingReportSide(const UsingReportSide&) = delete;
    UsingReportSide& operator=(const UsingReportSide&) = delete;

private:
    ReportSide* before;
};

} // namespace app::crash
