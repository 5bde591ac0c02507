/*
 * Uploads a saved crash report and tells the player how it went. startSending launches this
 * program again with an option naming the report folder, while sendAndTell does the sending: it
 * turns away folders already sent or without a usable dump, then makes a limited number of
 * attempts. In each one a thread reads, masks, packs and posts the files while the prompter shows
 * progress, and the outcome is passed back in a Sending. When sending fails, the player can retry
 * or report by hand through the browser.
 */
#include "app/crash/report_upload.h"

#include "app/crash/catcher.h"
#include "diag/crash_text.h"
#include "diag/form_body.h"
#include "diag/user_mask.h"

#include <spawn.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <thread>

extern char** environ;

#ifndef WRN_CRASH_UPLOAD_ADDRESS
#error "the build names the crash-report service in WRN_CRASH_UPLOAD_ADDRESS"
#endif

namespace app::crash {
namespace {

// The presence of this file marks a folder as sent; sendAndTell looks only for that and doesn't
// read the content.
constexpr std::string_view kSentFile = "sent.txt";
constexpr std::string_view kDumpFile = "wrenhold.dmp";
constexpr std::string_view kReportTextFile = "crash.txt";
constexpr std::string_view kReportByHand =
    "Report on GitHub instead\nOpens a new report in your browser, and the saved files to add to it.";

// What one upload sends.
struct Report {
    std::string version;
    std::vector<std::uint8_t> dump;
    // Empty when crash.txt is missing, too big or unreadable; the report then goes out with the
    // dump alone.
    std::optional<std::vector<std::uint8_t>> text;
};

// Title and body are encoded because they hold spaces, line breaks and asterisks, which can't
// stand as they are in a query.
std::string issuePage(const SendSettings& settings, std::string_view title, std::string_view body) {
    return settings.issueAddress + "?title=" + wrn::diag::linkEncoded(title) + "&body=" + wrn::diag::linkEncoded(body);
}

// The whole file, or nothing when its size can't be read, is over the limit or it can't be read whole.
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::uint64_t limit) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that became shorter since its size was taken fails here instead of giving a partly
    // filled buffer. An empty file reads as an empty vector, not as a failure.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

std::optional<Report> readReport(const std::filesystem::path& folder, std::string_view version) {
    std::optional<std::vector<std::uint8_t>> dump = readFile(folder / kDumpFile, kDumpLimit);
    if (!dump) return std::nullopt;
    Report report{std::string(version), std::move(*dump), readFile(folder / kReportTextFile, kReportTextLimit)};
    // The version written in the report wins over the sender's own, as the program that sends may
    // not be the build that crashed.
    if (report.text)
        report.version = reportVersion(
            std::string_view(reinterpret_cast<const char*>(report.text->data()), report.text->size()), version);
    const wrn::diag::User user = wrn::diag::thisUser();
    // Masking works on the copies in memory before they are packed for sending; the files in the
    // folder keep their content.
    wrn::diag::maskUser(report.dump, user);
    if (report.text) wrn::diag::maskUser(*report.text, user);
    return report;
}

// Takes the report by value so that the dump and text can be moved into the form rather than
// copied.
std::optional<wrn::diag::FormBody> formOf(Report report) {
    const wrn::diag::FormFields fields = {
        {"database", "Wrenhold"}, {"product", "Wrenhold"}, {"version", report.version}, {"format", "minidump"}};
    std::vector<wrn::diag::FormFile> files;
    files.push_back({"upload_file_minidump", "wrenhold.dmp", std::move(report.dump)});
    if (report.text) files.push_back({"crash.txt", "crash.txt", std::move(*report.text)});
    return wrn::diag::formBody(fields, files);
}

// The upload thread's body: every result is stored before `done`.
void upload(const std::filesystem::path& folder, std::string_view version, const SendSettings& settings,
            Sending& sending) {
    if (std::optional<Report> report = readReport(folder, version)) {
        if (const std::optional<wrn::diag::FormBody> form = formOf(std::move(*report))) {
            const std::optional<std::string> answer = post(
                settings.uploadAddress, "multipart/form-data; boundary=" + form->boundary, form->bytes, settings.post);
            if (answer) {
                const UploadAnswer read = readAnswer(*answer);
                sending.answered = true;
                sending.sent = read.sent;
                sending.id = read.id;
            }
        }
    }
    // Stands outside the conditions so that an unreadable report or a failed post also ends the
    // progress window, which waits for this flag. The release store makes the results above
    // visible to whoever sees it set.
    sending.done.store(true, std::memory_order_release);
}

void sendShowingProgress(const std::filesystem::path& folder, std::string_view version, const SendSettings& settings,
                         ReportPrompter& prompter, Sending& sending) {
    // The thread holds references to this call's arguments, so it must be joined before the
    // function returns. After the join the caller can read the results without further care.
    std::thread uploading([&] { upload(folder, version, settings, sending); });
    prompter.showWhile("Sending the report", "This takes a few seconds.", sending.done);
    uploading.join();
}

void reportByHand(const std::filesystem::path& folder, const SendSettings& settings, ReportPrompter& prompter,
                  std::string_view attach) {
    prompter.openLink(issuePage(settings, "Crash report",
                                "**What I was doing:**\n\n\nPlease attach " + std::string(attach) +
                                    " from the folder that opened.\n"));
    prompter.openFolder(folder);
}

int thank(const std::filesystem::path& folder, const std::string& id, const SendSettings& settings,
          ReportPrompter& prompter) {
    // Written before the box opens, so the report counts as sent even if the program is ended
    // while the box is still up.
    std::ofstream(folder / kSentFile, std::ios::binary | std::ios::trunc) << "crashId=" << id << "\n";
    // With id "42" the texts get " (report 42)"; without an id they read on with no gap.
    const std::string suffix = id.empty() ? "" : " (report " + id + ")";
    const int choice = prompter.choose(
        "Thank you", "The report was sent" + suffix + ".\nIt helps fix the problem.",
        {"Tell us more on GitHub\nOpens a page in your browser to say what you were doing. Optional.", "Close"});
    if (choice == 0)
        prompter.openLink(issuePage(settings, "Crash" + suffix,
                                    "Wrenhold sent a crash report" + suffix + ".\n\n**What I was doing:**\n\n"));
    return 0;
}

} // namespace

std::string_view defaultUploadAddress() { return WRN_CRASH_UPLOAD_ADDRESS; }

SendSettings::SendSettings() : issueAddress(wrn::diag::newIssueAddress()) {}

UploadAnswer readAnswer(std::string_view answer) {
    UploadAnswer read;
    const std::string status = wrn::diag::jsonString(answer, "status");
    // An answer with an empty status counts as sent: upload passes on only what post returned, and
    // that already means HTTP status 200. Any other word than "success" counts as refused.
    read.sent = status.empty() || status == "success";
    std::size_t key = answer.find("\"crashId\"");
    if (key == std::string_view::npos) key = answer.find("\"crash_id\"");
    if (key == std::string_view::npos) return read;
    std::size_t at = answer.find(':', key);
    if (at == std::string_view::npos) return read;
    ++at;
    // Accepts the id as a string or a bare number. For "crashId": "123-45" it skips the space and
    // quote after the colon, takes 123 and stops at the dash. Only digits get through, so nothing
    // else from the answer reaches the boxes, the page link or the sent file.
    while (at < answer.size() && (answer[at] == ' ' || answer[at] == '"'))
        ++at;
    while (at < answer.size() && read.id.size() < kReportIdLimit &&
           std::isdigit(static_cast<unsigned char>(answer[at])))
        read.id += answer[at++];
    return read;
}

// Takes the rest of the first line that starts with "Version: ", so "\nVersion: 1.4.2\r\n" gives
// 1.4.2. The leading line break is part of the search, so the text's very first line never
// matches. A missing, empty or overlong value falls back to `own`.
std::string reportVersion(std::string_view text, std::string_view own) {
    constexpr std::string_view kLine = "\nVersion: ";
    const std::size_t line = text.find(kLine);
    if (line == std::string_view::npos) return std::string(own);
    const std::string_view rest = text.substr(line + kLine.size());
    const std::string_view value = rest.substr(0, rest.find_first_of("\r\n"));
    if (value.empty() || value.size() > kVersionLimit) return std::string(own);
    return std::string(value);
}

bool canSend(const std::filesystem::path& folder) {
    // An empty folder would turn the dump's path into a bare file name, looked up in the current
    // directory.
    if (folder.empty()) return false;
    std::error_code error;
    const std::filesystem::path dump = folder / kDumpFile;
    if (!std::filesystem::is_regular_file(dump, error)) return false;
    const std::uintmax_t size = std::filesystem::file_size(dump, error);
    // The same limit as in readReport, so a dump too big to be read is turned down before a thread
    // starts.
    return !error && size <= kDumpLimit;
}

bool startSending(const std::filesystem::path& folder) {
    const std::filesystem::path program = ownExecutable();
    if (program.empty() || !hasCatcher()) return false;
    std::string path = program.string();
    std::string option = "--send-report";
    std::string report = folder.string();
    // The argument list wants writable characters, hence the local strings instead of literals.
    // The new process gets its own copy, so they may go when this returns.
    char* arguments[] = {path.data(), option.data(), report.data(), nullptr};
    pid_t sender = 0;
    // True means only that the process was started, not that the report was sent.
    return posix_spawn(&sender, path.c_str(), nullptr, nullptr, arguments, environ) == 0;
}

int sendAndTell(const std::filesystem::path& folder, std::string_view version, const SendSettings& settings,
                ReportPrompter& prompter) {
    std::error_code error;
    // When the check itself fails, the report counts as not yet sent and the normal path goes on.
    if (std::filesystem::exists(folder / kSentFile, error)) {
        prompter.choose("This report was already sent", "Thank you, it reached us before.", {"Close"});
        return 0;
    }
    if (!canSend(folder)) {
        const int choice = prompter.choose("This report can't be sent from here",
                                           "Its crash dump is missing or too big.\nIt is still saved on this computer.",
                                           {std::string(kReportByHand), "Close"});
        if (choice == 0) reportByHand(folder, settings, prompter, "crash.txt");
        return 1;
    }
    // Done here so that the transport's global setup happens before the first upload thread; the
    // call inside post then does nothing more.
    preparePosting();
    for (int attempt = 1; attempt <= kSendAttempts; ++attempt) {
        // Each attempt gets a new one, since a flag left set from the last would close the
        // progress window at once.
        Sending sending;
        sendShowingProgress(folder, version, settings, prompter, sending);
        if (sending.sent) return thank(folder, sending.id, settings, prompter);
        if (attempt == kSendAttempts) break;
        // `answered` is set only when post returned a body, so every other failure, an unreadable
        // report included, gets the second text.
        const std::string reason = sending.answered ? "The report service didn't take it just now. It may be busy."
                                                    : "Maybe there's no internet connection right now.";
        const int choice =
            prompter.choose("The report couldn't be sent", reason + "\nThe report is still saved on this computer.",
                            {"Try again", std::string(kReportByHand), "Close"});
        // Only this choice goes round again; the others, and a box that gives back some other
        // number, end with exit code 1.
        if (choice == 0) continue;
        if (choice == 1) reportByHand(folder, settings, prompter, "crash.txt and wrenhold.dmp");
        return 1;
    }
    return 1;
}

} // namespace app::crash
