#include "content/lot/lot_ground.h"
#include "formats/package/dbpf_package.h"

#include "fuzz_target.h"

#include <stdexcept>

// A lot's ground: only opening the package may throw; every record the reader takes becomes a member or a
// problem. The pool corner reader alone never throws either.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::vector<wrn::content::CurvedPoolCorner> corners = wrn::content::curvedPoolCorners(bytes);
    wrn::fuzz::require(corners.size() <= wrn::content::kMaxCurvedPoolCorners, "more pool corners than the limit");
    std::optional<wrn::dbpf::Package> package;
    try {
        package.emplace(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::content::Lot lot = wrn::content::loadLotGround(*package);
    for (const wrn::content::LotProblem& problem : lot.problems)
        wrn::fuzz::require(problem.message.rfind("ground: ", 0) == 0, "a ground problem without its area");
    return 0;
}
