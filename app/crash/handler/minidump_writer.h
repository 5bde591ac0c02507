#pragma once

#include "app/crash/crash_message.h"
#include "app/crash/handler/process_reading.h"
#include "app/crash/handler/thread_reading.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app::crash::handler {

// Stream types of the public minidump layout, its Linux text streams, and this program's annotations.
inline constexpr std::uint32_t kThreadListStream = 3;
inline constexpr std::uint32_t kModuleListStream = 4;
inline constexpr std::uint32_t kExceptionStream = 6;
inline constexpr std::uint32_t kSystemInfoStream = 7;
inline constexpr std::uint32_t kLinuxStatusStream = 0x47670004;
inline constexpr std::uint32_t kLinuxCmdLineStream = 0x47670006;
inline constexpr std::uint32_t kLinuxAuxvStream = 0x47670008;
inline constexpr std::uint32_t kLinuxMapsStream = 0x47670009;
// A count, then pairs of RVAs of a key and a value, each a 32-bit length, the UTF-8 bytes and a zero.
inline constexpr std::uint32_t kAnnotationsStream = 0x57524E01;
// The signature a module's code-view record starts with, followed by its ELF build id.
inline constexpr std::uint32_t kElfBuildIdSignature = 0x4270454C;

struct DumpContents {
    CrashMessage crash;
    std::vector<std::uint8_t> maps;
    std::vector<std::uint8_t> status;
    std::vector<std::uint8_t> cmdline;
    std::vector<std::uint8_t> auxv;
    std::vector<Module> modules;
    std::vector<ThreadState> threads; // the crashed one first
    std::vector<std::pair<std::string, std::string>> annotations;
};

// The whole dump file.
std::vector<std::uint8_t> minidumpOf(const DumpContents& contents);

} // namespace app::crash::handler
