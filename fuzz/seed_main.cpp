/*
 * Empties a seed folder, has a generator fill it and turns the outcome into an exit status.
 * writeSeedsInto owns the SeedSink for the run, and a generator reports failure by throwing a
 * std::exception.
 */
#include "program.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::fuzz {

SeedSink::SeedSink(std::filesystem::path folderPath) : folder(std::move(folderPath)) {
    // Deletes the folder with everything in it, so it must hold nothing but seeds. A folder that
    // doesn't exist yet is no error.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

void SeedSink::add(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::filesystem::path file = folder / std::string(name);
    // Opening the file again would silently replace the earlier seed.
    if (std::filesystem::exists(file)) throw std::runtime_error("two seeds are named " + std::string(name));
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flush brings out failures of the open and of buffered writes, which the stream's
    // destructor would swallow.
    if (!out.flush()) throw std::runtime_error("can't write the seed " + file.string());
    ++written;
}

void SeedSink::add(std::string_view name, std::string_view text) {
    add(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string instructionRun(std::vector<std::vector<std::uint8_t>> instructions) {
    std::string bytes;
    for (std::vector<std::uint8_t>& instruction : instructions) {
        // Pads a 3-byte instruction with 14 zeros, and also cuts one longer than 17 bytes.
        instruction.resize(17, 0);
        bytes.append(instruction.begin(), instruction.end());
    }
    return bytes;
}

} // namespace wrn::fuzz

int wrn::fuzz::writeSeedsInto(const char* program, const char* folder, SeedWriter write) {
    try {
        SeedSink seeds(folder);
        write(seeds);
        if (seeds.count() == 0) {
            std::fprintf(stderr, "%s: the generator made no seeds\n", program);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 1;
    }
    return 0;
}
