#pragma once

#include "app/crash/catcher.h"
#include "app/crash/report_side.h"
#include "app/crash/report_upload.h"
#include "support/wait_until.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace wrn::test {

// A catcher database whose dumps the test chooses, and which records what was forgotten.
class FakeDumpDatabase final : public app::crash::DumpDatabase {
public:
    std::vector<app::crash::CaughtDump> dumps;
    std::vector<std::string> forgotten;

    std::vector<app::crash::CaughtDump> caught(const std::filesystem::path&) override { return dumps; }
    void forget(const std::filesystem::path&, std::string_view id) override {
        forgotten.emplace_back(id);
        std::erase_if(dumps, [&](const app::crash::CaughtDump& dump) { return dump.id == id; });
    }
};

// A crash dialog and sender that record what they were handed.
class FakeReportSide final : public app::crash::ReportSide {
public:
    std::vector<app::crash::Message> shown;
    std::vector<std::filesystem::path> sent;
    int sendCode = 0;

    void show(const app::crash::Message& message) override { shown.push_back(message); }
    int sendAndTell(const std::filesystem::path& folder, std::string_view) override {
        sent.push_back(folder);
        return sendCode;
    }
};

// A prompter that answers the sending's questions from a script (-1 once it runs out) and records what it was asked,
// how often the progress showed and what it was given to open.
class RecordingPrompter final : public app::crash::ReportPrompter {
public:
    struct Asked {
        std::string title;
        std::string text;
        std::vector<std::string> choices;
    };
    std::vector<int> answers;
    std::vector<Asked> asked;
    std::vector<std::string> opened; // "link " + link or "folder " + path
    int progressShown = 0;

    int choose(const std::string& title, const std::string& text, const std::vector<std::string>& choices) override {
        asked.push_back({title, text, choices});
        return asked.size() <= answers.size() ? answers[asked.size() - 1] : -1;
    }
    void showWhile(const std::string&, const std::string&, const std::atomic<bool>& done) override {
        ++progressShown;
        waitUntil([&] { return done.load(std::memory_order_acquire); });
    }
    void openLink(const std::string& link) override { opened.push_back("link " + link); }
    void openFolder(const std::filesystem::path& folder) override { opened.push_back("folder " + folder.string()); }
};

} // namespace wrn::test
