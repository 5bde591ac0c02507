#include "scene/zora/newborn_face_shape.h"

#include "diag/log.h"
#include "scene/assets/assets.h"
#include "scene/zora/face_meshes.h"

#include <array>
#include <exception>
#include <map>
#include <set>

namespace wrn::scene {

namespace {

constexpr std::array<std::uint8_t, 6> kAgeOrder{5, 0, 1, 2, 3, 4};
constexpr std::array<std::uint8_t, 2> kLevels{0, 15};
constexpr float kLeastBlendWeight = 0.001f;
constexpr float kLeastMoveWeight = 0.0001f;
constexpr float kDepthWeight = 0.9f;
constexpr float kNoBound = 9999.0f;
constexpr const char* kHairNeck = "hairneck";

using Floats = std::vector<float>;
using Key = std::array<std::uint8_t, 3>;

// Each level's corner masks for one age, read before its entries.
std::array<RegionMasks, 2> levelMasks(Assets& assets, std::uint8_t age) {
    return {cornerMasks(assets, 1u << age, false), cornerMasks(assets, 1u << age, true)};
}

bool chosenFirst(const FaceChoices& choices, const std::string& region) {
    for (const auto& [name, first] : choices)
        if (name == region) return first;
    return true;
}

// Weights per region name, worked out once per blend; null for a region the masks don't hold.
class RegionWeights {
public:
    RegionWeights(const FaceMesh& face, const RegionMasks& masks) : face(face), masks(masks) {}

    const Floats* of(const std::string& region) {
        if (auto done = known.find(region); done != known.end()) return &done->second;
        const auto mask = masks.find(region);
        if (mask == masks.end()) return nullptr;
        return &known.emplace(region, face.weights(mask->second)).first->second;
    }

private:
    const FaceMesh& face;
    const RegionMasks& masks;
    std::map<std::string, Floats> known{};
};

// The mean blended z over the entries whose vertex is well inside the region.
float depthOf(const FaceMesh& face, const Floats& blended, const Floats& weights) {
    double sum = 0.0;
    std::size_t count = 0;
    for (const std::uint16_t vertex : face.triangles) {
        if (!(weights[vertex] >= kDepthWeight)) continue;
        sum += blended[3 * vertex + 2];
        ++count;
    }
    if (count == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(static_cast<float>(sum)) * (1.0 / static_cast<double>(count)));
}

std::pair<float, float> rangeOf(const MeshInputs& inputs, const FacePair& pair) {
    std::pair<float, float> range{-kNoBound, kNoBound};
    for (const FaceRange& r : inputs.info.ranges)
        if (r.age == inputs.key[0] && r.gender == inputs.key[1] && r.first == pair.first && r.second == pair.second)
            range = {r.low, r.high};
    return range;
}

class NewbornBlend {
public:
    NewbornBlend(const FaceMesh& face, const MeshInputs& inputs, Floats first, Floats second)
        : blended(face.positions), face(face), inputs(inputs), regions(face, inputs.masks), first(std::move(first)),
          second(std::move(second)) {}

    void blendPair(const FacePair& pair) {
        const Floats* firstWeights = regions.of(pair.first);
        const Floats* secondWeights = regions.of(pair.second);
        if (!firstWeights || !secondWeights) return;
        blendRegion(pair.first, *firstWeights);
        blendRegion(pair.second, *secondWeights);
        const float difference = depthOf(face, blended, *firstWeights) - depthOf(face, blended, *secondWeights);
        const auto [low, high] = rangeOf(inputs, pair);
        if (difference > high)
            moveDepth(pair.raised, static_cast<double>(difference) - high);
        else if (difference < low)
            moveDepth(pair.lowered, static_cast<double>(difference) - low);
    }

    void keepHairNeck() {
        const Floats* hairNeck = regions.of(kHairNeck);
        if (!hairNeck) return;
        for (std::size_t i = 0; i < hairNeck->size(); ++i)
            if ((*hairNeck)[i] > 0.0f)
                for (std::size_t axis = 0; axis < 3; ++axis)
                    blended[3 * i + axis] = face.positions[3 * i + axis];
    }

    Floats blended;

private:
    void blendRegion(const std::string& region, const Floats& weights) {
        if (!done.insert(region).second) return;
        const Floats& parent = chosenFirst(inputs.choices, region) ? first : second;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const double w = weights[i];
            if (!(weights[i] >= kLeastBlendWeight)) continue;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                float& value = blended[3 * i + axis];
                value = static_cast<float>((1.0 - w) * value + w * parent[3 * i + axis]);
            }
        }
    }

    void moveDepth(const std::string& region, double by) {
        if (region.empty()) return;
        const Floats* weights = regions.of(region);
        if (!weights) return;
        for (std::size_t i = 0; i < weights->size(); ++i)
            if ((*weights)[i] >= kLeastMoveWeight)
                blended[3 * i + 2] = static_cast<float>(blended[3 * i + 2] + by * (*weights)[i]);
    }

    const FaceMesh& face;
    const MeshInputs& inputs;
    RegionWeights regions;
    Floats first;
    Floats second;
    std::set<std::string> done{};
};

const faceshape::FaceShape::Mesh* entryOf(const std::optional<faceshape::FaceShape>& shape, const Key& key) {
    return shape ? shape->find(key[0], key[1], key[2]) : nullptr;
}

// Makes each entry's points in the shape's order from its key, its level's corner masks and its base face; each
// age's masks are read before its entries. A maker that gives none stops the shape.
using Points = std::optional<std::vector<faceshape::Point>>;

template <typename Maker>
std::optional<faceshape::FaceShape> eachEntry(Assets& assets, const std::string& skinTone, const Maker& make) {
    const std::vector<FacePart> parts = faceParts(assets);
    faceshape::FaceShape shape;
    for (const std::uint8_t age : kAgeOrder) {
        const std::array<RegionMasks, 2> masks = levelMasks(assets, age);
        for (const std::uint8_t gender : {0, 1})
            for (std::size_t level = 0; level < kLevels.size(); ++level) {
                const Key key{age, gender, kLevels[level]};
                Points points = make(key, masks[level], baseFaceMesh(assets, parts, key, skinTone));
                if (!points) return std::nullopt;
                shape.meshes.push_back({key, std::move(*points)});
            }
    }
    return shape;
}

std::optional<faceshape::FaceShape> madeShape(Assets& assets, const std::vector<CatalogPart>& catalogParts,
                                              const std::string& family, const std::string& skinTone) {
    const auto made = [&](const Key& key, const RegionMasks& masks, const std::optional<FaceMesh>& face) -> Points {
        if (!face) {
            WRN_WARN_ONCE("made face shape: a base face is missing, so no face shape is made");
            return std::nullopt;
        }
        std::optional<scenegraph::Mesh> faceTemplate;
        if (!family.empty())
            faceTemplate = templateMesh(assets, catalogParts, family, 1u << key[0], genderBitsOf(key[1]), key[2] == 15);
        return face->pointsOf(faceTemplate ? templateFace(*face, *faceTemplate, masks) : face->positions);
    };
    return eachEntry(assets, skinTone, made);
}

} // namespace

std::uint32_t genderBitsOf(std::uint8_t genderIndex) { return genderIndex == 0 ? 2 : 1; }

std::optional<FaceInfo> faceInfoOf(Assets& assets) {
    std::optional<FaceInfo> info;
    assets.forEachSkinResource(kFaceInfoType, [&info](const std::vector<std::uint8_t>& bytes) {
        if (info) return;
        try {
            info = readFaceInfo(bytes);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("newborn face shape: FaceInfo can't be read: ") + error.what());
        }
    });
    return info;
}

std::optional<FaceMesh> baseFaceMesh(Assets& assets, const std::vector<FacePart>& parts,
                                     const std::array<std::uint8_t, 3>& key, const std::string& skinTone) {
    const std::optional<scenegraph::Mesh> mesh =
        meshOfNode(assets, baseNode(assets, parts, 1u << key[0], genderBitsOf(key[1]), key[2] == 15, skinTone));
    return mesh ? faceMesh(*mesh) : std::nullopt;
}

bool facesFit(const FaceMesh& face, const faceshape::FaceShape::Mesh* first, const faceshape::FaceShape::Mesh* second) {
    return first && second && first->points.size() == face.triangles.size() &&
           second->points.size() == first->points.size();
}

Floats blendFace(const FaceMesh& face, const faceshape::FaceShape::Mesh& first,
                 const faceshape::FaceShape::Mesh& second, const MeshInputs& inputs) {
    NewbornBlend blend(face, inputs, face.parentFace(first.points), face.parentFace(second.points));
    for (const FacePair& pair : inputs.info.pairs)
        blend.blendPair(pair);
    blend.keepHairNeck();
    return blend.blended;
}

std::optional<std::vector<std::uint8_t>> baseFaceNode(Assets& assets, std::uint32_t ageFlag, std::uint32_t genderBits,
                                                      bool level15, const std::string& skinTone) {
    return baseNode(assets, faceParts(assets), ageFlag, genderBits, level15, skinTone);
}

std::optional<faceshape::FaceShape> madeFaceShape(Assets& assets, const std::vector<CatalogPart>& parts,
                                                  const std::string& family, const std::string& skinTone) {
    try {
        return madeShape(assets, parts, family, skinTone);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("made face shape: a face template can't be read, so no face shape is made: ") +
                      error.what());
        return std::nullopt;
    }
}

std::optional<faceshape::FaceShape> newbornFaceShape(Assets& assets, const std::optional<faceshape::FaceShape>& first,
                                                     const std::optional<faceshape::FaceShape>& second,
                                                     const FaceChoices& choices, const std::string& skinTone) {
    const std::optional<FaceInfo> info = faceInfoOf(assets);
    if (!info) {
        WRN_WARN_ONCE("newborn face shape: no FaceInfo, so no face shape is made");
        return std::nullopt;
    }
    const auto blended = [&](const Key& key, const RegionMasks& masks, const std::optional<FaceMesh>& face) -> Points {
        const faceshape::FaceShape::Mesh* a = entryOf(first, key);
        const faceshape::FaceShape::Mesh* b = entryOf(second, key);
        // Each refusal has its own site, so each is reported once.
        if (!face) {
            WRN_WARN_ONCE("newborn face shape: a base face is missing, so no face shape is made");
            return std::nullopt;
        }
        if (!facesFit(*face, a, b)) {
            WRN_WARN_ONCE("newborn face shape: a parent's face doesn't fit the base face, so no face shape is made");
            return std::nullopt;
        }
        return face->pointsOf(blendFace(*face, *a, *b, {key, *info, masks, choices}));
    };
    return eachEntry(assets, skinTone, blended);
}

} // namespace wrn::scene
