/*
 * Answers questions about objects, surface patterns and recolourable model parts from the opened
 * indexes. Object definitions are read in one pass on first need and kept by GUID, and slot bone
 * lists are built from them and kept too, while strings, pattern pictures and design subsets are
 * read again on each call. Design subsets are found by following a model's resource node to its
 * shapes and on to their geometry data lists. Read errors end here as an empty answer, some with a
 * warning.
 */
#include "diag/log.h"
#include "formats/code/slot.h"
#include "formats/code/str.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/model/transform.h"

#include <exception>
#include <string_view>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kObjd = 0x4F424A44;
constexpr std::uint32_t kSlot = 0x534C4F54;
constexpr std::uint32_t kStrings = 0x53545223;
constexpr std::uint32_t kCres = 0xE519C933;
constexpr std::uint32_t kShpe = 0xFC6EB1F7;
constexpr std::uint32_t kGmnd = 0x7BA3838C;
// The instance of the string table that names the bones, in the object's own group.
constexpr std::uint32_t kSlotBoneNames = 144;
// The place in a definition's words of the instance of its slot resource; 0 there means it has
// none.
constexpr std::size_t kSlotWord = 20;
// Bounds the walk through a resource node, however many nodes it lists.
constexpr std::size_t kMaxDesignNodes = 256;

// Nothing means the table is missing. Errors in reading or parsing pass to the caller, which must
// catch them.
std::optional<std::vector<std::string>> stringTable(content::ResourceIndex& index, std::uint32_t group,
                                                    std::uint32_t instance) {
    const content::ResourceIndex::Resource* table = index.find({kStrings, group, instance, 0});
    if (!table) return std::nullopt;
    return str::parse(index.read(*table)).textsFor(1);
}

// With at most eight characters, all hex digits, the conversion can neither throw nor pass 32
// bits. "1F" gives 31; "0x1F" gives nothing, as 'x' is no digit.
std::optional<std::uint32_t> hexGuid(const std::string& name) {
    if (name.empty() || name.size() > 8) return std::nullopt;
    if (name.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(name, nullptr, 16));
}

bool endsWithCres(const std::string& name) { return name.size() >= 5 && lower(name).ends_with("_cres"); }

// Nodes reached depth first from node 0, the last child next, at most kMaxDesignNodes.
std::vector<std::uint32_t> visitOrder(const scenegraph::ResourceNode& resource) {
    std::vector<std::uint32_t> order;
    std::vector<bool> visited(resource.nodes.size(), false);
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty() && order.size() < kMaxDesignNodes) {
        const std::uint32_t node = stack.back();
        stack.pop_back();
        // A node is marked when it is taken off the stack, not when it is pushed, so it may wait
        // there twice. This test drops the repeat, which also ends cycles, and drops child numbers
        // past the node list.
        if (node >= resource.nodes.size() || visited[node]) continue;
        visited[node] = true;
        order.push_back(node);
        for (std::uint32_t child : resource.nodes[node].children)
            stack.push_back(child);
    }
    return order;
}

// Of several values with the name the last wins. The pointer leads into `values` and is good only
// as long as they are.
const scenegraph::DataValue* lastNamed(const std::vector<scenegraph::DataValue>& values, std::string_view name) {
    const scenegraph::DataValue* found = nullptr;
    for (const scenegraph::DataValue& value : values)
        if (value.name == name) found = &value;
    return found;
}

// The first child that names the subset, ignoring case, and has text decides. "chair" becomes
// "chair_cres", while "chair_CRES" stays as it is; without a match the name is empty.
std::string materialsModelOf(const scenegraph::DataValue* meshNames, const std::string& subset) {
    if (!meshNames) return {};
    for (const scenegraph::DataValue& child : meshNames->children) {
        if (lower(child.name) != lower(subset) || child.text.empty()) continue;
        return endsWithCres(child.text) ? child.text : child.text + "_cres";
    }
    return {};
}

// Adds the GMND's subsets; true once two are held.
bool addSubsets(const std::vector<scenegraph::DataValue>& values, std::vector<Assets::DesignSubset>& subsets) {
    const scenegraph::DataValue* design = lastNamed(values, "tzDesignModeEnabled");
    if (!design) return false;
    const scenegraph::DataValue* meshNames = lastNamed(values, "tzMaterialsMeshName");
    for (const scenegraph::DataValue& child : design->children) {
        if (child.name.empty() || lower(child.name).find("shadow") != std::string::npos) continue;
        // Subsets gathered from earlier geometry count too, so the first to bring a name, ignoring
        // case, also settles its materials model.
        bool known = false;
        for (const Assets::DesignSubset& subset : subsets)
            known = known || lower(subset.name) == lower(child.name);
        if (known) continue;
        subsets.push_back({.name = child.name, .materialsModel = materialsModelOf(meshNames, child.name)});
        if (subsets.size() == 2) return true;
    }
    return false;
}

} // namespace

void Assets::readObjectTypes() {
    if (objectTypesRead) return;
    // Set before the loop, so the index is walked once even when some definitions fail.
    objectTypesRead = true;
    for (const content::ResourceIndex::Resource* resource : objectIndex.resources()) {
        if (resource->entry.key.type != kObjd) continue;
        try {
            objd::ObjectDefinition definition = objd::parse(objectIndex.read(*resource));
            // Taken before the definition is moved into the map. A later definition with the same
            // GUID replaces the earlier one, its group included.
            const std::uint32_t guid = definition.guid();
            objectTypes[guid] = ObjectType{.group = resource->entry.key.group, .definition = std::move(definition)};
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("objects: an object definition that can't be read is left out: ") + error.what());
        }
    }
}

// The pointer leads into the map. Map entries don't move when others are added, so it holds until
// its own entry is replaced or removed.
const objd::ObjectDefinition* Assets::objectDefinition(unsigned guid) {
    readObjectTypes();
    const auto found = objectTypes.find(guid);
    return found == objectTypes.end() ? nullptr : &found->second.definition;
}

std::optional<unsigned> Assets::objectGroup(unsigned guid) {
    readObjectTypes();
    const auto found = objectTypes.find(guid);
    if (found == objectTypes.end()) return std::nullopt;
    return found->second.group;
}

const std::vector<std::string>& Assets::slotBones(unsigned guid) {
    if (const auto known = slotBoneLists.find(guid); known != slotBoneLists.end()) return known->second;
    // The empty list is stored before anything is looked up, so each early return below is
    // remembered as an empty answer. The reference stays good while other GUIDs are added, as map
    // entries don't move.
    std::vector<std::string>& names = slotBoneLists[guid];
    readObjectTypes();
    const auto type = objectTypes.find(guid);
    if (type == objectTypes.end()) return names;
    const std::vector<std::uint16_t>& words = type->second.definition.words;
    if (words.size() <= kSlotWord || words[kSlotWord] == 0) return names;
    const std::uint32_t group = type->second.group;
    const content::ResourceIndex::Resource* slots = objectIndex.find({kSlot, group, words[kSlotWord], 0});
    const content::ResourceIndex::Resource* table = objectIndex.find({kStrings, group, kSlotBoneNames, 0});
    if (!slots || !table) return names;
    try {
        const slot::Slots parsed = slot::parse(objectIndex.read(*slots));
        const std::vector<std::string> bones = str::parse(objectIndex.read(*table)).textsFor(1);
        for (const slot::Entry& entry : parsed.entries) {
            // A slot's number is its place among the entries of type 0 alone: types 0, 1, 0 give
            // slots 0 and 1.
            if (entry.type != 0) continue;
            const auto bone = static_cast<std::int32_t>(entry.bone);
            // A bone number that is negative or past the table still adds an empty name, so the
            // slots after it keep their numbers.
            names.push_back(bone >= 0 && std::size_t(bone) < bones.size() ? bones[std::size_t(bone)] : std::string{});
        }
    } catch (const std::exception&) {
        names.clear();
    }
    return names;
}

std::string Assets::slotBone(unsigned guid, std::size_t slot) {
    const std::vector<std::string>& names = slotBones(guid);
    // An empty name stands both for a slot that doesn't exist and for one whose bone has no name.
    return slot < names.size() ? names[slot] : std::string{};
}

// A missing table, an index past its end and a failed reading all give nothing.
std::optional<std::string> Assets::objectString(unsigned group, unsigned instance, std::size_t index) {
    try {
        const std::optional<std::vector<std::string>> texts = stringTable(objectIndex, group, instance);
        if (!texts || index >= texts->size()) return std::nullopt;
        return (*texts)[index];
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> Assets::objectStrings(unsigned group, unsigned instance) {
    try {
        return stringTable(objectIndex, group, instance).value_or(std::vector<std::string>{});
    } catch (const std::exception&) {
        return {};
    }
}

// Build script patterns come first, looked up in lower case, then coverings, then a name made from
// the prefix. Names are read as hex here, though the catalog writes GUIDs in decimal: "2A" finds
// the covering whose entry says 42, and without one a wall gets "wall_2A".
std::string Assets::patternMaterial(const std::string& name, bool wall) const {
    const std::map<std::string, std::string>& patterns = wall ? buildScripts.wallPatterns : buildScripts.floorPatterns;
    if (const auto found = patterns.find(lower(name)); found != patterns.end()) return found->second;
    if (const std::optional<std::uint32_t> guid = hexGuid(name)) {
        if (const auto covering = coveringMaterials.find(*guid); covering != coveringMaterials.end())
            return covering->second;
    }
    return (wall ? "wall_" : "floor_") + name;
}

std::optional<Image> Assets::patternTexture(const std::string& name, bool wall) {
    try {
        const std::optional<Bytes> txmt = byName(assettype::kTxmt, patternMaterial(name, wall) + "_txmt");
        if (!txmt) return std::nullopt;
        const scenegraph::Material material = scenegraph::parseMaterial(*txmt);
        const auto base = material.properties.find("stdMatBaseTextureName");
        // A material without a base texture name is no error and gives no warning.
        if (base == material.properties.end() || base->second.empty()) return std::nullopt;
        return texture(base->second);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("catalog: a covering material that can't be read gets no picture: ") + error.what());
        return std::nullopt;
    }
}

// Goes from the model's CRES through its shape nodes to each SHPE and from there to its GMNDs,
// whose data lists name the subsets. The order of the walk matters, as the search ends with the
// second subset.
std::vector<Assets::DesignSubset> Assets::designSubsets(const std::string& model) {
    std::vector<DesignSubset> subsets;
    try {
        const std::optional<Bytes> cres = byName(kCres, model + "_cres");
        if (!cres) return {};
        const scenegraph::ResourceNode resource = scenegraph::parseResourceNode(*cres);
        for (std::uint32_t number : visitOrder(resource)) {
            const scenegraph::SceneNode& node = resource.nodes[number];
            if (node.kind != scenegraph::kNodeShapeRef) continue;
            for (std::uint32_t linkNumber : node.shapes) {
                // A link number past the list, or a link to another type, is passed over and the
                // node's other shapes are still tried.
                if (linkNumber >= resource.links.size() || resource.links[linkNumber].type != kShpe) continue;
                const std::optional<Bytes> shapeBytes = byKey(resource.links[linkNumber]);
                if (!shapeBytes) continue;
                const scenegraph::Shape shape = scenegraph::parseShape(*shapeBytes);
                for (std::size_t item = 0; item < shape.modelNames.size(); ++item) {
                    // References run parallel to the model names and may be fewer. An item with a
                    // reference is found by its link; only one without is looked up by name.
                    const std::optional<std::uint32_t> ref =
                        item < shape.modelRefs.size() ? shape.modelRefs[item] : std::nullopt;
                    std::optional<Bytes> gmnd;
                    if (ref) {
                        // A reference past the links drops the item; its name is not tried
                        // instead.
                        if (*ref >= shape.links.size()) continue;
                        gmnd = byKey(shape.links[*ref]);
                    } else {
                        gmnd = byName(kGmnd, shape.modelNames[item]);
                    }
                    if (gmnd && addSubsets(scenegraph::parseDataLists(*gmnd), subsets)) return subsets;
                }
            }
        }
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("design: a model that can't be read has no recolourable parts: ") + error.what());
        // An error anywhere in the model also drops the subsets found before it.
        return {};
    }
    return subsets;
}

const Assets::Fence* Assets::fence(unsigned guid) const {
    const auto found = fences.find(guid);
    return found == fences.end() ? nullptr : &found->second;
}

const Assets::RoofPattern* Assets::roofPattern(unsigned guid) const {
    const auto found = roofPatterns.find(guid);
    return found == roofPatterns.end() ? nullptr : &found->second;
}

} // namespace wrn::scene
