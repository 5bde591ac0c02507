#include "seed_sink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A text and a script, each behind its 16-bit length.
std::vector<std::uint8_t> input(const std::string& text, const std::vector<std::uint8_t>& script) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(text.size()),
                                    static_cast<std::uint8_t>(text.size() >> 8)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(static_cast<std::uint8_t>(script.size()));
    bytes.push_back(static_cast<std::uint8_t>(script.size() >> 8));
    bytes.insert(bytes.end(), script.begin(), script.end());
    return bytes;
}

} // namespace

// Plain, accented and broken texts, each under keys (Left, Right, word steps, Backspace), typing and caret moves.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const std::vector<std::uint8_t> walk{0, 0, 0x80, 5, 0x85, 20, 1, 2, 0xC3, 0xA9, 2, 128, 3, 4, 25, 2, 0, 30};
    seeds.add("words", input("two words\nand a line", walk));
    seeds.add("accents", input("caf\xC3\xA9 \xE2\x82\xAC na\xC3\xAFve", walk));
    seeds.add("leading_continuation", input("\x80\x80"
                                            "a b",
                                            walk));
    seeds.add("stray_bytes", input("a\xC3 \xA9\xFF\x80z", {1, 1, 0x80, 0, 0x40, 2, 0, 20, 25, 1, 3, 0xE2, 0x82, 0xAC}));
}
