#include "scene/imposter/imposter_reading.h"

#include "fuzz_target.h"

#include <stdexcept>
#include <string>
#include <vector>

// Any bytes as a lot package give an imposter whose parts index only their own vertices, and at most 4096 objects;
// only a package that can't be opened throws.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::dbpf::Package package(wrn::fuzz::bytesOf(data, size));
        std::vector<std::string> warnings;
        if (auto imposter = wrn::scene::readImposter(package, warnings)) {
            for (const wrn::scene::LotImposter::Part& part : imposter->parts) {
                wrn::fuzz::require(part.vertices.size() % wrn::scene::kFloatsPerImposterVertex == 0,
                                   "an imposter part holds a partial vertex");
                const std::size_t count = part.vertices.size() / wrn::scene::kFloatsPerImposterVertex;
                wrn::fuzz::require(!part.indices.empty(), "an imposter part without triangles was kept");
                for (std::uint32_t index : part.indices)
                    wrn::fuzz::require(index < count, "an imposter index points past its vertices");
            }
        }
        const auto objects = wrn::scene::readImposterObjects(package, warnings);
        wrn::fuzz::require(objects.size() <= wrn::scene::kMaxImposterObjects, "more than 4096 imposter objects");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
