/*
 * Leaves a small text file behind for as long as this process runs, so that a marker still lying
 * there later points to a run that never reached its exit handlers. markRunning writes the file as
 * "key=value" lines, readFields takes such lines apart again, and the two time helpers give start
 * times and report folders their text.
 */
#include "app/crash/run_markers.h"

#include "diag/log.h"

#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace app::crash {
namespace {

constexpr std::uintmax_t kMarkerByteLimit = 4096;

// This run's marker, for the exit handler.
std::filesystem::path marker;

void removeMarker() {
    std::error_code ignored;
    std::filesystem::remove(marker, ignored);
}

} // namespace

std::filesystem::path markRunning(const std::filesystem::path& folder, std::string_view version,
                                  const std::filesystem::path& logFile) {
    const long pid = static_cast<long>(getpid());
    marker = folder / fmt::format("running-{}.txt", pid);
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    {
        std::ofstream out(marker, std::ios::out | std::ios::trunc | std::ios::binary);
        out << fmt::format("pid={}\ncreated={}\nversion={}\nstarted={}\nlog={}\n", pid, static_cast<long long>(now),
                           version, localTime(now), wrn::diag::utf8(logFile.filename()));
        // Closing flushes the text, so a failed write shows in the stream's state before the check
        // below.
        out.close();
        if (!out) {
            marker.clear();
            return {};
        }
    }
    // Registered once, however often this is called; the handler reads `marker` at exit and so
    // removes the latest one.
    static const bool registered = std::atexit(removeMarker) == 0;
    (void)registered;
    return marker;
}

std::map<std::string, std::string> readFields(const std::filesystem::path& path) {
    std::map<std::string, std::string> fields;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMarkerByteLimit) return fields;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Split at the first "=", so "log=a=b" gives the key "log" and the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

std::string localTime(std::time_t seconds) {
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour, parts.tm_min, parts.tm_sec);
}

// "2024-03-05 07:08:09" becomes "20240305-070809".
std::string localTimeName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            name.push_back(c);
        } else if (c == ' ') {
            name.push_back('-');
        }
    }
    return name.empty() ? "unknown" : name;
}

} // namespace app::crash
