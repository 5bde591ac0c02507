/*
 * Builds the cameras and lights that catalog, hair and family pictures are drawn with, from named
 * resource nodes and the light resources they link to. The camera is either read from a node entry
 * that carries view values or worked out from a box. Lights take one path: the rig's links are
 * parsed into light resources, then matched by name to the rig's light entries and turned through
 * their ancestors. Object pictures keep just the brightest few, the others keep them all. A camera
 * or rig node that can't be read gives an empty optional, whereas an unreadable light is simply
 * left out.
 */
#include "scene/pictures/picture_views.h"

#include "scene/model/transform.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wrn::scene {
namespace {

using Quat = std::array<float, 4>;
using Vec = std::array<float, 3>;

// portraitLighting sets the same share. Object pictures don't set it; they set an override colour
// instead.
constexpr float kPictureOwnColourShare = 0.4f;
constexpr std::uint32_t kResourceNodeType = 0xE519C933;
constexpr std::uint32_t kLightTypeHigh = 0xC9C81B; // upper 24 bits of every light resource type
constexpr std::size_t kObjectPictureLights = 4;
constexpr std::array<float, 3> kObjectPictureColour{0.5f, 0.6f, 0.75f};
// From 20 degrees to the side and 30 above, and the matching up.
constexpr std::array<float, 3> kObjectEyeDirection{-0.2961982f, 0.8137976f, 0.49999994f};
// Unit length and at right angles to kObjectEyeDirection (their dot product is 0), so changing one
// means working out the other again.
constexpr std::array<float, 3> kObjectUp{0.17101011f, -0.46984625f, 0.86602545f};
constexpr float kPictureField = 0.34906584f; // 20 degrees

// A missing, unreadable or unparsable resource is simply absent.
std::optional<scenegraph::ResourceNode> resourceNamed(Assets& assets, const std::string& name) {
    try {
        const auto bytes = assets.byName(kResourceNodeType, name);
        if (!bytes) return std::nullopt;
        return scenegraph::parseResourceNode(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "zoramark_" and one or two decimal digits, nothing more.
std::optional<int> markNumber(const std::string& name) {
    static constexpr std::string_view kPrefix = "zoramark_";
    // compare gives non-zero on a mismatch. The match is case-sensitive, so the caller lowers the
    // name first. The size limits leave one or two characters after the prefix, which keeps the
    // number between 0 and 99.
    if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 2 || name.compare(0, kPrefix.size(), kPrefix))
        return std::nullopt;
    int number = 0;
    for (std::size_t k = kPrefix.size(); k < name.size(); ++k) {
        if (name[k] < '0' || name[k] > '9') return std::nullopt;
        // "07" goes 0, then 0 * 10 + 7 = 7, so "zoramark_7" and "zoramark_07" are the same mark.
        number = number * 10 + (name[k] - '0');
    }
    return number;
}

// Enough to order colours by strength, since taking the square root would not change which is
// larger.
float squaredLength(const Vec& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// Hamilton product: b turns first.
Quat times(const Quat& a, const Quat& b) {
    // Components are stored x, y, z, w, with the real part at index 3. The product depends on the
    // order of its arguments, so swapping them turns entries about the wrong axes.
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Vec turned(const Quat& turn, Vec v) {
    Transform::of({0, 0, 0}, turn).apply(v.data(), false);
    return v;
}

// The parent's index for each entry, or -1 for a root. An entry that lists itself and child
// indices past the end are ignored, and the first lister wins. Longer loops stay possible: if 0
// lists 1 and 1 lists 0, each is the other's parent, so code that climbs this table must limit its
// steps.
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
            // Each ancestor goes on the left because it turns last: for C under B under A this
            // makes B * C, then A * (B * C).
            turn = times(node.nodes[static_cast<std::size_t>(p)].rotation, turn);
            p = parent[static_cast<std::size_t>(p)];
        }
        turns[i] = turn;
    }
    return turns;
}

void addRigLights(const scenegraph::ResourceNode& rig, const std::vector<scenegraph::LightResource>& lights,
                  const content::Lighting& definitions, ObjectLighting& lighting) {
    // Holds pointers into `lights`, which must stay unchanged while the map is used. emplace
    // ignores a key that is already there, which is what makes the first of equal names count.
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
        // Looked up by the name as spelled in the rig, not the lowered one. Intensity and colour
        // fall back to the resource separately, so a definition may override just one of them.
        const auto* definition = definitions.light(entry.name);
        const float intensity = definition && definition->intensity ? *definition->intensity : resource.intensity;
        const Vec colour = definition && definition->color ? *definition->color : resource.color;
        // Written as a negated test so that a NaN intensity is dropped together with zero and
        // negative ones.
        if (!(intensity > 0)) continue;
        // Folding the intensity in lets the brightness sort compare one value: colour (1, 0.5, 0)
        // at intensity 2 becomes (2, 1, 0).
        const Vec lit{colour[0] * intensity, colour[1] * intensity, colour[2] * intensity};
        if (resource.kind == "cAmbientLight") {
            // Ambient lights add up, on top of what the caller's lighting already holds. Kinds
            // other than these two contribute nothing.
            for (std::size_t a = 0; a < 3; ++a)
                lighting.ambient[a] += lit[a];
        } else if (resource.kind == "cDirectionalLight") {
            ObjectLighting::Light light;
            // A directional light points along its entry's local +z, so it needs the turn composed
            // through the ancestors, not the entry's own rotation.
            light.direction = turned(turns[i], {0, 0, 1});
            light.colour = lit;
            lighting.lights.push_back(light);
        }
    }
}

std::vector<scenegraph::LightResource> rigLights(Assets& assets, const std::vector<scenegraph::Link>& links) {
    std::vector<scenegraph::LightResource> lights;
    for (const scenegraph::Link& link : links) {
        // Only the upper 24 bits are compared, so 0xC9C81B00 to 0xC9C81BFF all pass.
        if ((link.type >> 8) != kLightTypeHigh) continue;
        try {
            const auto bytes = assets.byKey(link);
            if (bytes) lights.push_back(scenegraph::parseLight(*bytes));
        } catch (const std::exception&) {
            // Left out alone; the rig's other lights still count.
        }
    }
    return lights;
}

bool addObjectPictureLights(Assets& assets, ObjectLighting& lighting) {
    // Set before the rig is read, so it stays changed when this returns false; both callers then
    // discard their view.
    lighting.overrideColour = kObjectPictureColour;
    const auto rig = resourceNamed(assets, "Thumbnails_cres");
    if (!rig) return false;
    addRigLights(*rig, rigLights(assets, rig->links), assets.lighting, lighting);
    // Strongest first, so the cut below drops the weakest. A stable sort keeps equally strong
    // lights in rig order, which makes the choice among them repeatable. Ambient light is summed
    // elsewhere and takes none of the four places.
    std::stable_sort(lighting.lights.begin(), lighting.lights.end(),
                     [](const ObjectLighting::Light& a, const ObjectLighting::Light& b) {
                         return squaredLength(a.colour) > squaredLength(b.colour);
                     });
    if (lighting.lights.size() > kObjectPictureLights) lighting.lights.resize(kObjectPictureLights);
    return true;
}

std::optional<PictureView> objectPictureView(Assets& assets, std::array<float, 3> min, std::array<float, 3> max) {
    // The negated form also rejects a box with a NaN bound, as every comparison with NaN is false.
    if (!(min[0] <= max[0] && min[1] <= max[1] && min[2] <= max[2])) return std::nullopt;
    PictureView view;
    if (!addObjectPictureLights(assets, view.lighting)) return std::nullopt;
    const float t = std::tan(kPictureField / 2);
    // Whatever lies below the ground at z = 0 is left out of the framing: z from -0.5 to 1.5
    // counts as 0 to 1.5. A box wholly below the ground gets height 0.
    const float bottom = std::max(min[2], 0.0f);
    const float h = std::max(max[2], bottom) - bottom;
    const float w = max[0] - min[0];
    const Vec centre{min[0] + w / 2, min[1] + (max[1] - min[1]) / 2, bottom + h / 2};
    // The larger of width and height fills the field; a flat box goes by its width.
    const float d = std::max(((w / h) < 1 ? h : w) / (2 * t), 0.01f);
    // Half the depth is added so that a deep box doesn't bring its front closer to the eye. A box
    // 1 wide, 2 high and 1 deep standing on the ground goes by its height: d = 2 / (2 * tan 10°),
    // about 5.67, and e is about 6.17. With zero height, w / h is infinite or NaN, so the width is
    // used, and d never falls under 0.01.
    const float e = (max[1] - min[1]) / 2 + d;
    view.camera.target = centre;
    view.camera.eye = {centre[0] + e * kObjectEyeDirection[0], centre[1] + e * kObjectEyeDirection[1],
                       centre[2] + e * kObjectEyeDirection[2]};
    view.camera.up = kObjectUp;
    view.camera.fieldOfView = kPictureField;
    view.camera.near = 0.8f * d;
    view.camera.far = 1.2f * e;
    return view;
}

namespace {

// The first entry with camera values, looking along its local +y with its local +z up. The eye is the entry's
// own translation, not carried through its parents.
std::optional<PortraitCamera> cameraOf(const scenegraph::ResourceNode& node) {
    const std::vector<Quat> turns = worldTurns(node);
    for (std::size_t i = 0; i < node.nodes.size(); ++i) {
        const scenegraph::SceneNode& entry = node.nodes[i];
        // Entries without view values are passed over, so the order of entries decides which
        // camera is used.
        if (!entry.view) continue;
        PortraitCamera camera;
        camera.eye = entry.position;
        const Vec ahead = turned(turns[i], {0, 1, 0});
        // Only the direction from the eye matters here; the target is simply one local +y step
        // ahead.
        camera.target = {entry.position[0] + ahead[0], entry.position[1] + ahead[1], entry.position[2] + ahead[2]};
        camera.up = turned(turns[i], {0, 0, 1});
        camera.fieldOfView = entry.view->fieldOfView;
        camera.near = entry.view->nearDistance;
        camera.far = entry.view->farDistance;
        return camera;
    }
    return std::nullopt;
}

} // namespace

// Camera and rig may be separate resources: entries of `camera` give no light, and camera entries
// of `rig` are not looked at.
std::optional<PictureView> pictureView(const scenegraph::ResourceNode& camera, const scenegraph::ResourceNode& rig,
                                       const std::vector<scenegraph::LightResource>& lights,
                                       const content::Lighting& definitions) {
    const auto placed = cameraOf(camera);
    if (!placed) return std::nullopt;
    PictureView view;
    view.camera = *placed;
    view.lighting.ownColourShare = kPictureOwnColourShare;
    addRigLights(rig, lights, definitions, view.lighting);
    return view;
}

std::optional<PictureView> hairPictureView(Assets& assets, PictureAge age) {
    static constexpr std::array<const char*, 4> kAgeWords{"toddler", "child", "teen", "adult"};
    // The enum value is the index, so the words must stand in the order of PictureAge's values. A
    // value past the end uses "adult".
    const auto word = kAgeWords[std::clamp(static_cast<std::size_t>(age), std::size_t{0}, kAgeWords.size() - 1)];
    // For a teen the name is
    // "casThumbnailCameras2_camera_thumbnail_teen_face_hair_squareShape_cres".
    const auto camera = resourceNamed(assets, std::string("casThumbnailCameras2_camera_thumbnail_") + word +
                                                  "_face_hair_squareShape_cres");
    const auto rig = resourceNamed(assets, "casThumbnailCameras2_cres");
    if (!camera || !rig) return std::nullopt;
    return pictureView(*camera, *rig, rigLights(assets, rig->links), assets.lighting);
}

std::optional<FamilyPictureStage> familyPictureStage(Assets& assets, const std::string& name) {
    const auto rig = resourceNamed(assets, "casNeighborhoodPose_cres");
    const auto camera =
        resourceNamed(assets, "casNeighborhoodPose_camera_thumbnail_casNeighborhoodPose_" + name + "Shape_cres");
    if (!rig || !camera) return std::nullopt;
    const auto view = pictureView(*camera, *rig, rigLights(assets, rig->links), assets.lighting);
    if (!view) return std::nullopt;
    FamilyPictureStage stage;
    stage.camera = view->camera;
    stage.lighting = view->lighting;
    const std::vector<int> parent = parents(*rig);
    for (std::size_t i = 0; i < rig->nodes.size(); ++i) {
        const auto number = markNumber(lower(rig->nodes[i].name));
        // The first entry with a number keeps it; later ones with the same number are skipped.
        if (!number || stage.marks.count(*number)) continue;
        Transform place = Transform::of(rig->nodes[i].position, rig->nodes[i].rotation);
        int p = parent[i];
        for (std::size_t step = 0; p >= 0 && step < rig->nodes.size(); ++step) {
            const auto& above = rig->nodes[static_cast<std::size_t>(p)];
            // The ancestor goes on the left so that its place applies after the entry's own:
            // unrotated, a mark at x = 1 under a parent at x = 2 ends at x = 3. The step limit
            // ends the climb if the parents form a loop.
            place = Transform::of(above.position, above.rotation) * place;
            p = parent[static_cast<std::size_t>(p)];
        }
        stage.marks.emplace(*number, place);
    }
    // A rig without marks still gives a stage, with an empty map, so callers can't count on
    // finding a given number.
    return stage;
}

std::optional<PictureView> objectPictureView(Assets& assets, const std::string& resource) {
    const auto node = resourceNamed(assets, resource);
    if (!node) return std::nullopt;
    const auto camera = cameraOf(*node);
    if (!camera) return std::nullopt;
    PictureView view;
    view.camera = *camera;
    // The object's camera alone is not enough: without the thumbnail rig there is no view.
    if (!addObjectPictureLights(assets, view.lighting)) return std::nullopt;
    return view;
}

} // namespace wrn::scene
