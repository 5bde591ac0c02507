// Debian's lua5.1, run in its own process, as the oracle for what 5.0 and 5.1 share.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace wrn::test {

// What lua5.1 prints (stderr included) for the program; nullopt when it is not installed.
inline std::optional<std::string> lua51Of(const std::string& source) {
    // One file per process: test programs run side by side, in this tree and in others on the same machine.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wrn_lua50_differential_" + std::to_string(getpid()) + ".lua");
    std::ofstream(file, std::ios::binary) << source;
    std::string command = "lua5.1 '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    int status = pclose(pipe);
    std::filesystem::remove(file);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return std::nullopt;
    }
    return out;
}

} // namespace wrn::test
