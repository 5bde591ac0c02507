#include "formats/code/objd.h"

#include "fuzz_target.h"

#include <stdexcept>

// Every index of the word view answers without reading past the words kept.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::objd::ObjectDefinition definition = wrn::objd::parse(wrn::fuzz::bytesOf(data, size));
        wrn::fuzz::require(definition.words.size() <= wrn::objd::kMaxWords, "more words kept than the limit");
        for (std::size_t index = 0; index <= 212; ++index)
            definition.scriptField(index);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
