#include "support/sample_zora.h"

#include "formats/code/str.h"
#include "formats/scene/anim.h"
#include "support/box_hull.h"
#include "support/character_file.h"
#include "support/code_package_builder.h"
#include "support/sample_scene.h"
#include "support/zora_rig.h"

#include <algorithm>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::test {

namespace {

constexpr std::uint32_t kPeopleGroup = 0x7F05CC2C;
constexpr std::uint32_t kAdultIdles = 129;
constexpr std::size_t kIdleString = 37;
constexpr std::uint32_t kEveryday = 1;  // the outfit category the Zora wear
constexpr std::uint32_t kFirstPart = 2; // the parts' instances in the character file; 1 is the age data's
constexpr std::uint32_t kBodyPart = 8;  // the outfit lists' part type of a body

// Where each joint of the skeleton rests in the model: its parents' places summed, as no joint is turned.
std::vector<std::array<float, 3>> restPlaces(const RigSpec& skeleton) {
    std::vector<std::array<float, 3>> places;
    for (const JointSpec& joint : skeleton.joints) {
        std::array<float, 3> place = joint.place;
        if (joint.parent >= 0)
            for (std::size_t c = 0; c < 3; ++c)
                place[c] += places[static_cast<std::size_t>(joint.parent)][c];
        places.push_back(place);
    }
    return places;
}

int jointIndex(const RigSpec& skeleton, const std::string& name) {
    for (std::size_t j = 0; j < skeleton.joints.size(); ++j)
        if (skeleton.joints[j].name == name) return static_cast<int>(j);
    throw std::invalid_argument("sample Zora: no joint " + name);
}

std::string materialOf(const SampleZoraPart& part) { return std::string(part.model) + "-colour"; }

scenegraph::Link linkOf(const dbpf::ResourceKey& key) { return {key.type, key.group, key.instance, key.instanceHigh}; }

// A box of a part, every vertex of it wholly on the joint.
struct JointBox {
    const char* joint;
    std::array<float, 3> low;
    std::array<float, 3> high;
};

// The sample's body: its trunk, the part's own box, on the spine and two legs below it on the root, so that walks
// and turns read.
std::vector<JointBox> bodyBoxes(const SampleZoraPart& body) {
    return {{body.joint, body.low, body.high},
            {"root_trans", {-0.17f, -0.1f, 0.05f}, {-0.03f, 0.1f, body.low[2]}},
            {"root_trans", {0.03f, -0.1f, 0.05f}, {0.17f, 0.1f, body.low[2]}}};
}

// The boxes skinned to their joints, under a copy of the skeleton's joints whose inverse binds take each box from
// where its joint rests back to the joint's own space.
SceneResources skinnedBoxes(const std::string& name, const std::string& subset, const std::string& material,
                            const std::vector<JointBox>& boxes) {
    const RigSpec skeleton = zoraSkeleton();
    const std::vector<std::array<float, 3>> rests = restPlaces(skeleton);
    ModelGroup group{.name = subset}; // the shape names its material by the group's subset
    ModelMesh mesh{.name = name + "_gmdc"};
    std::map<std::uint16_t, std::pair<std::array<float, 3>, std::array<float, 3>>> extents; // by joint: low, high
    std::vector<std::uint8_t> slots;
    for (const JointBox& box : boxes) {
        const auto joint = static_cast<std::uint16_t>(jointIndex(skeleton, box.joint));
        auto slot = std::find(group.joints.begin(), group.joints.end(), joint);
        if (slot == group.joints.end()) slot = group.joints.insert(group.joints.end(), joint);
        const ModelGroup made = boxGroup(box.low, box.high);
        if (group.elements.empty()) group.elements.resize(3);
        for (std::size_t e = 0; e < 3; ++e) {
            group.elements[e].kind = made.elements[e].kind;
            group.elements[e].floatsPerEntry = made.elements[e].floatsPerEntry;
            group.elements[e].floats.insert(group.elements[e].floats.end(), made.elements[e].floats.begin(),
                                            made.elements[e].floats.end());
        }
        const auto first = static_cast<std::uint16_t>(slots.size() / 4);
        for (const std::uint16_t index : made.indices)
            group.indices.push_back(static_cast<std::uint16_t>(first + index));
        for (std::size_t v = 0; v < made.elements[0].floats.size() / 3; ++v)
            slots.insert(slots.end(), {static_cast<std::uint8_t>(slot - group.joints.begin()), 255, 255, 255});
        // Each box is picked by its joint's hull, held in the joint's own space, so that it is picked where it is
        // posed; boxes on one joint share the hull around them all.
        auto& [low, high] = extents.try_emplace(joint, box.low, box.high).first->second;
        for (std::size_t c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], box.low[c]);
            high[c] = std::max(high[c], box.high[c]);
        }
    }
    mesh.hulls.resize(std::size_t(extents.rbegin()->first) + 1);
    for (const auto& [joint, extent] : extents) {
        const std::array<float, 3>& rest = rests[joint];
        std::array<float, 3> low{}, high{};
        for (std::size_t c = 0; c < 3; ++c) {
            low[c] = extent.first[c] - rest[c];
            high[c] = extent.second[c] - rest[c];
        }
        mesh.hulls[joint] = boxHull(low, high);
    }
    const std::size_t vertices = slots.size() / 4;
    group.elements.push_back({.kind = elementkind::kJointSlots, .packed = slots});
    group.elements.push_back(
        {.kind = elementkind::kJointWeights, .floats = std::vector<float>(vertices, 1.0f), .floatsPerEntry = 1});
    mesh.groups = {group};
    // Block 1 is the shape, under the root joint; block j + 2 is joint j.
    std::vector<ModelNode> nodes{{.kind = ModelNode::Kind::shapeRef, .shapes = {0}}};
    std::vector<std::uint32_t> roots;
    for (std::size_t j = 0; j < skeleton.joints.size(); ++j) {
        const JointSpec& bone = skeleton.joints[j];
        nodes.push_back(
            {.name = bone.name, .position = bone.place, .rotation = bone.turn, .joint = static_cast<std::uint32_t>(j)});
        const auto block = static_cast<std::uint32_t>(j + 2);
        if (bone.parent < 0)
            roots.push_back(block);
        else
            nodes[static_cast<std::size_t>(bone.parent) + 1].children.push_back(block);
        mesh.inverseBinds.push_back({.translation = {-rests[j][0], -rests[j][1], -rests[j][2]}});
    }
    nodes[1].children.insert(nodes[1].children.begin(), 1);
    const ModelSpec spec{
        .name = name,
        .roots = roots,
        .nodes = nodes,
        .shapeLinks = {name + "_shpe"},
        .shapes = {{.name = name + "_shpe", .entries = {{.geometry = name + "_gmnd"}}, .parts = {{subset, material}}}},
        .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}};
    return modelResources(spec);
}

} // namespace

SceneResources zoraPartModel(const SampleZoraPart& part, const std::string& subset) {
    return skinnedBoxes(part.model, subset, materialOf(part), {{part.joint, part.low, part.high}});
}

const std::array<SampleZoraPart, 3>& sampleZoraParts() {
    static const std::array<SampleZoraPart, 3> parts = {{
        {"sample-zora-body", 8, "spine", {-0.2f, -0.15f, 0.75f}, {0.2f, 0.15f, 1.45f}, {150, 90, 200}},
        {"sample-zora-face", 2, "head", {-0.13f, -0.13f, 1.45f}, {0.13f, 0.13f, 1.8f}, {230, 180, 140}},
        {"sample-zora-hair", 1, "head", {-0.15f, -0.15f, 1.8f}, {0.15f, 0.15f, 1.92f}, {90, 50, 20}},
    }};
    return parts;
}

SceneResources sampleZoraModels() {
    const RigSpec skeleton = zoraSkeleton();
    SceneResources resources{{sceneKey(scenetype::kCres, skeleton.name + "_cres"), skeleton.cres()},
                             {sceneKey(anim::kResourceType, std::string(kZoraIdle) + "_anim"), idleBytes()}};
    for (const SampleZoraPart& part : sampleZoraParts()) {
        const bool body = part.partType == kBodyPart;
        for (SceneResource& resource :
             body ? skinnedBoxes(part.model, "body", materialOf(part), bodyBoxes(part)) : zoraPartModel(part, "body"))
            resources.push_back(std::move(resource));
        resources.push_back(colourMaterial(materialOf(part), part.colour));
    }
    return resources;
}

SceneResource sampleIdleTable() {
    // The strings before it are other idles' names, which must not be taken.
    std::vector<str::Entry> entries(kIdleString, {.language = 1, .text = "", .description = {}});
    entries.push_back({.language = 1, .text = kZoraIdle, .description = {}});
    return {{codetype::kStr, kPeopleGroup, kAdultIdles, 0}, str::writeRecord({"texts", entries})};
}

SceneResources sampleCharacterLook() {
    return characterLook(sampleZoraParts(), {{"age", "8"}, {"gender", "1"}, {"species", "1"}});
}

SceneResources characterLook(std::span<const SampleZoraPart> parts, const TextValues& properties) {
    // Reference n is part n; the skeleton comes last.
    std::vector<scenegraph::Link> references;
    std::vector<OutfitListValues> lists;
    SceneResources own;
    for (std::uint32_t n = 0; n < parts.size(); ++n) {
        const std::uint32_t instance = kFirstPart + n;
        references.push_back({charactertype::kPartSet, kCharacterOwnGroup, instance, 0});
        lists.push_back({.key = kEveryday << 16 | parts[n].partType, .entries = {n}});
        own.push_back(propertyResource({charactertype::kPartSet, kCharacterOwnGroup, instance, 0},
                                       {{"name", parts[n].model}, {"resourcekeyidx", "0"}}));
        own.push_back({{charactertype::kReferences, kCharacterOwnGroup, instance, 0},
                       referenceList({linkOf(sceneKey(scenetype::kCres, std::string(parts[n].model) + "_cres"))})});
    }
    references.push_back(linkOf(sceneKey(scenetype::kCres, zoraSkeleton().name + "_cres")));
    TextValues values = properties;
    values.insert(values.end(),
                  {{"activecat", std::to_string(kEveryday)}, {"skeletonkeyidx", std::to_string(parts.size())}});
    return characterResources(ageDataValues(values, lists), references, own);
}

} // namespace wrn::test
