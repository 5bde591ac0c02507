/*
 * Turns a beacon effect into scene instances once and afterwards only computes their transforms.
 * `add` walks from the effect to its meta-particles, then to the particle blocks of each one's
 * base effect, builds a mesh for each block it can play, and places an instance of it over each
 * position. It keeps a copy of each such block in `blocks`, and `parts` ties an instance to its
 * block by index. `place` then evaluates those blocks at a given time without touching the scene,
 * so `add` has to run first and the scene's instance order must not change in between.
 */
#include "scene/nhood/neighborhood_beacons.h"

#include "diag/log.h"
#include "scene/nhood/effect_views.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene {

namespace {

using Vec3 = std::array<float, 3>;

constexpr std::uint64_t kShown = 3;       // a played block sets bit 0 or bit 1
constexpr std::uint32_t kFacesCamera = 3; // both bits
constexpr std::uint8_t kAdditiveKind = 4; // the drawing kind byte of an additive picture
constexpr float kFullTurn = 6.2831855f;

// One beacon part found in the effect, to be placed over every position.
struct Noted {
    std::size_t block = 0;
    int mesh = -1;
    Vec3 baseShift{}; // the meta-particle's emission corner
    // The meta-particle's size at age 0. It multiplies the block's emission corner in `add` and
    // the size curve in `place`.
    float scale = 1;
    Vec3 shift{}; // in camera terms
    bool model = false;
};

// A component that may become a part, with its shift in camera terms.
struct Candidate {
    // Refers into the effect file, so a candidate must not outlive it.
    const effects::Component& component;
    Vec3 shift{};
};

// An empty curve passes, as there is no value to object to.
bool finiteCurve(const effects::Curve& curve) {
    return std::all_of(curve.values.begin(), curve.values.end(), [](float v) { return std::isfinite(v); });
}

// Exactly one particle for its whole life, which only a block of this kind gives.
bool playable(const ParticleBlockView& b) {
    const bool finiteNumbers = std::isfinite(b.startDelay()) && std::isfinite(b.repeatPeriod()) &&
                               std::isfinite(b.rotationScale()) && std::isfinite(b.rotationOffset()) &&
                               std::isfinite(b.lifeLower()) && finite(b.boxMin()) && finite(b.rotationAxis());
    const bool finiteCurves =
        finiteCurve(b.size()) && finiteCurve(b.stretch()) && finiteCurve(b.rotation()) && finiteCurve(b.alpha());
    const bool finiteColours =
        std::all_of(b.colours().begin(), b.colours().end(), [](const effects::Vec3& c) { return finite(c); });
    // These tests leave nothing to chance: one particle, one lifetime and one emission point. They
    // also protect later arithmetic, since `place` divides by the life and takes a remainder by
    // the repeat period, and the bound on the drawing order keeps its cast to int in range. A NaN
    // drawing order fails the comparison and is refused too.
    return finiteNumbers && finiteCurves && finiteColours && std::fabs(b.drawingOrder()) <= 1000 &&
           (b.flags() & kShown) != 0 && std::round(b.emission().at(0)) == 1 && b.count() == 0 &&
           b.lifeLower() == b.lifeUpper() && b.lifeLower() > 0 && b.boxMin() == b.boxMax() &&
           (!b.repeats() || b.repeatPeriod() > 0);
}

Vec3 times(const Vec3& v, float k) { return {v[0] * k, v[1] * k, v[2] * k}; }

// The parts of the base effect, each named effect opened one level.
std::vector<Candidate> candidatesOf(const effects::File& file, const effects::VisualEffect& base, float size) {
    // Components that aren't effects pass through whatever their kind and with no shift;
    // noteMetaParticle sorts out the kinds it can't use.
    std::vector<Candidate> candidates;
    for (const effects::Component& source : base.components) {
        const ComponentView c{source};
        if (c.blockKind() != effects::kVisualEffectKind) {
            candidates.push_back({source, {}});
            continue;
        }
        const effects::VisualEffect* named = file.find(c.name(), 3);
        if (!named) continue;
        // Both bits must be set; one alone doesn't count as facing the camera.
        const bool facesCamera = (named->flags & kFacesCamera) == kFacesCamera;
        for (const effects::Component& inner : named->components) {
            const ComponentView p{inner};
            if (p.blockKind() != effects::kParticleKind) continue;
            // A shift is later applied along the camera's axes, which would be wrong for an effect
            // that keeps its own orientation. Unmoved parts have no shift to misplace, so they
            // stay.
            if (!facesCamera && p.offset() != effects::Vec3{}) {
                WRN_WARN_ONCE("neighborhood beacons: a part moved inside an effect that doesn't face the camera is "
                              "left out of " +
                              c.name());
                continue;
            }
            // The offset grows with both enclosing sizes: an offset of 2 under a meta-particle
            // size of 1.5 and a component size of 0.5 becomes 1.5.
            candidates.push_back({inner, times(p.offset(), size * c.size())});
        }
    }
    return candidates;
}

// A copy of the model's mesh in which each primitive of a tintable material takes a copy multiplied by the colour.
int tintedModel(SceneBuilder& builder, int mesh, const Vec3& colour, float alpha) {
    // The tint goes into a copy, so other instances of the mesh keep their colours.
    Mesh copy = builder.scene.meshes[static_cast<std::size_t>(mesh)];
    for (Primitive& primitive : copy.primitives) {
        if (primitive.material < 0 || static_cast<std::size_t>(primitive.material) >= builder.scene.materials.size())
            continue;
        // Taken by value because the push_back below may move the materials, which would leave a
        // reference dangling.
        Material material = builder.scene.materials[static_cast<std::size_t>(primitive.material)];
        if (!material.tintable) continue;
        for (std::size_t i = 0; i < 3; ++i)
            material.color[i] *= colour[i];
        material.color[3] *= alpha;
        // An opaque material would ignore the lowered alpha, so it has to become a blended one.
        if (alpha < 1 && material.alphaMode == AlphaMode::kOpaque) material.alphaMode = AlphaMode::kBlend;
        builder.scene.materials.push_back(std::move(material));
        primitive.material = static_cast<int>(builder.scene.materials.size() - 1);
    }
    builder.scene.meshes.push_back(std::move(copy));
    return static_cast<int>(builder.scene.meshes.size() - 1);
}

// A square of side 1 facing +z, which `place` turns toward the camera.
int spriteMesh(SceneBuilder& builder, int material) {
    Primitive square{};
    // Corners run top left, bottom left, bottom right, top right, so both triangles wind
    // counter-clockwise seen from +z. The v coordinate is 0 at the top edge.
    square.positions = {-0.5f, 0.5f, 0, -0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0};
    square.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    square.uvs = {0, 0, 0, 1, 1, 1, 1, 0};
    square.indices = {0, 1, 2, 0, 2, 3};
    return builder.addMesh("particle sprite", {{material, std::move(square)}});
}

// The mesh the block draws, or -1 when its picture or model is missing.
int meshOf(SceneBuilder& builder, const ParticleBlockView& b) {
    // Colour and alpha are fixed here from the first colour and the alpha at age 0. `place` hands
    // out only transforms, so neither changes over a particle's life.
    const Vec3 colour = b.colours().empty() ? Vec3{1, 1, 1} : b.colours().front();
    const float alpha = b.alpha().at(0);
    if (b.drawsModel()) {
        const int mesh = builder.model(b.name());
        // An untinted model needs no copy and shares its mesh.
        if (mesh < 0 || (colour == Vec3{1, 1, 1} && alpha == 1)) return mesh;
        return tintedModel(builder, mesh, colour, alpha);
    }
    // The drawing order is cut toward zero: 2.7 becomes 2 and -2.7 becomes -2.
    const int material =
        builder.particleMaterial(b.name(), {colour[0], colour[1], colour[2], alpha}, b.drawingKind() == kAdditiveKind,
                                 static_cast<int>(std::trunc(b.drawingOrder())));
    return material < 0 ? -1 : spriteMesh(builder, material);
}

class BeaconReader {
public:
    BeaconReader(SceneBuilder& builder, const effects::File& file, std::vector<effects::ParticleBlock>& blocks)
        : builder(builder), file(file), blocks(blocks) {}

    void noteMetaParticle(const MetaParticleView& meta) {
        const effects::VisualEffect* base = file.find(meta.baseEffect(), 3);
        if (!base) return;
        // Equal box corners mean one emission point, so a single fixed shift stands for the whole
        // box.
        if (meta.boxMin() != meta.boxMax() || !finite(meta.boxMin()) || !finiteCurve(meta.size())) return;
        const float size = meta.size().at(0);
        for (const Candidate& candidate : candidatesOf(file, *base, size)) {
            const ComponentView c{candidate.component};
            // The block number comes from the file and is checked before it is used as an index.
            if (c.blockKind() != effects::kParticleKind || c.blockNumber() < 0 ||
                static_cast<std::size_t>(c.blockNumber()) >= file.particles.size())
                continue;
            const ParticleBlockView b{file.particles[static_cast<std::size_t>(c.blockNumber())]};
            if (!playable(b)) {
                WRN_WARN_ONCE("neighborhood beacons: a particle system of a kind not played yet is left out of " +
                              meta.baseEffect());
                continue;
            }
            const int mesh = meshOf(builder, b);
            if (mesh < 0) {
                WRN_WARN_ONCE("neighborhood beacons: " + b.name() + " is missing");
                continue;
            }
            // Pushed only once the mesh exists, and directly before the part is noted, so the last
            // index belongs to this part. `blocks` also holds the blocks of earlier `add` calls,
            // so the index has to come from its size and not from the count of noted parts.
            blocks.push_back(b.p);
            noted.push_back({blocks.size() - 1, mesh, meta.boxMin(), size, candidate.shift, b.drawsModel()});
        }
    }

    std::vector<Noted> noted{};

private:
    SceneBuilder& builder;
    const effects::File& file;
    std::vector<effects::ParticleBlock>& blocks;
};

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The matrix is stored row by row with four values to a row, so column 3 holds the translation.
void setColumn(Transform& t, int column, const Vec3& v) {
    for (int row = 0; row < 3; ++row)
        t.m[static_cast<std::size_t>(row * 4 + column)] = v[static_cast<std::size_t>(row)];
}

// Turned about the block's axis and scaled by k, which a model part never takes past 1 either way.
Transform modelPlacement(const ParticleBlockView& b, const Vec3& point, float k, float r) {
    const Vec3& axis = b.rotationAxis();
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    std::array<float, 4> turn{0, 0, 0, 1};
    // A zero axis gives no direction to turn about; the identity turn stays and the division is
    // avoided.
    if (length > 0) {
        // Half the angle, as a quaternion needs, and divided by the axis length so the axis may
        // have any length. Here r is in radians: axis (0, 0, 2) with r = pi gives s = 0.5 and the
        // turn (0, 0, 1, 0).
        const float s = std::sin(r / 2) / length;
        turn = {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(r / 2)};
    }
    Transform t = Transform::of(point, turn);
    const float scale = std::clamp(k, -1.0f, 1.0f);
    // Only the upper 3 by 3 values are scaled, so the part keeps its position.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            t.m[static_cast<std::size_t>(row * 4 + column)] *= scale;
    return t;
}

// Facing the camera, turned r whole turns in the screen plane and stretched along its right.
Transform picturePlacement(const ParticleBlockView& b, const Vec3& point, float k, float r, float age,
                           const std::array<Vec3, 3>& camera) {
    const auto& [right, up, back] = camera;
    const float s = b.stretch().at(age);
    const float c = std::cos(r * kFullTurn), n = std::sin(r * kFullTurn);
    Transform t;
    Vec3 first{}, second{};
    // The stretch s stays on the camera's right whatever the turn. With s = 2 and r = 0 the
    // columns are 2k right and k up; with r = 0.25 they are k up and -2k right, so the picture has
    // turned but is still widened sideways.
    for (std::size_t i = 0; i < 3; ++i) {
        first[i] = k * (s * c * right[i] + n * up[i]);
        second[i] = k * (-s * n * right[i] + c * up[i]);
    }
    setColumn(t, 0, first);
    setColumn(t, 1, second);
    // Left unscaled: the square has no depth, so this column only directs its normals.
    setColumn(t, 2, back);
    setColumn(t, 3, point);
    return t;
}

} // namespace

std::size_t NeighborhoodBeacons::add(SceneBuilder& builder, const effects::File& file, const std::string& effect,
                                     const std::vector<std::array<float, 3>>& positions) {
    const effects::VisualEffect* top = file.find(effect, 3);
    if (!top || top->components.empty()) return 0;
    BeaconReader reader(builder, file, blocks);
    for (const effects::Component& source : top->components) {
        const ComponentView c{source};
        if (c.blockKind() != effects::kMetaParticleKind || c.blockNumber() < 0 ||
            static_cast<std::size_t>(c.blockNumber()) >= file.metaParticles.size())
            continue;
        reader.noteMetaParticle(MetaParticleView{file.metaParticles[static_cast<std::size_t>(c.blockNumber())]});
    }
    // The meshes are built once above and shared by the instances at all positions.
    for (const std::array<float, 3>& position : positions) {
        for (const Noted& part : reader.noted) {
            const Vec3& corner = ParticleBlockView{blocks[part.block]}.boxMin();
            Vec3 centre{};
            for (std::size_t i = 0; i < 3; ++i)
                centre[i] = position[i] + part.baseShift[i] + corner[i] * part.scale;
            Instance* instance =
                builder.place(part.mesh, "neighborhood beacon", Transform::at(centre[0], centre[1], centre[2], 0),
                              scene::Part::kScenery, 0);
            if (!instance) continue;
            instance->modelMark = part.model;
            instance->effectMark = true;
            // Taken right after placing, while the new instance is the last in the scene; placing
            // anything in between would tie the part to the wrong one.
            parts.push_back({builder.scene.instances.size() - 1, part.block, centre, part.scale, part.shift});
        }
    }
    return reader.noted.size();
}

void NeighborhoodBeacons::place(double seconds, std::array<float, 3> right, std::array<float, 3> up,
                                std::vector<std::pair<unsigned long, Transform>>& out) const {
    // The cross product completes the camera's axes with the direction toward the viewer, given
    // perpendicular unit vectors.
    const std::array<Vec3, 3> camera{right, up, cross(right, up)};
    const Vec3& back = camera[2];
    for (const Part& part : parts) {
        const ParticleBlockView b{blocks[part.block]};
        Vec3 point{};
        for (std::size_t i = 0; i < 3; ++i)
            point[i] = part.position[i] + part.offset[0] * back[i] + part.offset[1] * right[i] + part.offset[2] * up[i];
        const double life = b.lifeLower();
        // With a delay of 1, a life of 2 and a period of 5, second 4.5 gives a remainder of 0.5
        // and an age of 0.25, while second 3.5 gives 4.5, past the life. A block that doesn't
        // repeat wraps at its own life and so starts again at once.
        const double t =
            std::fmod(static_cast<double>(b.startDelay()) + seconds, b.repeats() ? b.repeatPeriod() : life);
        // Written as a negation so that a NaN time is hidden as well; the second test catches
        // times before the start.
        if (!(t < life) || t / life < 0) {
            // A hidden part still gets an entry, as otherwise its instance would keep the last
            // transform it was given. All zeros collapse the mesh to a point.
            Transform hidden;
            hidden.m.fill(0);
            out.emplace_back(part.instance, hidden);
            continue;
        }
        const float age = static_cast<float>(t / life);
        const float k = b.size().at(age) * part.scale;
        const float r = b.rotation().at(age) * b.rotationScale() + b.rotationOffset();
        out.emplace_back(part.instance, b.drawsModel() ? modelPlacement(b, point, k, r)
                                                       : picturePlacement(b, point, k, r, age, camera));
    }
}

} // namespace wrn::scene
