/*
 * Parses the input and takes std::runtime_error as an ordinary refusal; other exceptions escape.
 */
#include "formats/code/objf.h"

#include "fuzz_target.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::objf::parse(wrn::fuzz::bytesOf(data, size));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
