#include "formats/code/ttab.h"

#include "fuzz_target.h"

#include <stdexcept>

// `find` must give back an interaction of the number asked for, and the first one that has it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::ttab::InteractionTable table = wrn::ttab::parse(wrn::fuzz::bytesOf(data, size));
        wrn::fuzz::require(table.trailingBytes <= size, "more bytes left over than were given");
        for (const wrn::ttab::Interaction& interaction : table.interactions) {
            const wrn::ttab::Interaction* found = wrn::ttab::find(table, interaction.number);
            wrn::fuzz::require(found != nullptr && found <= &interaction, "find missed an earlier interaction");
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
