#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace app::crash::handler {

// One executable file mapping of the crashed process, as a module.
struct Module {
    std::uint64_t base = 0; // the file's first mapping
    std::uint64_t size = 0; // up to the end of its last mapping
    std::string path;
    std::vector<std::uint8_t> buildId; // the ELF build id; empty when it has none
};

// The bytes of the crashed thread's stack from a little below its pointer.
struct StackBytes {
    std::uint64_t start = 0;
    std::vector<std::uint8_t> bytes;
};

// A file of /proc/PID ("maps", "status", "cmdline", "auxv") whole, at most 1 MiB; empty when it can't be read.
std::vector<std::uint8_t> procFile(pid_t pid, const char* name);

// The modules named by the maps text.
std::vector<Module> modulesOf(const std::string& maps);

// Reads from 128 bytes below the stack pointer up to 64 KiB or the end of its mapping.
StackBytes readStack(pid_t pid, std::uint64_t stackPointer, const std::string& maps);

} // namespace app::crash::handler
