#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace wrn::test {

// What a test looks at in a dump of the public minidump layout, read on its own terms: not through the writer.
struct MinidumpThread {
    std::uint32_t id = 0;
    std::uint64_t stackStart = 0;
    std::vector<std::uint8_t> stack;
};

struct Minidump {
    std::uint32_t signal = 0;          // the exception stream's code
    std::uint32_t exceptionThread = 0; // the crashed thread
    std::vector<MinidumpThread> threads;
    std::vector<std::string> modules;           // their names
    std::map<std::uint32_t, std::string> texts; // the streams of other types, whole
    std::map<std::string, std::string> annotations;
};

// Throws std::runtime_error("minidump: ...") for bytes that aren't one.
Minidump readMinidump(std::span<const std::uint8_t> bytes);

} // namespace wrn::test
