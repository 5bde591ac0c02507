#pragma once

#include "app/crash/https_post.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app::crash {

inline constexpr std::uint64_t kDumpLimit = 268435456; // 256 MiB
inline constexpr std::uint64_t kReportTextLimit = 4194304;
inline constexpr std::size_t kVersionLimit = 64;
inline constexpr std::size_t kReportIdLimit = 20; // digits
inline constexpr int kSendAttempts = 5;

// The build's crash-report service address; empty when the build names none, so no attempt gets an answer.
std::string_view defaultUploadAddress();

// Where reports go and the issue tracker's new-report page; the defaults are the build's.
struct SendSettings {
    std::string uploadAddress{defaultUploadAddress()};
    std::string issueAddress;
    PostOptions post;
    SendSettings();
};

// What the sending asks the player and opens for them through.
class ReportPrompter {
public:
    virtual ~ReportPrompter() = default;
    // The index of the choice taken (each choice's first line is its label), or -1.
    virtual int choose(const std::string& title, const std::string& text, const std::vector<std::string>& choices) = 0;
    // Returns once `done` is true.
    virtual void showWhile(const std::string& heading, const std::string& text, const std::atomic<bool>& done) = 0;
    virtual void openLink(const std::string& link) = 0;
    virtual void openFolder(const std::filesystem::path& folder) = 0;
};

// What one attempt's upload thread hands back; `done` is set last.
struct Sending {
    std::atomic<bool> done{false};
    bool sent = false;     // the service took the report
    bool answered = false; // an answer came back at all
    std::string id;        // the report's id on the service, up to 20 digits
};

// How the service's answer reads: taken unless its "status" names anything but "success", with its report id.
struct UploadAnswer {
    bool sent = false;
    std::string id;
};
UploadAnswer readAnswer(std::string_view answer);

// The version a report text names on its "Version: " line, when that holds 1 to 64 characters; else `own`.
std::string reportVersion(std::string_view text, std::string_view own);

// Whether the folder's "wrenhold.dmp" is a regular file (through a link too) of at most kDumpLimit bytes.
bool canSend(const std::filesystem::path& folder);

// Starts this program again with "--send-report" and the folder, without waiting; whether it started.
bool startSending(const std::filesystem::path& folder);

// The whole sending of one report folder, asking the player through `prompter`; 0 when the report was sent now or
// before, else 1.
int sendAndTell(const std::filesystem::path& folder, std::string_view version, const SendSettings& settings,
                ReportPrompter& prompter);

} // namespace app::crash
