#include "support/sample_zora.h"

#include "formats/code/str.h"
#include "formats/scene/anim.h"
#include "support/box_hull.h"
#include "support/character_file.h"
#include "support/code_package_builder.h"
#include "support/sample_scene.h"
#include "support/zora_rig.h"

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

} // namespace

// The part's box with every vertex wholly on its joint, under a copy of the skeleton's joints whose inverse binds
// take the box from where the joint rests back to the joint's own space.
SceneResources zoraPartModel(const SampleZoraPart& part, const std::string& subset) {
    const RigSpec skeleton = zoraSkeleton();
    const auto joint = static_cast<std::uint16_t>(jointIndex(skeleton, part.joint));
    ModelGroup box = boxGroup(part.low, part.high);
    box.name = subset; // the shape names its material by the group's subset
    const std::size_t vertices = box.elements[0].floats.size() / 3;
    std::vector<std::uint8_t> slots;
    for (std::size_t v = 0; v < vertices; ++v)
        slots.insert(slots.end(), {0, 255, 255, 255});
    box.elements.push_back({.kind = elementkind::kJointSlots, .packed = slots});
    box.elements.push_back(
        {.kind = elementkind::kJointWeights, .floats = std::vector<float>(vertices, 1.0f), .floatsPerEntry = 1});
    box.joints = {joint};

    const std::string name = part.model;
    ModelMesh mesh{.name = name + "_gmdc", .groups = {box}};
    // The box is picked by its joint's hull, held in the joint's own space, so that it is picked where it is posed.
    const std::vector<std::array<float, 3>> rests = restPlaces(skeleton);
    const std::array<float, 3>& rest = rests[joint];
    mesh.hulls.resize(std::size_t(joint) + 1);
    mesh.hulls[joint] = boxHull({part.low[0] - rest[0], part.low[1] - rest[1], part.low[2] - rest[2]},
                                {part.high[0] - rest[0], part.high[1] - rest[1], part.high[2] - rest[2]});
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
    const ModelSpec spec{.name = name,
                         .roots = roots,
                         .nodes = nodes,
                         .shapeLinks = {name + "_shpe"},
                         .shapes = {{.name = name + "_shpe",
                                     .entries = {{.geometry = name + "_gmnd"}},
                                     .parts = {{subset, materialOf(part)}}}},
                         .geometries = {{.name = name + "_gmnd", .meshes = {mesh}}}};
    return modelResources(spec);
}

const std::array<SampleZoraPart, 3>& sampleZoraParts() {
    static const std::array<SampleZoraPart, 3> parts = {{
        {"sample-zora-body", 8, "spine", {-0.2f, -0.15f, 0.1f}, {0.2f, 0.15f, 1.45f}, {150, 90, 200}},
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
        for (SceneResource& resource : zoraPartModel(part, "body"))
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
