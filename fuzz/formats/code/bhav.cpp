#include "formats/code/bhav.h"

#include "fuzz_target.h"

#include <stdexcept>

// A tree as read is already in the current layout, so upgrading any of its nodes again must change nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::bhav::Behavior tree = wrn::bhav::parse(wrn::fuzz::bytesOf(data, size));
        for (const wrn::bhav::Instruction& node : tree.instructions) {
            wrn::bhav::Instruction again = node;
            wrn::bhav::upgradeOperands(again);
            wrn::fuzz::require(again.operands == node.operands && again.nodeVersion == node.nodeVersion,
                               "an upgraded node upgrades again");
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
