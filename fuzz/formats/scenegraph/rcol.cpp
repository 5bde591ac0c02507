#include "formats/scenegraph/rcol.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>

// A scene-graph resource is held whole, so whatever reads must write back to the very same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    wrn::rcol::Resource resource;
    try {
        resource = wrn::rcol::read(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::vector<std::uint8_t> written = wrn::rcol::write(resource);
    wrn::fuzz::require(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()),
                       "a scene-graph resource does not write back byte for byte");
    return 0;
}
