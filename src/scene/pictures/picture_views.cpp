#include "scene/pictures/picture_views.h"

#include "scene/model/transform.h"

#include <string>
#include <unordered_map>

namespace wrn::scene {
namespace {

using Quat = std::array<float, 4>;
using Vec = std::array<float, 3>;

constexpr float kPictureOwnColourShare = 0.4f;

// Hamilton product: b turns first.
Quat times(const Quat& a, const Quat& b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Vec turned(const Quat& turn, Vec v) {
    Transform::of({0, 0, 0}, turn).apply(v.data(), false);
    return v;
}

std::vector<int> parents(const scenegraph::ResourceNode& node) {
    std::vector<int> parent(node.nodes.size(), -1);
    for (std::size_t p = 0; p < node.nodes.size(); ++p)
        for (std::uint32_t child : node.nodes[p].children)
            if (child < parent.size() && child != p && parent[child] < 0) parent[child] = static_cast<int>(p);
    return parent;
}

} // namespace

std::vector<Quat> worldTurns(const scenegraph::ResourceNode& node) {
    const std::vector<int> parent = parents(node);
    std::vector<Quat> turns(node.nodes.size());
    for (std::size_t i = 0; i < node.nodes.size(); ++i) {
        Quat turn = node.nodes[i].rotation;
        // Bounded by the entry count, so a parent loop in the data cannot hang us.
        int p = parent[i];
        for (std::size_t step = 0; p >= 0 && step < node.nodes.size(); ++step) {
            turn = times(node.nodes[static_cast<std::size_t>(p)].rotation, turn);
            p = parent[static_cast<std::size_t>(p)];
        }
        turns[i] = turn;
    }
    return turns;
}

void addRigLights(const scenegraph::ResourceNode& rig, const std::vector<scenegraph::LightResource>& lights,
                  const content::Lighting& definitions, ObjectLighting& lighting) {
    std::unordered_map<std::string, const scenegraph::LightResource*> byName;
    for (const auto& light : lights)
        byName.emplace(lower(light.name), &light);
    const std::vector<Quat> turns = worldTurns(rig);
    for (std::size_t i = 0; i < rig.nodes.size(); ++i) {
        const scenegraph::SceneNode& entry = rig.nodes[i];
        const std::string name = lower(entry.name);
        // The thumbnail rigs' own marker light is not one the pictures are lit by.
        if (entry.kind != scenegraph::kNodeLightRef || name == "casthumb_z") continue;
        const auto found = byName.find(name);
        if (found == byName.end()) continue;
        const scenegraph::LightResource& resource = *found->second;
        const auto* definition = definitions.light(entry.name);
        const float intensity = definition && definition->intensity ? *definition->intensity : resource.intensity;
        const Vec colour = definition && definition->color ? *definition->color : resource.color;
        if (!(intensity > 0)) continue;
        const Vec lit{colour[0] * intensity, colour[1] * intensity, colour[2] * intensity};
        if (resource.kind == "cAmbientLight") {
            for (std::size_t a = 0; a < 3; ++a)
                lighting.ambient[a] += lit[a];
        } else if (resource.kind == "cDirectionalLight") {
            ObjectLighting::Light light;
            light.direction = turned(turns[i], {0, 0, 1});
            light.colour = lit;
            lighting.lights.push_back(light);
        }
    }
}

std::optional<PictureView> pictureView(const scenegraph::ResourceNode& camera, const scenegraph::ResourceNode& rig,
                                       const std::vector<scenegraph::LightResource>& lights,
                                       const content::Lighting& definitions) {
    const std::vector<Quat> turns = worldTurns(camera);
    for (std::size_t i = 0; i < camera.nodes.size(); ++i) {
        const scenegraph::SceneNode& entry = camera.nodes[i];
        if (!entry.view) continue;
        PictureView view;
        // The eye is the entry's own translation, not carried through its parents.
        view.camera.eye = entry.position;
        const Vec ahead = turned(turns[i], {0, 1, 0});
        view.camera.target = {entry.position[0] + ahead[0], entry.position[1] + ahead[1], entry.position[2] + ahead[2]};
        view.camera.up = turned(turns[i], {0, 0, 1});
        view.camera.fieldOfView = entry.view->fieldOfView;
        view.camera.near = entry.view->nearDistance;
        view.camera.far = entry.view->farDistance;
        view.lighting.ownColourShare = kPictureOwnColourShare;
        addRigLights(rig, lights, definitions, view.lighting);
        return view;
    }
    return std::nullopt;
}

} // namespace wrn::scene
