#include "formats/scenegraph/scenegraph_container.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "formats/scenegraph/scenegraph_shape.h"

#include "fuzz_target.h"

#include <stdexcept>

// Every lean scene-graph parser on the same input: each looks for its own block kind, so one corpus serves all.
namespace {

using namespace wrn::scenegraph;

template <class Parse> void attempt(Parse&& parse) {
    try {
        parse();
    } catch (const std::runtime_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    attempt([&] { parseContainer(bytes); });
    attempt([&] { parseResourceNode(bytes); });
    attempt([&] { parseDataLists(bytes); });
    attempt([&] {
        // Qualified: a batch may also hold a target that uses the scene layer, which has a Mesh of its own.
        wrn::scenegraph::Mesh mesh = parseMesh(bytes);
        // The drawing code reads each link's vertex floats; those lookups index into the parsed elements.
        for (const ElementLink& link : mesh.elementLinks)
            for (std::uint32_t kind : {kElementPositions, kElementNormals, kElementTextureCoordinates})
                vertexFloats(mesh, link, kind, 0);
        for (const Element& element : mesh.elements)
            attempt([&] { floats(element); });
    });
    attempt([&] { parseShape(bytes); });
    attempt([&] { parseMaterial(bytes); });
    attempt([&] { parseLight(bytes); });
    attempt([&] { parseSceneObject(bytes); });
    return 0;
}
