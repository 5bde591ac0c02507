#pragma once

#include "app/crash/catcher.h"
#include "app/crash/report_side.h"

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

} // namespace wrn::test
