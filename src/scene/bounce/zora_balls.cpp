/*
 * Turns posed, skinned Zora meshes into coloured balls that stand for their joints in the bounce
 * light. Rest balls are measured once per mesh from the vertices that lean on each joint, then
 * kept in a static cache tied to the current lit ground. Each call carries those rest balls
 * through the joint and instance transforms, works out the light on six sides and appends three
 * entries a ball. The cache must be matched against the ground before any mesh entry is read,
 * because mesh indices mean nothing outside their scene.
 */
#include "scene/bounce/zora_balls.h"

#include "scene/bounce/bounce_values.h"
#include "scene/bounce/lit_ground.h"
#include "scene/bounce/texture_look.h"
#include "scene/posing/posing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace wrn::scene::litground {

namespace {

// The test runs before a ball is added: at 511 balls the output holds 511 * 48 = 24528 bytes and
// one more may go in, at 512 it holds 24576 and the loop stops.
constexpr std::size_t kMostBallBytes = 24561; // 512 balls of three entries fit below it, 513 don't
constexpr std::size_t kBallLights = 8;
constexpr std::size_t kLeastBallVertices = 12;

using Float3 = std::array<float, 3>;

// The order is part of the output: colours are packed in this sequence, so reordering the faces
// would swap the sides a reader of the entries sees.
constexpr std::array<Float3, 6> kFaces{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};

// One joint's share of a body part at rest, in mesh space.
struct RestBall {
    std::size_t joint = 0;
    Float3 centre{};
    float radius = 0;
    Float3 colour{};
};

// Running totals over the vertices given to one joint. They are doubles because the radius comes
// from subtracting two nearly equal squares, where float totals over many vertices would lose the
// difference.
struct JointSum {
    std::array<double, 3> position{};
    double squares = 0;
    std::array<double, 3> colour{};
    std::size_t count = 0;
};

struct CachedBalls {
    std::vector<std::int64_t> signature{};
    std::vector<RestBall> balls{};
};

// Rest balls by mesh index. Mesh indices restart in every scene, so the cache holds only while the lit ground
// stays the same, and a mesh's entry only while its positions, primitives and their materials and textures do.
struct BallCache {
    // Weak, so the cache doesn't keep an old ground alive. It still holds on to the control block,
    // which lets a new ground at a reused address be told from the old one.
    std::weak_ptr<const LitGround> ground{};
    const LitGround* groundAddress = nullptr;
    std::unordered_map<int, CachedBalls> meshes{};
    // Kept between calls so that building a signature reuses the same storage.
    std::vector<std::int64_t> signature{};                        // scratch
    // The pointers lead into the pose of the current call; the map is cleared and refilled before
    // each use, so nothing may read it between calls.
    std::unordered_map<std::uint64_t, const Transform*> worlds{}; // scratch
};

BallCache& ballCache() {
    static BallCache cache;
    return cache;
}

// Address and ownership must both agree. Two empty pointers also count as the same ground, so
// calls without one don't reset the cache again.
bool sameGround(const BallCache& cache, const std::shared_ptr<const LitGround>& ground) {
    return cache.groundAddress == ground.get() && !cache.ground.owner_before(ground) &&
           !ground.owner_before(cache.ground);
}

const Material* materialOf(const Scene& scene, int index) {
    return index >= 0 && std::size_t(index) < scene.materials.size() ? &scene.materials[std::size_t(index)] : nullptr;
}

// Position count, primitive count, then material and texture index per primitive. Two primitives
// with 300 and 600 position floats, materials 4 and 5 and textures 7 and none give 900, 2, 4, 7,
// 5, -1. Coordinates are not compared, so moving vertices without changing their number keeps the
// old balls.
void signatureOf(const Scene& scene, const Mesh& mesh, std::vector<std::int64_t>& out) {
    out.clear();
    std::int64_t positions = 0;
    for (const Primitive& primitive : mesh.primitives)
        positions += std::int64_t(primitive.positions.size());
    out.push_back(positions);
    out.push_back(std::int64_t(mesh.primitives.size()));
    for (const Primitive& primitive : mesh.primitives) {
        const Material* material = materialOf(scene, primitive.material);
        out.push_back(primitive.material);
        out.push_back(material ? material->texture : -1);
    }
}

// 1.75 gives 0.75, while a negative value, NaN or infinity gives 0, so the conversion to a texel
// index below stays defined.
float fraction(float value) {
    const float part = value - std::trunc(value);
    return part >= 0 ? part : 0; // NaN too
}

Float3 surfaceColour(const LookLevel& level, float u, float v) {
    // The product can round up to the full side, so the index is held at the last texel. Sides are
    // at least 1, which keeps side - 1 from wrapping.
    const auto texel = [](float f, std::uint32_t side) { return std::min(std::uint32_t(f * float(side)), side - 1); };
    // A texel the stored level's bytes don't hold counts as white.
    return texelColour(level, texel(fraction(u), level.width), texel(fraction(v), level.height))
        .value_or(Float3{1, 1, 1});
}

void addPrimitive(const Scene& scene, const Mesh& mesh, const Primitive& primitive, std::vector<JointSum>& sums) {
    if (!isSkinned(primitive)) return;
    const Material* material = materialOf(scene, primitive.material);
    // Relies on the order of AlphaMode: kBlend and whatever is declared after it are left out of
    // the balls.
    if (material && int(material->alphaMode) >= int(AlphaMode::kBlend)) return;
    const std::size_t vertices = primitive.positions.size() / 3;
    std::optional<LookLevel> level;
    // Without a valid texture index and exactly two coordinates a vertex, the level stays unset
    // and the vertices take the plain material colour.
    if (material && material->texture >= 0 && std::size_t(material->texture) < scene.images.size() &&
        primitive.uvs.size() == 2 * vertices)
        level = lookLevel(scene.images[std::size_t(material->texture)]);
    for (std::size_t v = 0; v < vertices; ++v) {
        // The whole vertex goes to its heaviest joint; on a tie the earlier slot wins. Weights
        // 0.2, 0.5, 0.3, 0 pick the second slot. Both bone arrays must hold four entries a vertex.
        std::size_t slot = 4 * v;
        for (std::size_t s = 4 * v + 1; s < 4 * v + 4; ++s)
            if (primitive.boneWeights[s] > primitive.boneWeights[slot]) slot = s;
        const std::size_t joint = primitive.boneIndices[slot];
        // Written as a negated comparison so that a NaN weight is skipped along with zero and
        // negative ones.
        if (joint >= mesh.joints.size() || !(primitive.boneWeights[slot] > 0)) continue;
        Float3 colour{1, 1, 1};
        if (level) colour = surfaceColour(*level, primitive.uvs[2 * v], primitive.uvs[2 * v + 1]);
        if (material)
            for (std::size_t k = 0; k < 3; ++k)
                colour[k] *= material->color[k];
        JointSum& sum = sums[joint];
        for (std::size_t k = 0; k < 3; ++k) {
            const double p = primitive.positions[3 * v + k];
            sum.position[k] += p;
            sum.squares += p * p;
            sum.colour[k] += colour[k];
        }
        ++sum.count;
    }
}

std::vector<RestBall> restBalls(const Scene& scene, const Mesh& mesh) {
    std::vector<JointSum> sums(mesh.joints.size());
    for (const Primitive& primitive : mesh.primitives)
        addPrimitive(scene, mesh, primitive, sums);
    std::vector<RestBall> balls;
    for (std::size_t joint = 0; joint < sums.size(); ++joint) {
        const JointSum& sum = sums[joint];
        // Joints with few vertices get no ball, which also keeps the divisions below away from a
        // zero count.
        if (sum.count < kLeastBallVertices) continue;
        const double n = double(sum.count);
        RestBall ball{.joint = joint};
        double centreSquared = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const double mean = sum.position[k] / n;
            ball.centre[k] = float(mean);
            ball.colour[k] = float(sum.colour[k] / n);
            centreSquared += mean * mean;
        }
        // Root mean square distance from the centre: mean of the squares less the square of the
        // mean. Vertices at x = -1 and x = 1 give 2 / 2 - 0 = 1, so radius 1. Rounding can push
        // the difference just below zero, hence the floor before the root.
        ball.radius = float(std::sqrt(std::max(0.0, sum.squares / n - centreSquared)));
        balls.push_back(ball);
    }
    return balls;
}

// The index must already be checked against the scene's meshes. The returned reference stays good
// while other meshes are added, but not past the clearing of the cache. A mesh that yields no
// balls is measured again on each call.
const std::vector<RestBall>& cachedBalls(BallCache& cache, const Scene& scene, int meshIndex) {
    const Mesh& mesh = scene.meshes[std::size_t(meshIndex)];
    signatureOf(scene, mesh, cache.signature);
    CachedBalls& entry = cache.meshes[meshIndex];
    if (entry.balls.empty() || entry.signature != cache.signature) {
        entry.balls = restBalls(scene, mesh);
        entry.signature = cache.signature;
    }
    return entry.balls;
}

// The light reaching a point from one of the six sides (`side` a world direction); no sun shares or spot cones.
Float3 lightFrom(const ObjectLighting& lighting, const Float3& c, const Float3& side) {
    Float3 light = lighting.ambient;
    // Lights count in list order, so those after the eighth add nothing.
    const std::size_t count = std::min(lighting.lights.size(), kBallLights);
    for (std::size_t i = 0; i < count; ++i) {
        const ObjectLighting::Light& source = lighting.lights[i];
        float f = 0;
        // A point light's direction and strength depend on where the ball is; other lights use one
        // direction everywhere. Either way a light behind the side adds zero rather than darkening
        // it.
        if (source.point) {
            const PointReach reach = pointReach(source, c);
            f = reach.share *
                std::max(0.0f, side[0] * reach.toward[0] + side[1] * reach.toward[1] + side[2] * reach.toward[2]);
        } else {
            f = std::max(0.0f,
                         side[0] * source.direction[0] + side[1] * source.direction[1] + side[2] * source.direction[2]);
        }
        for (std::size_t k = 0; k < 3; ++k)
            light[k] += source.colour[k] * f;
    }
    return light;
}

struct Frame {
    const LitGround& ground;
    std::array<Float3, 6> sides{}; // kFaces in world directions
    std::vector<std::array<float, 4>>& out;
};

void addBall(Frame& frame, const RestBall& ball, const Transform& joint, const Transform& world,
             const ObjectLighting& lighting) {
    // The centre goes from mesh space through the joint, then through the instance into the world.
    // The floor lookup needs lot space, so a copy takes one step more while the world position is
    // kept for output.
    Float3 c = ball.centre;
    joint.apply(c.data(), true);
    world.apply(c.data(), true);
    Float3 lot = c;
    frame.ground.transform.apply(lot.data(), true);
    const Float3 floor = averageAt(frame.ground, lot[0], lot[1], lot[2]);
    std::array<std::uint32_t, 6> colours{};
    for (std::size_t d = 0; d < 6; ++d) {
        const Float3 light = lightFrom(lighting, c, frame.sides[d]);
        // The floor's share is subtracted, so a channel can be negative: by the packing rule 0 is
        // stored as 127 and -1 as trunc(0.25 * 255) = 63.
        colours[d] = packBounce({light[0] * ball.colour[0] - floor[0], light[1] * ball.colour[1] - floor[1],
                                 light[2] * ball.colour[2] - floor[2]},
                                0);
    }
    // Keeps the packed bits exactly as they are; converting the integer to a float by value would
    // round away low bits.
    const auto bits = [&](std::size_t d) { return std::bit_cast<float>(colours[d]); };
    frame.out.push_back({c[0], c[1], c[2], ball.radius});
    frame.out.push_back({bits(0), bits(1), bits(2), bits(3)});
    frame.out.push_back({bits(4), bits(5), 0, 0});
}

bool full(const std::vector<std::array<float, 4>>& out) {
    return out.size() * sizeof(std::array<float, 4>) >= kMostBallBytes;
}

// The instance's own lighting wins when its index is valid, then the scene's. With neither the
// result is null and the caller skips the instance.
const ObjectLighting* ballLighting(const Scene& scene, const Instance& instance) {
    if (instance.lighting >= 0 && std::size_t(instance.lighting) < scene.lightings.size())
        return &scene.lightings[std::size_t(instance.lighting)];
    return scene.lighting ? &*scene.lighting : nullptr;
}

} // namespace

void zoraBalls(const Scene& scene, const ScenePose& pose, std::vector<std::array<float, 4>>& out) {
    out.clear();
    BallCache& cache = ballCache();
    // Done before the early return, so losing the ground also drops the balls measured under it.
    if (!sameGround(cache, scene.litGround)) {
        cache.meshes.clear();
        cache.ground = scene.litGround;
        cache.groundAddress = scene.litGround.get();
    }
    if (!scene.litGround) return;

    cache.worlds.clear();
    for (const auto& [instance, place] : pose.places)
        cache.worlds[instance] = &place;
    Frame frame{.ground = *scene.litGround, .out = out};
    // The ground's transform leads from world to lot, so its inverse turns the lot's axes into
    // world directions. They are the same for each ball, hence worked out once per call.
    const Transform toWorld = frame.ground.transform.rigidInverse();
    for (std::size_t d = 0; d < 6; ++d) {
        frame.sides[d] = kFaces[d];
        toWorld.apply(frame.sides[d].data(), false);
    }

    for (const auto& [index, joints] : pose.skins) {
        if (index >= scene.instances.size()) continue;
        const Instance& instance = scene.instances[std::size_t(index)];
        if (!instance.isZora || instance.hidden) continue;
        if (instance.mesh < 0 || std::size_t(instance.mesh) >= scene.meshes.size()) continue;
        const auto world = cache.worlds.find(index);
        if (world == cache.worlds.end()) continue;
        const std::vector<RestBall>& balls = cachedBalls(cache, scene, instance.mesh);
        const ObjectLighting* lighting = ballLighting(scene, instance);
        if (!lighting) continue;
        for (const RestBall& ball : balls) {
            // The cached ball knows its joint from the mesh, while the pose may carry fewer
            // joints.
            if (ball.joint >= joints.size()) continue;
            if (full(out)) return;
            addBall(frame, ball, joints[ball.joint], *world->second, *lighting);
        }
    }
}

} // namespace wrn::scene::litground
