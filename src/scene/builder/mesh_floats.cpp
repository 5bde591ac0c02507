#include "scene/builder/mesh_floats.h"

namespace wrn::scene {
namespace {

constexpr std::uint32_t kLastFloatFormat = 2; // formats 0 to 2 hold one to three floats an entry

// The n-th element of the kind in the link's order, as the mesh reader picks it.
const scenegraph::Element* nthElement(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link,
                                      std::uint32_t kind, std::size_t n) {
    for (std::uint16_t number : link.elements) {
        if (number >= mesh.elements.size() || mesh.elements[number].kind != kind) continue;
        if (n-- == 0) return &mesh.elements[number];
    }
    return nullptr;
}

} // namespace

std::vector<float> vertexFloatsOrNone(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link,
                                      std::uint32_t kind, std::size_t n) {
    const scenegraph::Element* element = nthElement(mesh, link, kind, n);
    if (!element || element->format > kLastFloatFormat) return {};
    return scenegraph::vertexFloats(mesh, link, kind, n);
}

} // namespace wrn::scene
