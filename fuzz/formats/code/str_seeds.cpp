/*
 * Makes two tables with the library's writer and four with a local helper that takes any format
 * word and body.
 */
#include "formats/code/str.h"
#include "seed_sink.h"

#include <string>
#include <vector>

namespace {

// Lays out a 64-byte block that starts with 'T', the format low byte first, then the body; 0x0200
// is stored as 00 02.
std::vector<std::uint8_t> table(std::uint16_t format, std::vector<std::uint8_t> body) {
    std::vector<std::uint8_t> bytes(64, 0);
    bytes[0] = 'T';
    bytes.push_back(static_cast<std::uint8_t>(format));
    bytes.push_back(static_cast<std::uint8_t>(format >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace

// The lossless form from the writer, and one table of each other form.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("languages.str",
              str::writeRecord({"Texts", {{1, "Hello", "greeting"}, {1, "", ""}, {2, "Bonjour", ""}}}));
    seeds.add("empty.str", str::writeRecord({"", {}}));
    // The body is a 16-bit count of 2, then "a" and "bc", each ended by a zero.
    seeds.add("texts.str", table(0xFFFF, {2, 0, 'a', 0, 'b', 'c', 0}));
    seeds.add("descriptions.str", table(0xFFFE, {1, 0, 'a', 0, 'd', 0}));
    seeds.add("pascal.str", table(0x0200, {1, 'a', 2, 'b', 'c'}));
    seeds.add("unknown.str", table(0x0001, {}));
}
