#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The seed corpus of one target, written by that target's generator from the project's own writers.
namespace wrn::fuzz {

class SeedSink {
public:
    // Empties `folder` first, so a seed the generator no longer makes does not linger.
    explicit SeedSink(std::filesystem::path folder);

    void add(std::string_view name, std::span<const std::uint8_t> bytes);
    void add(std::string_view name, std::string_view text);
    std::size_t count() const { return written; }

private:
    std::filesystem::path folder;
    std::size_t written = 0;
};

// A run of primitive instructions as the interpreter fuzz targets read them: each a picking byte and its operand
// bytes, padded with zeros to 17 bytes.
std::string instructionRun(std::vector<std::vector<std::uint8_t>> instructions);

// Each target's seed file defines this.
void writeSeeds(SeedSink& seeds);

} // namespace wrn::fuzz
