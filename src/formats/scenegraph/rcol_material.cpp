#include "formats/scenegraph/rcol_io.h"

namespace wrn::rcol::detail {
namespace {

constexpr ClassRule kMaterialDefinition{"cMaterialDefinition", 11};
constexpr std::size_t kMinimumPropertyBytes = 2; // two empty texts

// Properties keep their stored order and any repeated names, so they write back unchanged.
template <class S, Is<Material> T> void io(S& s, T& material) {
    s.header(material.header, kMaterialDefinition);
    io(s, material.resource);
    s.str(material.description);
    s.str(material.type);
    s.list(material.properties, kMinimumPropertyBytes, [&](auto& property) {
        s.str(property.name);
        s.str(property.value);
    });
    strings(s, material.textures);
}

} // namespace

void ioBlock(In& in, Material& block) { io(in, block); }
void ioBlock(Out& out, const Material& block) { io(out, block); }

} // namespace wrn::rcol::detail
