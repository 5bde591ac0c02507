#include "seed_sink.h"

#include <cstddef>
#include <string>

namespace {

// The status byte (0 exited, 1 cancelled, 2 killed) and what zenity printed.
template <std::size_t N> std::string answer(char status, const char (&printed)[N]) {
    return std::string(1, status) + std::string(printed, N - 1);
}

} // namespace

// A chosen folder with and without its line end, with accents; a cancel; a killed dialog; two lines.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("chosen.txt", answer(0, "/home/p/The Zora 2\n"));
    seeds.add("chosen-accents.txt", answer(0, "/home/p/\xC3\x89t\xC3\xA9"));
    seeds.add("cancelled.txt", answer(1, ""));
    seeds.add("killed.txt", answer(2, "/partial"));
    seeds.add("two-lines.txt", answer(0, "/a\n/b\n"));
}
