/*
 * Writes two inputs for the slot bone target, each an object definition, a slot table and slot
 * names, framed by appendPiece in the order in which the target cuts them. The seeds differ only
 * in how many fields the definition has.
 */
#include "seed_sink.h"
#include "support/code_package_builder.h"

// A character file whose definition names slot table 5, with container and targeting slots on named bones.
namespace {

void appendPiece(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& piece) {
    out.push_back(static_cast<std::uint8_t>(piece.size()));
    out.push_back(static_cast<std::uint8_t>(piece.size() >> 8));
    out.insert(out.end(), piece.begin(), piece.end());
}

std::vector<std::uint8_t> slotInput(std::size_t fields) {
    using namespace wrn::test;
    SlotSpec slots;
    // Bones 1 and 0 fall within the two names written below, while 0xFFFFFFFF lies far past them.
    slots.entries = {
        {.type = 0, .targetFlags = 0x20000, .bone = 1}, {.type = 4, .bone = 0}, {.type = 0, .bone = 0xFFFFFFFF}};
    std::vector<std::uint16_t> words = definitionWords(0xC0FFEE, fields);
    // With 24 fields, word 20 names table 5; with 20 fields the last word is 19, so nothing is
    // set. The target installs the same table as 0 and 5.
    if (fields > 20) words[20] = 5;
    std::vector<std::uint8_t> out;
    appendPiece(out, objdResource("zora", words).bytes);
    appendPiece(out, slotResource(slots).bytes);
    appendPiece(out, wrn::str::writeRecord({"slots",
                                            {{.language = 1, .text = "Root", .description = {}},
                                             {.language = 1, .text = "Hand, Tip", .description = {}}}}));
    return out;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("table-5.bin", slotInput(24));
    seeds.add("table-0.bin", slotInput(20));
}
