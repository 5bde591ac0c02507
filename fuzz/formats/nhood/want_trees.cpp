/*
 * Parses arbitrary text into a flat list of nodes linked by index, then walks the list once to
 * check the links from both sides. Nothing is caught, so malformed text must still give a tree,
 * possibly an empty one.
 */
#include "formats/nhood/want_trees.h"

#include "fuzz_target.h"

#include <string_view>

// Any text reads within the caps, into nodes whose parent and child links agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    wrn::want_trees::Tree tree = wrn::want_trees::parse(text);
    wrn::fuzz::require(tree.nodes.size() <= wrn::want_trees::kMaxNodes, "more nodes than the cap");
    for (std::size_t at = 0; at < tree.nodes.size(); ++at) {
        const wrn::want_trees::Node& node = tree.nodes[at];
        // The equality works both ways: node 0 must have parent -1, and a later node must not.
        wrn::fuzz::require((at == 0) == (node.parent == -1), "only the first node may be the root");
        // As a parent's index is below its child's, following parents from any node counts down to
        // node 0 and cannot loop.
        if (at > 0)
            wrn::fuzz::require(node.parent >= 0 && static_cast<std::size_t>(node.parent) < at,
                               "a parent comes after its child");
        // The bounds are tested before the child is used as an index. Child 0 is refused because
        // the root has no parent.
        for (std::int32_t child : node.children)
            wrn::fuzz::require(child > 0 && static_cast<std::size_t>(child) < tree.nodes.size() &&
                                   tree.nodes[static_cast<std::size_t>(child)].parent == static_cast<std::int32_t>(at),
                               "a child does not name its parent");
        for (const wrn::want_trees::Ads* ads : {&node.age, &node.aspiration, &node.mood, &node.personality,
                                                &node.relationship, &node.aspirationScore, &node.personData})
            wrn::fuzz::require(ads->keys.size() <= wrn::want_trees::kMaxKeys, "more keys than the cap");
    }
    return 0;
}
