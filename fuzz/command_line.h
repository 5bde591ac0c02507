#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Command lines as fuzz inputs: one argument per zero-separated piece.
namespace wrn::fuzz {

class CommandLine {
public:
    CommandLine(const std::uint8_t* data, std::size_t size) : pieces(1) {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0) {
                pieces.emplace_back();
            } else {
                pieces.back().push_back(static_cast<char>(data[i]));
            }
        }
        for (const std::string& piece : pieces)
            pointers.push_back(piece.c_str());
    }
    // The pointers lead into the pieces, so the value stays where it was made.
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    const std::vector<const char*>& arguments() const { return pointers; }

private:
    std::vector<std::string> pieces;
    std::vector<const char*> pointers;
};

// The arguments as one input, for the seeds.
inline std::string joinedCommandLine(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined.push_back('\0');
        joined += arguments[i];
    }
    return joined;
}

} // namespace wrn::fuzz
