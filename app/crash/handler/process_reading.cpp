/*
 * Reads another process from outside: its files under /proc, the ELF files it has mapped, and its
 * stack memory. The text of its maps file is the common ground, split into address ranges that
 * modulesOf merges by file and readStack searches for a stack pointer. A failed read gives an
 * empty or shorter result instead of an error, so a dump can be made from what remains. Nothing is
 * kept between calls.
 */
#include "app/crash/handler/process_reading.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace app::crash::handler {
namespace {

constexpr std::size_t kProcFileLimit = 1 << 20;
constexpr std::uint64_t kBelowStackPointer = 128;
constexpr std::uint64_t kStackBytes = 64 * 1024;
constexpr std::size_t kNoteBytesLimit = 1 << 16;

// One line of the maps file; `end` is the first address after the range.
struct Mapping {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string perms;
    std::string path;
};

std::vector<Mapping> mappingsOf(const std::string& maps) {
    std::vector<Mapping> mappings;
    std::istringstream lines(maps);
    std::string line;
    while (std::getline(lines, line)) {
        Mapping mapping;
        std::istringstream fields(line);
        std::string range;
        std::string offset;
        std::string device;
        std::string inode;
        // The first five fields must be there, the path need not be: memory without a file, where
        // thread stacks usually lie, is kept with an empty path.
        if (!(fields >> range >> mapping.perms >> offset >> device >> inode)) continue;
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        mapping.start = std::strtoull(range.substr(0, dash).c_str(), nullptr, 16);
        mapping.end = std::strtoull(range.substr(dash + 1).c_str(), nullptr, 16);
        // Takes the rest of the line, since a path may contain spaces; only the padding before it
        // is skipped.
        std::getline(fields >> std::ws, mapping.path);
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

// A read that ends early counts as a failure, so callers never use a half-filled structure.
bool readAt(int file, std::uint64_t offset, void* into, std::size_t size) {
    return pread(file, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The build id of the GNU note among the file's note segments.
std::vector<std::uint8_t> buildIdIn(const std::vector<std::uint8_t>& notes) {
    std::size_t at = 0;
    while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
        Elf64_Nhdr header;
        // Copied out because the header may lie at an address that doesn't suit its type.
        std::memcpy(&header, notes.data() + at, sizeof header);
        const std::size_t name = at + sizeof header;
        // Name and description are each padded to a multiple of 4: a 5-byte name takes 8. A build
        // id note with a 4-byte name and a 20-byte description takes 12 + 4 + 20 = 36 bytes.
        const std::size_t description = name + ((header.n_namesz + 3) & ~3u);
        const std::size_t next = description + ((header.n_descsz + 3) & ~3u);
        if (next > notes.size() || description > notes.size()) break;
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(&notes[name], "GNU", 4) == 0)
            return {notes.begin() + static_cast<std::ptrdiff_t>(description),
                    notes.begin() + static_cast<std::ptrdiff_t>(description + header.n_descsz)};
        at = next;
    }
    return {};
}

std::vector<std::uint8_t> buildIdOf(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
    std::vector<std::uint8_t> id;
    Elf64_Ehdr elf;
    // Only 64-bit ELF files with the expected program header size are read; for others the id
    // stays empty.
    if (readAt(file, 0, &elf, sizeof elf) && std::memcmp(elf.e_ident, ELFMAG, SELFMAG) == 0 &&
        elf.e_ident[EI_CLASS] == ELFCLASS64 && elf.e_phentsize == sizeof(Elf64_Phdr)) {
        // A file may have several note segments; the search ends at the first that yields an id.
        for (unsigned i = 0; i < elf.e_phnum && id.empty(); ++i) {
            Elf64_Phdr segment;
            if (!readAt(file, elf.e_phoff + i * sizeof segment, &segment, sizeof segment)) break;
            if (segment.p_type != PT_NOTE || segment.p_filesz > kNoteBytesLimit) continue;
            std::vector<std::uint8_t> notes(segment.p_filesz);
            if (readAt(file, segment.p_offset, notes.data(), notes.size())) id = buildIdIn(notes);
        }
    }
    close(file);
    return id;
}

} // namespace

std::vector<std::uint8_t> procFile(pid_t pid, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), name);
    std::vector<std::uint8_t> bytes;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return bytes;
    std::uint8_t chunk[4096];
    ssize_t got = 0;
    // Files under /proc usually report a size of 0, so this reads until nothing more comes. The
    // last chunk is cut so that the result never passes the limit.
    while (bytes.size() < kProcFileLimit && (got = read(file, chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk,
                     chunk + std::min<std::size_t>(static_cast<std::size_t>(got), kProcFileLimit - bytes.size()));
    close(file);
    return bytes;
}

std::vector<Module> modulesOf(const std::string& maps) {
    std::map<std::string, Module> byPath;
    // Keeps the modules in the order of their first executable mapping, each path once; the map
    // alone would sort them by name.
    std::vector<std::string> executable;
    for (const Mapping& mapping : mappingsOf(maps)) {
        // Leaves out memory without a file and the kernel's bracketed names such as "[stack]".
        if (mapping.path.empty() || mapping.path[0] != '/') continue;
        auto [found, added] = byPath.try_emplace(mapping.path);
        Module& module = found->second;
        if (added) {
            module.path = mapping.path;
            module.base = mapping.start;
        }
        module.base = std::min(module.base, mapping.start);
        // Stretches the module over all mappings of its file, gaps included: 0x1000-0x2000
        // followed by 0x2000-0x5000 gives base 0x1000 and size 0x4000.
        module.size = std::max(module.base + module.size, mapping.end) - module.base;
        if (mapping.perms.find('x') != std::string::npos &&
            std::find(executable.begin(), executable.end(), mapping.path) == executable.end())
            executable.push_back(mapping.path);
    }
    std::vector<Module> modules;
    // Files mapped only as data were never put in this list, so they don't become modules and
    // aren't opened.
    for (const std::string& path : executable) {
        Module module = byPath[path];
        module.buildId = buildIdOf(path);
        modules.push_back(std::move(module));
    }
    return modules;
}

StackBytes readStack(pid_t pid, std::uint64_t stackPointer, const std::string& maps) {
    StackBytes stack;
    for (const Mapping& mapping : mappingsOf(maps)) {
        if (stackPointer < mapping.start || stackPointer >= mapping.end) continue;
        // Starts a little below the stack pointer, but not before the mapping: 0x9000 gives 0x8F80
        // if the mapping reaches that low. The comparison keeps a pointer under 128 from wrapping
        // round to a huge address.
        stack.start =
            std::max(mapping.start, stackPointer >= kBelowStackPointer ? stackPointer - kBelowStackPointer : 0);
        // The stack grows downwards, so reading upwards covers the newest frames first; on a deep
        // stack the oldest ones are cut off after 64 KiB.
        const std::uint64_t end = std::min(mapping.end, stack.start + kStackBytes);
        stack.bytes.resize(end - stack.start);
        iovec local{stack.bytes.data(), stack.bytes.size()};
        iovec remote{reinterpret_cast<void*>(stack.start), stack.bytes.size()};
        const ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
        // The kernel may copy only part of the range; the buffer shrinks to what came, or to
        // nothing on failure, so no filler zeros pass for stack contents.
        stack.bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        break;
    }
    return stack;
}

} // namespace app::crash::handler
