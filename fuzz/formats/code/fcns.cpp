#include "formats/code/fcns.h"

#include "fuzz_target.h"

#include <stdexcept>

// Looking up each value's own name finds a value of that name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::fcns::Tunings tunings = wrn::fcns::parse(wrn::fuzz::bytesOf(data, size));
        for (const wrn::fcns::Tunings::Value& value : tunings.values)
            wrn::fuzz::require(tunings.find(value.name).has_value(), "a stored name is not found");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
