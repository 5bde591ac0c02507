#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace wrn::fuzz {

// For readers that take only a file: one file of this process, rewritten with each input and removed at exit.
class InputFile {
public:
    explicit InputFile(std::string_view stem)
        : path(std::filesystem::temp_directory_path() /
               ("wrn-fuzz-" + std::string(stem) + "-" + std::to_string(getpid()) + ".package")) {}
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::filesystem::path& hold(const std::uint8_t* data, std::size_t size) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    std::filesystem::path path;
};

} // namespace wrn::fuzz
