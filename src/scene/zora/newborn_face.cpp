/*
 * Blends a baby's face from two parents' face shapes while its mesh is being edited, and reads
 * what that needs from the skin resources and a character file. newbornFaceEdit packs its inputs
 * into one shared block, and the work waits until the returned edit runs. The run first asks
 * whether there is anything to blend, then fills the shared NewbornFaceData if it is still
 * unloaded, and last hands mesh, shapes, masks and pairs to blendBabyFace. A region mask comes
 * from a region resource by way of its reference list, the shape linked there and that shape's
 * mesh.
 */
#include "scene/zora/newborn_face.h"

#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/package/dbpf_package.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/zora/face_meshes.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kFaceShapeInstance = 1;

using Bytes = std::vector<std::uint8_t>;

// Owned through a shared_ptr by the edit's callable. `data` is never null here, because
// newbornFaceEdit puts a fresh one in place of an empty pointer, so runBlend dereferences it
// unchecked.
struct Blend {
    std::optional<faceshape::FaceShape> first{};
    std::optional<faceshape::FaceShape> second{};
    FaceChoices choices{};
    std::shared_ptr<NewbornFaceData> data{};
};

// The leading decimal digits; 0 when there are none.
std::uint32_t decimal(const std::string& text) {
    // from_chars leaves the value alone when it finds no digits or the number overflows, so the
    // starting 0 is the answer then. "32,8" gives 32, while "" and "-1" give 0.
    std::uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<scenegraph::Link> firstShapeLink(Assets& assets, const scenegraph::Link& region) {
    // The reference list lies under the region's own group and instance; only the type differs.
    const std::optional<Bytes> list =
        assets.skinResource({kReferenceListType, region.group, region.instance, region.instanceHigh});
    if (!list) return std::nullopt;
    for (const scenegraph::Link& link : reflist::parse(*list))
        if (link.type == kShapeType) return link;
    return std::nullopt;
}

void addRegion(Assets& assets, std::uint32_t ageFlags, const scenegraph::Link& key, const Bytes& bytes,
               RegionMasks& masks) {
    const propset::Map values = propset::parse(bytes);
    const auto name = values.find("name");
    const auto age = values.find("age");
    // With flags 32 an age of "40" passes (40 & 32 is 32) and "8" is dropped.
    if (name == values.end() || age == values.end() || (decimal(age->second) & ageFlags) == 0) return;
    // The name is taken only once a mesh was found, so a region without a shape or mesh leaves it
    // free for a later resource.
    if (masks.contains(name->second)) return;
    const std::optional<scenegraph::Link> shape = firstShapeLink(assets, key);
    if (!shape) return;
    const std::optional<scenegraph::Mesh> mesh = shapeMesh(assets, *shape);
    if (mesh) masks.emplace(name->second, maskPoints(*mesh));
}

// The first resource that yields pairs wins.
std::vector<FacePair> facePairs(Assets& assets) {
    std::vector<FacePair> pairs;
    assets.forEachSkinResource(kFaceInfoType, [&pairs](const Bytes& bytes) {
        // The walk isn't stopped from in here, so later resources are passed over instead.
        if (!pairs.empty()) return;
        try {
            pairs = readFacePairs(bytes);
        } catch (const std::exception& error) {
            pairs.clear();
            WRN_WARN_ONCE(std::string("newborn face: the face pairs can't be read: ") + error.what());
        }
    });
    return pairs;
}

void runBlend(Assets& assets, Blend& blend, scenegraph::Mesh& mesh) {
    // Tested before anything is loaded, so an edit with nothing to blend costs no resource reads.
    if (!blendsBabyFace(blend.first, blend.second, blend.choices)) return;
    NewbornFaceData& data = *blend.data;
    // Presence is the mark, not content: an empty set of masks still counts as loaded and isn't
    // read again.
    if (!data.regionMasks) {
        data.regionMasks = faceRegionMasks(assets, kBabyAgeFlags);
        data.pairs = facePairs(assets);
    }
    blendBabyFace(mesh, blend.first, blend.second, blend.choices, *data.regionMasks, data.pairs);
}

} // namespace

MeshEdit newbornFaceEdit(Assets& assets, std::shared_ptr<NewbornFaceData> data, std::string key,
                         std::optional<faceshape::FaceShape> first, std::optional<faceshape::FaceShape> second,
                         FaceChoices choices) {
    auto blend = std::make_shared<Blend>(Blend{std::move(first), std::move(second), std::move(choices),
                                               data ? std::move(data) : std::make_shared<NewbornFaceData>()});
    // Copies of the callable share one Blend and so one set of loaded data. The assets are held by
    // reference.
    return {std::move(key), [&assets, blend](scenegraph::Mesh& mesh) { runBlend(assets, *blend, mesh); }};
}

RegionMasks faceRegionMasks(Assets& assets, std::uint32_t ageFlags) {
    RegionMasks masks;
    assets.forEachSkinResource(kFaceRegionType, [&](const scenegraph::Link& key, const Bytes& bytes) {
        // Caught per resource, so one bad region doesn't end the walk over the others.
        try {
            addRegion(assets, ageFlags, key, bytes, masks);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("face: a face region that can't be read is left out: ") + error.what());
        }
    });
    return masks;
}

std::optional<scenegraph::Mesh> shapeMesh(Assets& assets, const scenegraph::Link& shape) {
    const std::optional<Bytes> bytes = assets.byKey(shape);
    if (!bytes) return std::nullopt;
    const scenegraph::Shape parsed = scenegraph::parseShape(*bytes);
    // Either list may be the longer: 2 references and 3 names give 3 items to try.
    const std::size_t items = std::max(parsed.modelRefs.size(), parsed.modelNames.size());
    for (std::size_t item = 0; item < items; ++item) {
        const std::optional<Bytes> node = shapeItemNode(assets, parsed, item);
        if (!node) continue;
        if (std::optional<scenegraph::Mesh> mesh = meshOfNode(assets, node)) return mesh;
    }
    return std::nullopt;
}

std::optional<faceshape::FaceShape> faceShapeOf(const std::filesystem::path& characterFile) {
    try {
        dbpf::Package package(characterFile);
        // The first matching entry is parsed and returned; opening, reading and parsing all sit
        // inside the try.
        for (const dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type == faceshape::kResourceType && entry.key.instance == kFaceShapeInstance)
                return faceshape::parse(package.read(entry));
        return std::nullopt;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("newborn face: a parent's face shape can't be read: ") + error.what());
        return std::nullopt;
    }
}

} // namespace wrn::scene
