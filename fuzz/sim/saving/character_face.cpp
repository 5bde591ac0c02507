#include "formats/scenegraph/rcol.h"
#include "sim/saving/face_resources.h"

#include "fuzz_target.h"

#include <stdexcept>
#include <variant>
#include <vector>

namespace {

// A built node reads back whole, writes back as the same bytes, and is named and linked into the Zora's group.
void checkNode(const std::vector<std::uint8_t>& built, const std::string& name) {
    wrn::rcol::Resource node;
    try {
        node = wrn::rcol::read(built);
    } catch (const std::runtime_error&) {
        wrn::fuzz::require(false, "a built face node that doesn't read back");
    }
    wrn::fuzz::require(wrn::rcol::write(node) == built, "a built face node that writes back otherwise");
    wrn::fuzz::require(node.links.size() == 1 && node.links[0].group == 0xFFFFFFFF, "a face node's link elsewhere");
    const auto* geometry = std::get_if<wrn::rcol::GeometryNode>(&node.blocks.at(0));
    wrn::fuzz::require(geometry && geometry->resource.name == name, "a face node under another name");
}

} // namespace

// The first byte picks the age, detail or overlay; the rest is the catalog node.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int age = data[0] & 7;
    const bool overlay = (data[0] & 8) != 0;
    const bool lowDetail = (data[0] & 16) != 0;
    const auto node = wrn::fuzz::bytesOf(data + 1, size - 1);
    constexpr std::uint32_t kGroup = 0x6F000001;
    try {
        if (overlay) {
            const std::vector<std::uint8_t> built = wrn::sim::newOverlayNode(node, age, 2, kGroup);
            checkNode(built, wrn::sim::ownGroupName(kGroup, "age" + std::to_string(age) + "_2_gmnd"));
        } else {
            const std::vector<std::uint8_t> built = wrn::sim::newFaceNode(node, age, lowDetail, kGroup);
            checkNode(built, wrn::sim::ownGroupName(kGroup, wrn::sim::ageName(age, lowDetail, "_gmnd")));
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
