/*
 * Feeds the input to the parser and, separately, to the chunk converter, whose output must meet a
 * size rule and survive a second conversion unchanged.
 */
#include "formats/code/luascript.h"

#include "fuzz_target.h"

#include <stdexcept>

// A converted chunk is already in the runtime's layout, so converting it again changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        wrn::luascript::parse(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        std::vector<std::uint8_t> native = wrn::luascript::nativeChunk(bytes);
        // The >= test comes first so that the unsigned subtraction cannot wrap; growth by 12 bytes
        // passes, growth by 6 does not.
        wrn::fuzz::require(native.size() >= size && (native.size() - size) % 4 == 0,
                           "a conversion grew the chunk by other than whole string lengths");
        wrn::fuzz::require(wrn::luascript::nativeChunk(native) == native, "a converted chunk converts again");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
