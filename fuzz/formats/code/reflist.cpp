#include "formats/code/reflist.h"

#include "fuzz_target.h"

#include <stdexcept>

// A list never holds more references than its bytes could.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        std::vector<wrn::scenegraph::Link> links = wrn::reflist::parse(wrn::fuzz::bytesOf(data, size));
        wrn::fuzz::require(12 + links.size() * 12 <= size, "more references than the bytes hold");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
