/*
 * Builds byte buffers of an exact length from a seed, in four kinds that range from repetitive to
 * random. makePayload seeds one generator, hands it to the filler for the kind, which appends
 * until the size is reached, and then cuts off the excess. Equal arguments repeat the same bytes
 * within one standard library, but the distributions may draw differently in another.
 */
#include "support/payloads.h"

#include <algorithm>
#include <array>
#include <random>

namespace wrn::test {

namespace {

// Words of a small vocabulary with spaces and line ends, roughly like the game's text resources.
void fillTextLike(std::vector<std::uint8_t>& bytes, std::size_t size, std::mt19937& random) {
    static constexpr std::array<std::string_view, 16> kWords = {
        "the",    "zora", "object", "lot",  "neighborhood", "wall",   "floor", "texture",
        "Shape=", "0x7F", "group",  "cRes", "interaction",  "motive", "<",     "/>\n",
    };
    std::uniform_int_distribution<std::size_t> word(0, kWords.size() - 1);
    // Whole words go in, so the buffer can overshoot: for size 5, "the " and "zora " make 9 bytes,
    // later cut to "the z".
    while (bytes.size() < size) {
        for (char c : kWords[word(random)])
            bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(' ');
    }
}

// Appends runs of 1 to 2000 equal bytes. Neighbouring runs may draw the same value and merge into
// a longer one.
void fillRunHeavy(std::vector<std::uint8_t>& bytes, std::size_t size, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> run(1, 2000);
    while (bytes.size() < size) {
        std::size_t length = run(random);
        bytes.insert(bytes.end(), length, static_cast<std::uint8_t>(byte(random)));
    }
}

} // namespace

std::vector<std::uint8_t> makePayload(Payload kind, std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes;
    switch (kind) {
    case Payload::TextLike:
        fillTextLike(bytes, size, random);
        break;
    case Payload::RunHeavy:
        fillRunHeavy(bytes, size, random);
        break;
    case Payload::Random:
    case Payload::TwoSymbol: {
        std::uniform_int_distribution<int> byte(0, 255);
        while (bytes.size() < size) {
            // Both kinds draw a full byte; TwoSymbol keeps just its low bit, so 7 gives 'a' and 12
            // gives 'b'.
            int value = byte(random);
            bytes.push_back(static_cast<std::uint8_t>(kind == Payload::Random ? value : (value & 1 ? 'a' : 'b')));
        }
        break;
    }
    }
    // The generators stop after a word or run that may pass the size.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())), bytes.end());
    return bytes;
}

std::string_view payloadName(Payload kind) {
    switch (kind) {
    case Payload::TextLike:
        return "TextLike";
    case Payload::Random:
        return "Random";
    case Payload::TwoSymbol:
        return "TwoSymbol";
    case Payload::RunHeavy:
        return "RunHeavy";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

} // namespace wrn::test
