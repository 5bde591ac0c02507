/*
 * Gathers the bytes a mesh overlay is made of by following links from its property set. Indices in
 * the set point into a reference list, which leads to a shape, then to a geometry node and on to
 * geometry data; a second index may lead the same way to a mask. Materials come from the set's
 * overrides first and then from the shape's parts. A required piece that can't be found ends the
 * work with a problem text, while a mask may be absent.
 */
#include "scene/zora/mesh_overlay_catalog.h"

#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/scenegraph/scenegraph_shape.h"

#include <algorithm>
#include <cstdlib>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kReferenceList = 0xAC506764;
constexpr std::uint32_t kGeometryNode = 0x7BA3838C;
constexpr std::uint32_t kGeometryData = 0xAC4F8687;
constexpr std::uint32_t kMaterial = 0x49596978;
// Limits both the number of overrides read and the subsets in total.
constexpr std::size_t kMostSubsets = 16;

using Bytes = Assets::Bytes;

// Sets the text and gives the empty result, so callers can return it in one step.
std::optional<MeshOverlayCatalog> missing(std::string& problem, const std::string& word) {
    problem = "a mesh overlay's " + word + " isn't in the catalog";
    return std::nullopt;
}

const std::string* textOf(const propset::Map& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : &found->second;
}

// Automatic base, at least one character taken.
std::optional<unsigned long> number(const std::string& text) {
    // Base 0 reads "0x1F" as 31 and "010" as 8. Text after the digits is ignored, so "12abc" gives
    // 12, while "abc" leaves end at the start and gives none.
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (end == text.c_str()) return std::nullopt;
    return value;
}

// Null stands for a missing name, a text without a number and an index past the last link alike.
// The pointer leads into links, which has to outlive it.
const scenegraph::Link* linkAt(const propset::Map& values, const std::string& name,
                               const std::vector<scenegraph::Link>& links) {
    const std::string* text = textOf(values, name);
    if (!text) return nullptr;
    const std::optional<unsigned long> index = number(*text);
    return index && *index < links.size() ? &links[*index] : nullptr;
}

struct Followed {
    Bytes shape, node, mesh;
    scenegraph::Shape parsed;
};

// The shape, its geometry node and the node's first readable geometry data.
std::optional<Followed> follow(Assets& assets, const scenegraph::Link* link) {
    // Null is accepted so that the result of linkAt can be passed straight in.
    if (!link) return std::nullopt;
    std::optional<Bytes> shape = assets.byKey(*link);
    if (!shape) return std::nullopt;
    Followed out;
    out.parsed = scenegraph::parseShape(*shape);
    std::optional<Bytes> node;
    const scenegraph::Shape& s = out.parsed;
    // A model name takes precedence, and the reference, an index into the shape's own links, is
    // tried only without one. A name that isn't found doesn't fall back to the reference.
    if (!s.modelNames.empty() && !s.modelNames.front().empty()) {
        node = assets.byName(kGeometryNode, s.modelNames.front());
    } else if (!s.modelRefs.empty() && s.modelRefs.front() && *s.modelRefs.front() < s.links.size()) {
        node = assets.byKey(s.links[*s.modelRefs.front()]);
    }
    if (!node) return std::nullopt;
    for (const scenegraph::Link& each : scenegraph::parseContainer(*node).links) {
        if (each.type != kGeometryData) continue;
        // Geometry data that can't be read is passed over for the next link; the shape and node
        // are moved out only once some is found.
        if (std::optional<Bytes> mesh = assets.byKey(each)) {
            out.mesh = std::move(*mesh);
            out.shape = std::move(*shape);
            out.node = std::move(*node);
            return out;
        }
    }
    return std::nullopt;
}

bool addOverrides(Assets& assets, const propset::Map& values, const std::vector<scenegraph::Link>& links,
                  std::vector<MeshOverlayCatalog::Subset>& subsets) {
    const std::string* countText = textOf(values, "numoverrides");
    // A set without a count simply has no overrides, which is no failure.
    if (!countText) return true;
    // A count that can't be read becomes 0, and a larger one is cut: 40 gives 16.
    const std::size_t count = std::min<unsigned long>(number(*countText).value_or(0), kMostSubsets);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string prefix = "override" + std::to_string(i);
        const std::string* subset = textOf(values, prefix + "subset");
        const scenegraph::Link* link = linkAt(values, prefix + "resourcekeyidx", links);
        std::optional<Bytes> material = link ? assets.byKey(*link) : std::nullopt;
        // One incomplete override fails the whole overlay. Subsets added before it stay in the
        // list, which the caller then discards.
        if (!subset || !material) return false;
        subsets.push_back({*subset, std::move(*material)});
    }
    return true;
}

bool addShapeParts(Assets& assets, const scenegraph::Shape& shape, std::vector<MeshOverlayCatalog::Subset>& subsets) {
    for (const scenegraph::ShapePart& part : shape.parts) {
        if (subsets.size() >= kMostSubsets) break;
        // A subset that already has a material keeps it. This is how overrides replace the shape's
        // own materials, and why addOverrides has to run first.
        const bool listed = std::any_of(subsets.begin(), subsets.end(),
                                        [&](const MeshOverlayCatalog::Subset& s) { return s.name == part.subset; });
        if (listed) continue;
        std::optional<Bytes> material = assets.byName(kMaterial, part.material + "_txmt");
        if (!material) return false;
        subsets.push_back({part.subset, std::move(*material)});
    }
    return true;
}

} // namespace

std::optional<MeshOverlayCatalog> meshOverlayCatalog(Assets& assets, const scenegraph::Link& overlay,
                                                     std::string& problem) {
    const std::optional<Bytes> set = assets.skinResource(overlay);
    if (!set) return missing(problem, "part");
    const propset::Map values = propset::parse(*set);
    const scenegraph::Link listLink{kReferenceList, overlay.group, overlay.instance, overlay.instanceHigh};
    // byKey is the second try, for a list that isn't among the skin resources.
    std::optional<Bytes> list = assets.skinResource(listLink);
    if (!list) list = assets.byKey(listLink);
    if (!list) return missing(problem, "reference list");
    const std::vector<scenegraph::Link> links = reflist::parse(*list);

    std::optional<Followed> shape = follow(assets, linkAt(values, "shapekeyidx", links));
    if (!shape) return missing(problem, "shape");
    MeshOverlayCatalog out;
    out.shape = std::move(shape->shape);
    out.node = std::move(shape->node);
    out.mesh = std::move(shape->mesh);
    // A mask that is absent or can't be followed leaves these bytes empty and the overlay is still
    // returned; fitMeshOverlay then lets every vertex follow the face.
    if (std::optional<Followed> mask = follow(assets, linkAt(values, "maskshapekeyidx", links)))
        out.mask = std::move(mask->mesh);
    if (!addOverrides(assets, values, links, out.subsets)) return missing(problem, "material");
    if (!addShapeParts(assets, shape->parsed, out.subsets)) return missing(problem, "material");
    return out;
}

} // namespace wrn::scene
