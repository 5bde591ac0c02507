/*
 * Finds face parts, region masks and template meshes among the game's resources and turns them
 * into the plain vertex arrays the face edits work on. A part's properties hold a number into its
 * reference list, which leads to a shape, then a geometry node, then a mesh. faceMesh checks that
 * mesh once, so that FaceMesh can index its arrays without further tests. Region points are
 * matched to vertices by texture coordinate, not by number, because masks and templates are
 * separate meshes. Most lookups answer a missing resource with an empty optional.
 */
#include "scene/zora/face_meshes.h"

#include "diag/log.h"
#include "formats/code/reflist.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/builder/mesh_floats.h"
#include "scene/model/transform.h"
#include "scene/zora/newborn_face.h"
#include "scene/zora/outfit_catalog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kTriangleList = 2;
constexpr std::uint32_t kFaceCategory = 0x80;
constexpr std::uint32_t kFaceOutfit = 2;
constexpr std::uint32_t kPerson = 1;
constexpr float kSameCoordinate = 0.0001f;
// Twice the matching distance, so that rounding in the window's ends can't cut off a vertex that
// near would accept.
constexpr float kUWindow = 0.0002f;
constexpr float kLeastMaskWeight = 0.0001f;
// About 1/255, rounded so that byte 255 gives exactly 1.0f. The mean move of a face grip counts
// only weights equal to 1.0f, so a slightly different constant could leave it with no vertices.
constexpr float kMaskByteWeight = 0.003921569f;
constexpr const char* kHairNeck = "hairneck";

using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

bool near(float a, float b) { return std::fabs(a - b) < kSameCoordinate; }

bool allFinite(const Floats& values) {
    return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
}

// True when at least one bit is common. A missing property reads as 0 and so shares none.
bool shares(const propset::Map& properties, const std::string& name, std::uint32_t bits) {
    return (propertyNumber(properties, name) & bits) != 0;
}

// A part with no species, or species 0, is taken as a person's. Otherwise the person bit decides:
// 3 passes and 2 doesn't.
bool isFacePart(const propset::Map& properties) {
    const std::uint32_t species = propertyNumber(properties, "species");
    return shares(properties, "category", kFaceCategory) && shares(properties, "outfit", kFaceOutfit) &&
           (species == 0 || (species & kPerson) != 0);
}

// A resource's reference list has the same group and instance as the resource and differs only in
// type.
scenegraph::Link referenceKey(const scenegraph::Link& key) {
    return {kReferenceListType, key.group, key.instance, key.instanceHigh};
}

// A missing list comes back empty, so the callers' range test on the link number covers that case
// as well.
std::vector<scenegraph::Link> referencesOf(Assets& assets, const scenegraph::Link& key) {
    const std::optional<Bytes> list = assets.skinResource(referenceKey(key));
    return list ? reflist::parse(*list) : std::vector<scenegraph::Link>{};
}

// The first triangle list whose element link is in range.
const scenegraph::Group* faceGroupOf(const scenegraph::Mesh& mesh) {
    const auto group = std::find_if(mesh.groups.begin(), mesh.groups.end(), [&mesh](const scenegraph::Group& g) {
        // Checking the link here lets the callers index elementLinks with it directly.
        return g.primitive == kTriangleList && g.link < mesh.elementLinks.size();
    });
    return group == mesh.groups.end() ? nullptr : &*group;
}

std::optional<scenegraph::Shape> parsedShape(const std::optional<Bytes>& bytes) {
    if (!bytes) return std::nullopt;
    try {
        return scenegraph::parseShape(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<scenegraph::Shape> baseShape(Assets& assets, const FacePart& part, bool level15) {
    const std::vector<scenegraph::Link> links = referencesOf(assets, part.key);
    // A missing shapekeyidx reads as 0 and picks the first link, whereas templateMesh refuses a
    // part without one.
    const std::uint32_t number = propertyNumber(part.properties, "shapekeyidx");
    if (number >= links.size()) return std::nullopt;
    std::optional<scenegraph::Shape> shape = parsedShape(assets.byKey(links[number]));
    if (!shape || !level15) return shape;
    // The level 15 shape is found by name alone. If the name has no marker or no such shape
    // exists, the result is none; the ordinary shape isn't used in its place.
    const std::optional<std::string> name = lod15Name(shape->name, "_untagged");
    if (!name) return std::nullopt;
    return parsedShape(assets.byName(kShapeType, *name));
}

// The geometry node named by the shape's first item with "LOD15" put before its first "_".
std::optional<scenegraph::Mesh> lod15Mesh(Assets& assets, const std::optional<Bytes>& shapeBytes) {
    if (!shapeBytes) return std::nullopt;
    // Unlike parsedShape, errors from parseShape leave this function. cornerMasks catches them for
    // each region, while templateMesh lets them through to its caller.
    const scenegraph::Shape shape = scenegraph::parseShape(*shapeBytes);
    if (shape.modelNames.empty()) return std::nullopt;
    const std::optional<std::string> name = lod15Name(shape.modelNames.front(), "_");
    if (!name) return std::nullopt;
    return meshOfNode(assets, assets.byName(kGeometryNodeType, *name));
}

std::optional<scenegraph::Mesh> regionMesh(Assets& assets, const scenegraph::Link& key, bool level15) {
    const std::optional<Bytes> list = assets.skinResource(referenceKey(key));
    if (!list) return std::nullopt;
    for (const scenegraph::Link& link : reflist::parse(*list)) {
        if (link.type != kShapeType) continue;
        // The first shape link settles the result, even when it leads to no mesh; later links
        // aren't tried.
        return level15 ? lod15Mesh(assets, assets.byKey(link)) : shapeMesh(assets, link);
    }
    return std::nullopt;
}

// A point per triangle-list entry, so a vertex several entries use counts several times.
std::vector<MaskPoint> cornerPoints(const scenegraph::Mesh& mesh) {
    std::vector<MaskPoint> points;
    for (const scenegraph::Group& group : mesh.groups) {
        if (group.link >= mesh.elementLinks.size()) continue;
        const scenegraph::ElementLink& link = mesh.elementLinks[group.link];
        const Floats uv = vertexFloatsOrNone(mesh, link, scenegraph::kElementTextureCoordinates, 0);
        const scenegraph::Element* mask = mesh.find(link, kFaceRegionMaskElement);
        if (!mask) continue;
        for (const std::uint16_t m : group.indices) {
            // Entries whose vertex lies past either array are skipped one by one, so a short mask
            // loses only those points. With an empty uv every entry is skipped.
            if (2 * std::size_t{m} + 1 >= uv.size() || 4 * std::size_t{m} + 3 >= mask->data.size()) continue;
            const float weight = static_cast<float>(mask->data[4 * std::size_t{m} + 3]) * kMaskByteWeight;
            if (weight >= kLeastMaskWeight) points.push_back({uv[2 * m], uv[2 * m + 1], weight});
        }
    }
    return points;
}

void addCornerRegion(Assets& assets, std::uint32_t ageFlag, bool level15, const scenegraph::Link& key,
                     const Bytes& bytes, RegionMasks& masks) {
    const propset::Map properties = propset::parse(bytes);
    const auto name = properties.find("name");
    if (name == properties.end() || !shares(properties, "age", ageFlag)) return;
    // A region without a species is accepted, but one that states a species must have the person
    // bit, so a stated 0 is refused here.
    if (properties.contains("species") && !shares(properties, "species", kPerson)) return;
    // The first region to supply a mesh keeps the name. One whose mesh is missing doesn't claim
    // it, so a later resource of the same name can still fill it.
    if (masks.contains(name->second)) return;
    const std::optional<scenegraph::Mesh> mesh = regionMesh(assets, key, level15);
    if (mesh) masks.emplace(name->second, cornerPoints(*mesh));
}

const CatalogPart* templatePart(const std::vector<CatalogPart>& parts, const std::string& family, std::uint32_t ageFlag,
                                std::uint32_t genderBits) {
    // The first match in list order wins. The returned pointer leads into parts and lasts only as
    // long as that vector is unchanged.
    for (const CatalogPart& part : parts)
        if (part.family == family && (part.species & kPerson) != 0 && (part.age & ageFlag) != 0 &&
            (part.gender & genderBits) != 0)
            return &part;
    return nullptr;
}

void moveOntoTemplate(const scenegraph::Mesh& faceTemplate, const FaceMesh& face, Floats& positions) {
    const std::size_t vertices = face.coordinates.size() / 2;
    for (const scenegraph::ElementLink& link : faceTemplate.elementLinks) {
        const Floats tp = vertexFloatsOrNone(faceTemplate, link, scenegraph::kElementPositions, 0);
        const Floats tt = vertexFloatsOrNone(faceTemplate, link, scenegraph::kElementTextureCoordinates, 0);
        // Positions have three floats per vertex and coordinates two, so 300 position floats need
        // 200 coordinate floats. A link where the vertex counts differ is passed over.
        if (tp.empty() || tt.size() < 2 || tt.size() / 2 != tp.size() / 3) continue;
        for (std::size_t i = 0; i < tt.size() / 2; ++i)
            for (std::size_t k = 0; k < vertices; ++k)
                if (near(face.coordinates[2 * k], tt[2 * i]) && near(face.coordinates[2 * k + 1], tt[2 * i + 1]))
                    std::copy_n(tp.begin() + 3 * i, 3, positions.begin() + 3 * k);
    }
}

} // namespace

FaceMesh::FaceMesh(Floats positions, Floats coordinates, std::vector<std::uint16_t> triangles)
    : positions(std::move(positions)), coordinates(std::move(coordinates)), triangles(std::move(triangles)) {
    // The parameters have the members' names and have been moved from by now, so this-> is needed
    // to read the stored coordinates.
    for (std::uint32_t vertex = 0; vertex < this->coordinates.size() / 2; ++vertex)
        uIndex.emplace_back(this->coordinates[2 * vertex], vertex);
    // weights searches this index by binary search, which works only while it is sorted by u.
    std::sort(uIndex.begin(), uIndex.end());
}

// Gives one weight per vertex, 0 where no point matches. If several points match a vertex the last
// one replaces the others; weights are neither added nor compared.
Floats FaceMesh::weights(const std::vector<MaskPoint>& points) const {
    Floats result(coordinates.size() / 2, 0.0f);
    for (const MaskPoint& point : points) {
        // Vertex 0 is the lowest second value, so lower_bound lands on the first entry at or above
        // the window's start. For u = 0.5 the scan covers about 0.4998 to 0.5002, and near then
        // keeps differences below 0.0001.
        const std::pair<float, std::uint32_t> from{point.u - kUWindow, 0};
        for (auto at = std::lower_bound(uIndex.begin(), uIndex.end(), from);
             at != uIndex.end() && at->first <= point.u + kUWindow; ++at) {
            const std::uint32_t vertex = at->second;
            if (near(coordinates[2 * vertex], point.u) && near(coordinates[2 * vertex + 1], point.v))
                result[vertex] = point.weight;
        }
    }
    return result;
}

// Point i belongs to triangle entry i, not to vertex i. Surplus points or entries are ignored.
Floats FaceMesh::parentFace(const std::vector<faceshape::Point>& points) const {
    Floats moved = positions;
    for (std::size_t i = 0; i < triangles.size() && i < points.size(); ++i)
        for (std::size_t axis = 0; axis < 3; ++axis)
            moved[3 * triangles[i] + axis] = positions[3 * triangles[i] + axis] + points[i].offset[axis];
    return moved;
}

// The reverse of parentFace: one point per triangle entry, so a shared vertex is repeated. moved
// must be as long as positions.
std::vector<faceshape::Point> FaceMesh::pointsOf(const Floats& moved) const {
    std::vector<faceshape::Point> points;
    points.reserve(triangles.size());
    for (const std::uint16_t vertex : triangles) {
        faceshape::Point point;
        for (std::size_t axis = 0; axis < 3; ++axis)
            point.offset[axis] = moved[3 * vertex + axis] - positions[3 * vertex + axis];
        point.uv = {coordinates[2 * vertex], coordinates[2 * vertex + 1]};
        points.push_back(point);
    }
    return points;
}

std::uint32_t propertyNumber(const propset::Map& properties, const std::string& name) {
    const auto found = properties.find(name);
    if (found == properties.end()) return 0;
    // strtoul sets errno on overflow but doesn't clear it on success, so an old error would
    // otherwise turn a good number into 0.
    errno = 0;
    // Base 0 lets the text choose its notation: "16" and "0x10" both give 16, while "010" is octal
    // and gives 8. Text without a number gives 0.
    const unsigned long value = std::strtoul(found->second.c_str(), nullptr, 0);
    return errno == 0 ? static_cast<std::uint32_t>(value) : 0;
}

std::string textOf(const propset::Map& properties, const std::string& name) {
    const auto found = properties.find(name);
    return found == properties.end() ? std::string{} : found->second;
}

std::optional<Bytes> partMaterial(Assets& assets, const scenegraph::Link& part, const propset::Map& properties,
                                  const std::string& name) {
    const std::vector<scenegraph::Link> links = referencesOf(assets, part);
    // The named property is a place in the part's reference list; a missing property therefore
    // picks link 0.
    const std::uint32_t number = propertyNumber(properties, name);
    if (number >= links.size()) return std::nullopt;
    return assets.byKey(links[number]);
}

// Inserts LOD15 before the first marker and keeps the marker: "puFace_cres" with "_" becomes
// "puFaceLOD15_cres". A name without the marker has no level 15 form.
std::optional<std::string> lod15Name(const std::string& name, const std::string& marker) {
    const std::size_t at = name.find(marker);
    if (at == std::string::npos) return std::nullopt;
    return name.substr(0, at) + "LOD15" + name.substr(at);
}

std::vector<FacePart> faceParts(Assets& assets) {
    std::vector<FacePart> parts;
    assets.forEachSkinResource(kSkinPartType, [&parts](const scenegraph::Link& key, const Bytes& bytes) {
        // Caught inside the callback so that one unreadable part doesn't end the scan of the
        // others.
        try {
            propset::Map properties = propset::parse(bytes);
            if (isFacePart(properties)) parts.push_back({key, std::move(properties)});
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("newborn face shape: a skin part that can't be read is left out: ") +
                          error.what());
        }
    });
    return parts;
}

// Age and gender must match, but the skin tone is only a preference: if no part has it, the first
// part of that age and gender is returned. The pointer leads into parts, so the vector must
// outlive it.
const FacePart* facePartOf(const std::vector<FacePart>& parts, std::uint32_t ageBits, std::uint32_t genderBits,
                           const std::string& skinTone, ToneCase toneCase) {
    const FacePart* first = nullptr;
    for (const FacePart& part : parts) {
        if (!shares(part.properties, "age", ageBits) || !shares(part.properties, "gender", genderBits)) continue;
        const auto tone = part.properties.find("skintone");
        if (tone != part.properties.end() &&
            (toneCase == ToneCase::Exact ? tone->second == skinTone : lower(tone->second) == lower(skinTone)))
            return &part;
        if (!first) first = &part;
    }
    return first;
}

std::optional<Bytes> baseNode(Assets& assets, const std::vector<FacePart>& parts, std::uint32_t ageFlag,
                              std::uint32_t genderBits, bool level15, const std::string& skinTone) {
    const FacePart* part = facePartOf(parts, ageFlag, genderBits, skinTone, ToneCase::Exact);
    if (!part) return std::nullopt;
    const std::optional<scenegraph::Shape> shape = baseShape(assets, *part, level15);
    if (!shape) return std::nullopt;
    // An item may be given by reference or by name and the two lists can differ in length, so the
    // longer one sets the range.
    const std::size_t items = std::max(shape->modelRefs.size(), shape->modelNames.size());
    for (std::size_t item = 0; item < items; ++item) {
        // An item without a level entry counts as level 0.
        if (item < shape->levels.size() && shape->levels[item] != 0) continue;
        std::optional<Bytes> node = shapeItemNode(assets, *shape, item);
        // The node is returned only if it leads to a mesh, so a level 0 item with a missing mesh
        // gives way to the next one.
        if (node && meshOfNode(assets, node)) return node;
    }
    return std::nullopt;
}

// A reference takes priority over a name. If its number is out of range the result is none, and
// the name isn't tried.
std::optional<Bytes> shapeItemNode(Assets& assets, const scenegraph::Shape& shape, std::size_t item) {
    if (item < shape.modelRefs.size() && shape.modelRefs[item]) {
        const std::uint32_t number = *shape.modelRefs[item];
        if (number >= shape.links.size()) return std::nullopt;
        return assets.byKey(shape.links[number]);
    }
    if (item >= shape.modelNames.size() || shape.modelNames[item].empty()) return std::nullopt;
    return assets.byName(kGeometryNodeType, shape.modelNames[item]);
}

std::optional<scenegraph::Mesh> meshOfNode(Assets& assets, const std::optional<Bytes>& node) {
    if (!node) return std::nullopt;
    for (const scenegraph::Link& link : scenegraph::parseContainer(*node).links) {
        if (link.type != kGeometryMeshType) continue;
        // A mesh link whose resource isn't found is passed over for the next; the first one found
        // is parsed.
        if (const std::optional<Bytes> mesh = assets.byKey(link)) return scenegraph::parseMesh(*mesh);
    }
    return std::nullopt;
}

// Accepts a mesh only if it has a vertex, matching coordinate and position counts, finite values
// and indices in range. The FaceMesh methods and meanMove index by triangle entry without checks
// and depend on this.
std::optional<FaceMesh> faceMesh(const scenegraph::Mesh& mesh) {
    const scenegraph::Group* group = faceGroupOf(mesh);
    if (!group) return std::nullopt;
    const scenegraph::ElementLink& link = mesh.elementLinks[group->link];
    Floats positions = vertexFloatsOrNone(mesh, link, scenegraph::kElementPositions, 0);
    Floats coordinates = vertexFloatsOrNone(mesh, link, scenegraph::kElementTextureCoordinates, 0);
    const std::size_t vertices = positions.size() / 3;
    if (positions.size() < 3 || coordinates.size() != 2 * vertices) return std::nullopt;
    // A NaN has no order, so letting one through would break the sorting and searching of the u
    // index.
    if (!allFinite(positions) || !allFinite(coordinates)) return std::nullopt;
    const bool inRange = std::all_of(group->indices.begin(), group->indices.end(),
                                     [vertices](std::uint16_t index) { return index < vertices; });
    if (!inRange) return std::nullopt;
    return FaceMesh(std::move(positions), std::move(coordinates), group->indices);
}

// Picks the group the same way as faceMesh, so the normals follow the same vertex numbering. Empty
// when there is no such group.
Floats baseNormals(const scenegraph::Mesh& mesh) {
    const scenegraph::Group* group = faceGroupOf(mesh);
    if (!group) return {};
    return vertexFloatsOrNone(mesh, mesh.elementLinks[group->link], scenegraph::kElementNormals, 0);
}

RegionMasks cornerMasks(Assets& assets, std::uint32_t ageFlag, bool level15) {
    RegionMasks masks;
    assets.forEachSkinResource(kFaceRegionType, [&](const scenegraph::Link& key, const Bytes& bytes) {
        try {
            addCornerRegion(assets, ageFlag, level15, key, bytes, masks);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("newborn face shape: a face region that can't be read is left out: ") +
                          error.what());
        }
    });
    return masks;
}

std::optional<scenegraph::Mesh> templateMesh(Assets& assets, const std::vector<CatalogPart>& parts,
                                             const std::string& family, std::uint32_t ageFlag, std::uint32_t genderBits,
                                             bool level15) {
    const CatalogPart* part = templatePart(parts, family, ageFlag, genderBits);
    if (!part) return std::nullopt;
    const std::optional<Bytes> set = assets.skinResource(part->key);
    const std::optional<Bytes> list = assets.skinResource(referenceKey(part->key));
    if (!set || !list) return std::nullopt;
    const propset::Map properties = propset::parse(*set);
    const std::vector<scenegraph::Link> links = reflist::parse(*list);
    if (!properties.contains("shapekeyidx")) return std::nullopt;
    const std::uint32_t number = propertyNumber(properties, "shapekeyidx");
    if (number >= links.size()) return std::nullopt;
    return level15 ? lod15Mesh(assets, assets.byKey(links[number])) : shapeMesh(assets, links[number]);
}

// Moves the whole face first and then puts the hairneck vertices back, an order that can't be
// swapped. Any weight above 0 restores the base position in full, without mixing by weight. If the
// masks have no such region, the moved positions stand as they are.
Floats templateFace(const FaceMesh& face, const scenegraph::Mesh& faceTemplate, const RegionMasks& masks) {
    Floats positions = face.positions;
    moveOntoTemplate(faceTemplate, face, positions);
    const auto hairNeck = masks.find(kHairNeck);
    if (hairNeck == masks.end()) return positions;
    const Floats weights = face.weights(hairNeck->second);
    for (std::size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > 0.0f) std::copy_n(face.positions.begin() + 3 * i, 3, positions.begin() + 3 * i);
    return positions;
}

} // namespace wrn::scene
