#include "scene/imposter/imposter_pages.h"
#include "scene/imposter/imposter_reading.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

// Any bytes as a lot package give an imposter whose parts index only their own vertices, and at most 4096 objects;
// only a package that can't be opened throws. A rebake planned from the imposter has finite, ascending slice heights
// and shots whose texels lie on their page.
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
            const std::vector<float> heights = wrn::scene::imposterSliceHeights(*imposter);
            wrn::fuzz::require(
                std::is_sorted(heights.begin(), heights.end()) &&
                    std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); }),
                "slice heights out of order or not finite");
            for (const wrn::scene::ImposterShot& shot : wrn::scene::imposterShots(*imposter, heights)) {
                const wrn::scene::TexelRect r = wrn::scene::texelRect(shot, wrn::scene::kImposterPageSize);
                for (const std::int32_t side : {r.x0, r.y0, r.x1, r.y1})
                    wrn::fuzz::require(side >= 0 && side <= 512, "a shot's texels lie off its page");
            }
        }
        const auto objects = wrn::scene::readImposterObjects(package, warnings);
        wrn::fuzz::require(objects.size() <= wrn::scene::kMaxImposterObjects, "more than 4096 imposter objects");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
