#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace wrn::test {

// A fresh folder in memory (/dev/shm where there is one, else the system's temporary folder) for test trees of very
// many entries, which a busy disk makes and removes many times more slowly; removed with everything in it when the
// value ends.
class MemoryFolder {
public:
    MemoryFolder() {
        const std::filesystem::path memory = "/dev/shm";
        const bool inMemory = ::access(memory.c_str(), W_OK | X_OK) == 0;
        std::string pattern =
            ((inMemory ? memory : std::filesystem::temp_directory_path()) / "wrn-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("test: cannot make a folder in memory");
        root = pattern;
    }
    ~MemoryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return root / relative; }

private:
    std::filesystem::path root;
};

} // namespace wrn::test
