#include "formats/effects/effects.h"

#include "fuzz_target.h"

#include <stdexcept>

// Reads an effects resource, merges it with a second reading of itself as the loader merges packs' files, and
// looks every name up at every level, which follows the merged name table's indices into the effects.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    wrn::effects::File file;
    try {
        file = wrn::effects::parse(bytes);
        wrn::effects::merge(file, wrn::effects::parse(bytes));
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& [name, indices] : file.names) {
        for (std::uint16_t level : {0, 1, 2, 3, 0xFFFF}) {
            const wrn::effects::VisualEffect* effect = file.find(name, level);
            wrn::fuzz::require(
                !effect || (effect >= file.effects.data() && effect < file.effects.data() + file.effects.size()),
                "a name finds an effect outside the file");
        }
        file.knows(name);
    }
    return 0;
}
