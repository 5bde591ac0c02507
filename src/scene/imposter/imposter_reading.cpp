/*
 * Reads a lot's imposter from its package in two independent passes. readImposter walks the
 * entries once to gather the mesh, the shape and the material names, then joins them: each shape
 * part names a mesh group and a material, the material decides the kind and page, and the group
 * supplies the vertices. readImposterObjects looks for the imposter's scene graph and walks its
 * node tree for placed objects. In both walks an entry that can't be read becomes a warning and
 * the walk goes on.
 */
#include "scene/imposter/imposter_reading.h"

#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/builder/mesh_floats.h"

#include <algorithm>
#include <exception>
#include <locale>
#include <map>
#include <sstream>
#include <string_view>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kMeshType = 0xAC4F8687;
constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
constexpr std::uint32_t kMaterialType = 0x49596978;
constexpr std::uint32_t kSceneGraphType = 0xE519C933;

constexpr std::string_view kMeshSuffix = "!imposter_gmdc";
constexpr std::string_view kShapeSuffix = "!imposter_shpe";
constexpr std::string_view kSceneGraphSuffix = "!imposter_cres";
constexpr std::uint32_t kTriangleList = 2;
constexpr float kRoofPictureScale = 0.015625f; // the roof page spans 64 x 64 tiles
constexpr int kMaxObjectDepth = 16;

// The suffix must be given in lower case, since only the name is lowered.
bool endsWithLowered(const std::string& name, std::string_view suffix) { return lower(name).ends_with(suffix); }

std::string property(const scenegraph::Material& material, const std::string& name) {
    auto found = material.properties.find(name);
    return found == material.properties.end() ? std::string() : found->second;
}

// Three numbers in "(r, g, b)" style, or the default when any of the three is missing.
std::array<float, 3> color(std::string text, const std::array<float, 3>& fallback) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '(' || c == ')' || c == ','; }, ' ');
    // The classic locale makes the decimal point a dot whatever locale the program runs in.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::array<float, 3> values{};
    for (float& value : values)
        if (!(in >> value)) return fallback;
    return values;
}

struct FoundResources {
    std::optional<scenegraph::Mesh> mesh{};
    std::optional<scenegraph::Shape> shape{};
    std::map<std::string, std::size_t> materials{}; // lower-cased name to index entry, the first of a name
};

void noteResource(dbpf::Package& package, std::size_t entryIndex, FoundResources& found) {
    const dbpf::IndexEntry& entry = package.entries[entryIndex];
    if (entry.key.type == kMaterialType) {
        scenegraph::Material material = scenegraph::parseMaterial(package.read(entry));
        // Every material is parsed just to learn its name; only the entry index is kept, and
        // readPart parses the material again when a part uses it.
        found.materials.emplace(lower(material.name), entryIndex);
    } else if (entry.key.type == kShapeType && !found.shape) {
        scenegraph::Shape shape = scenegraph::parseShape(package.read(entry));
        // The first shape with the right suffix wins, and later shapes aren't even parsed. The
        // mesh below follows the same rule.
        if (endsWithLowered(shape.name, kShapeSuffix)) found.shape = std::move(shape);
    } else if (entry.key.type == kMeshType && !found.mesh) {
        scenegraph::Mesh mesh = scenegraph::parseMesh(package.read(entry));
        if (endsWithLowered(mesh.name, kMeshSuffix)) found.mesh = std::move(mesh);
    }
}

// The kind and pages of a part by its material's type; false for a type imposters don't use.
bool describePart(const scenegraph::Material& material, LotImposter::Part& part, std::vector<std::string>& warnings) {
    if (material.type == "ImposterWallMaterial") {
        part.kind = LotImposter::walls;
        // The page names set here are the keys ImposterPictures::find looks up. A material without
        // a page property gives plain "walls_".
        part.page = "walls_" + property(material, "page");
    } else if (material.type == "ImposterDualPackedSliceMaterial") {
        part.kind = LotImposter::slices;
        part.page = "slices_" + property(material, "page");
    } else if (material.type == "ImposterRoofMaterial") {
        part.kind = LotImposter::roofs;
        part.page = "roofs";
    } else if (material.type == "ImposterTerrainMaterial") {
        part.kind = LotImposter::terrain;
        part.page = "terrain";
        const std::string include = property(material, "includeLightMap");
        // A missing property counts as off, as do "0" and "false" in any case; any other text
        // turns the light map on.
        if (!include.empty() && include != "0" && lower(include) != "false") {
            part.lightMap = "terrainLmap";
            part.lightMapTint = color(property(material, "lightMapTint"), {1, 1, 1});
        }
    } else {
        warnings.push_back("imposter material type " + material.type + " not handled");
        return false;
    }
    return true;
}

// The vertices and triangles of a part from its group; false when the group has no texture coordinates.
bool fillVertices(const scenegraph::Mesh& mesh, const scenegraph::Group& group, LotImposter::Part& part) {
    // The caller has to check group.link against elementLinks first, as readPart does.
    const scenegraph::ElementLink& link = mesh.elementLinks[group.link];
    const std::vector<float> positions = vertexFloatsOrNone(mesh, link, scenegraph::kElementPositions, 0);
    const std::vector<float> first = vertexFloatsOrNone(mesh, link, scenegraph::kElementTextureCoordinates, 0);
    const std::vector<float> second = vertexFloatsOrNone(mesh, link, scenegraph::kElementTextureCoordinates, 1);
    const std::size_t count = positions.size() / 3;
    const bool roof = part.kind == LotImposter::roofs;
    // Roofs pass without coordinates because theirs are computed from the position below.
    if (!roof && first.size() < 2 * count) return false;
    // A missing or short second set is replaced by the first, so each vertex always has two pairs.
    const std::vector<float>& secondSource = second.size() < 2 * count ? first : second;
    part.vertices.reserve(count * kFloatsPerImposterVertex);
    for (std::size_t i = 0; i < count; ++i) {
        const float x = positions[3 * i];
        const float y = positions[3 * i + 1];
        // A roof corner at x 32, y 16 gets u = 0.5 and v = 1 - 0.25 = 0.75; v runs against y, as
        // the rows of the terrain page do.
        const float u = roof ? x * kRoofPictureScale : first[2 * i];
        const float v = roof ? 1 - y * kRoofPictureScale : first[2 * i + 1];
        // Tested for each vertex because a roof may have no stored coordinates at all; its second
        // pair then repeats the computed one.
        const bool ownSecond = secondSource.size() >= 2 * i + 2;
        // Seven floats a vertex: position, first pair, second pair. followLotGround relies on this
        // order when it rebuilds a terrain part.
        part.vertices.insert(part.vertices.end(),
                             {x, y, positions[3 * i + 2], u, v, ownSecond ? secondSource[2 * i] : u,
                              ownSecond ? secondSource[2 * i + 1] : v});
    }
    part.indices.reserve(group.indices.size());
    for (std::uint16_t index : group.indices) {
        if (index >= count) {
            // One index out of range discards the whole triangle list. The function still returns
            // true, so readPart drops the part for its empty indices and not with the warning
            // about texture coordinates.
            part.indices.clear();
            break;
        }
        part.indices.push_back(index);
    }
    return true;
}

const scenegraph::Group* groupNamed(const scenegraph::Mesh& mesh, const std::string& name) {
    for (const scenegraph::Group& group : mesh.groups)
        if (group.name == name) return &group;
    return nullptr;
}

std::optional<LotImposter::Part> readPart(dbpf::Package& package, const FoundResources& found,
                                          const scenegraph::ShapePart& shapePart, std::vector<std::string>& warnings) {
    const scenegraph::Mesh& mesh = *found.mesh;
    const scenegraph::Group* group = groupNamed(mesh, shapePart.subset);
    // Both sides are lower case: a shape part's material "Roof" matches the material named
    // "roof_txmt". A part lacking its material or group, or not made of a triangle list, is
    // dropped without a warning.
    auto noted = found.materials.find(lower(shapePart.material) + "_txmt");
    if (noted == found.materials.end() || !group || group->primitive != kTriangleList ||
        group->link >= mesh.elementLinks.size())
        return std::nullopt;
    // Read again rather than kept from the walk, so a package's materials are never all held at once.
    const scenegraph::Material material = scenegraph::parseMaterial(package.read(package.entries[noted->second]));
    LotImposter::Part part;
    if (!describePart(material, part, warnings)) return std::nullopt;
    if (!fillVertices(mesh, *group, part)) {
        warnings.push_back("imposter group " + group->name + " has no texture coordinates");
        return std::nullopt;
    }
    if (part.indices.empty()) return std::nullopt;
    return part;
}

// State shared by the whole recursion. It holds the graph by reference, so the graph must outlive
// the walk; visited has one flag for each node.
struct ObjectWalk {
    const scenegraph::ResourceNode& graph;
    std::vector<bool> visited;
    std::vector<ImposterObject> objects{};
};

std::vector<std::pair<std::string, std::string>> designModes(const scenegraph::ResourceNode& graph,
                                                             const scenegraph::SceneNode& node) {
    std::vector<std::pair<std::string, std::string>> modes;
    for (std::uint32_t extension : node.extensions) {
        // Node references come from the file as plain numbers, so each is checked against the node
        // list before use.
        if (extension >= graph.nodes.size()) continue;
        const auto& list = graph.nodes[extension].dataList;
        if (!list || list->name != "DesignModes") continue;
        // Only items of type 6 are kept, as pairs of text first and name second.
        for (const scenegraph::DataValue& item : list->children)
            if (item.type == 6) modes.emplace_back(item.text, item.name);
    }
    return modes;
}

// Walks the tree depth first, passing each node's accumulated placement down. The checks at the
// top end the walk on a bad index, on too deep a nesting, on a node already seen and once the
// object limit is reached.
void collect(ObjectWalk& walk, std::uint32_t index, const Transform& placement, int depth) {
    const auto& nodes = walk.graph.nodes;
    if (index >= nodes.size() || depth > kMaxObjectDepth || walk.visited[index] ||
        walk.objects.size() >= kMaxImposterObjects)
        return;
    // Marked before the children are visited, so a cycle in the graph ends here. A node reachable
    // from two parents is therefore taken once, with the placement of the first path.
    walk.visited[index] = true;
    const scenegraph::SceneNode& node = nodes[index];
    if (node.kind == scenegraph::kNodeUnnamedResource) {
        std::string name = node.name;
        // Cuts the five characters of the suffix, in any case: "chair_cres" becomes "chair". A
        // name that is nothing but the suffix becomes empty and adds no object.
        if (lower(name).ends_with("_cres")) name.resize(name.size() - 5);
        if (!name.empty()) walk.objects.push_back({name, designModes(walk.graph, node), placement});
        // A referenced resource is a leaf; its own children aren't walked.
        return;
    }
    // Only transform nodes move their children. The parent's placement stands on the left, so the
    // node's own position and rotation apply within the parent's space.
    const Transform childPlacement =
        node.kind == scenegraph::kNodeTransform ? placement * Transform::of(node.position, node.rotation) : placement;
    for (std::uint32_t child : node.children)
        collect(walk, child, childPlacement, depth + 1);
}

// The objects of a scene graph whose root names the imposter's, or nothing for any other scene graph.
std::optional<std::vector<ImposterObject>> objectsOf(const scenegraph::ResourceNode& graph) {
    if (graph.nodes.empty() || graph.nodes[0].kind != scenegraph::kNodeNamedResource ||
        !endsWithLowered(graph.nodes[0].name, kSceneGraphSuffix))
        return std::nullopt;
    // The flags must match the node count, because collect indexes them with any index that passed
    // its range check.
    ObjectWalk walk{graph, std::vector<bool>(graph.nodes.size(), false)};
    collect(walk, 0, Transform{}, 0);
    return std::move(walk.objects);
}

} // namespace

std::optional<LotImposter> readImposter(dbpf::Package& package, std::vector<std::string>& warnings) {
    FoundResources found;
    for (std::size_t i = 0; i < package.entries.size(); ++i) {
        try {
            noteResource(package, i, found);
        } catch (const std::exception& error) {
            warnings.push_back(std::string("imposter: ") + error.what());
        }
    }
    // Both are required: the shape lists the parts and the mesh holds their geometry. Without
    // either there is no imposter, and no warning says so.
    if (!found.mesh || !found.shape) return std::nullopt;
    LotImposter imposter;
    // Keeps the name up to and including the first "!": "Lot7!imposter_gmdc" gives "Lot7!". The
    // mesh was accepted for a suffix that contains "!", so the search can't fail.
    imposter.name = found.mesh->name.substr(0, found.mesh->name.find('!') + 1);
    for (const scenegraph::ShapePart& shapePart : found.shape->parts)
        if (auto part = readPart(package, found, shapePart, warnings)) imposter.parts.push_back(std::move(*part));
    return imposter;
}

std::vector<ImposterObject> readImposterObjects(dbpf::Package& package, std::vector<std::string>& warnings) {
    std::vector<ImposterObject> objects;
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != kSceneGraphType) continue;
        try {
            std::optional<std::vector<ImposterObject>> found =
                objectsOf(scenegraph::parseResourceNode(package.read(entry)));
            // A scene graph of something else is passed over, and the first that matches ends the
            // search, even when it holds no objects.
            if (!found) continue;
            objects = std::move(*found);
            break;
        } catch (const std::exception& error) {
            warnings.push_back(std::string("imposter objects: ") + error.what());
        }
    }
    if (objects.size() == kMaxImposterObjects)
        warnings.push_back("imposter: more than " + std::to_string(kMaxImposterObjects) +
                           " objects, the rest left out");
    return objects;
}

} // namespace wrn::scene
