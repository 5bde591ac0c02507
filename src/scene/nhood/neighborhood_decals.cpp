/*
 * Lays an effect's decals onto the painted terrain as scene instances, and finds the slots where a
 * model wants effects played. addGroundDecals starts a DecalPlayer at the top effect; it walks the
 * components, choosing by group weight and condition, and calls itself for components that name
 * other effects. Position, angle and scale build up on the way down, and a decal reached at the
 * end becomes a mesh shaped by the terrain. Random choices come from the caller's generator, so
 * results depend on the order of draws. Content that can't be drawn is skipped with a warning.
 */
#include "scene/nhood/neighborhood_decals.h"

#include "diag/log.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/nhood/effect_views.h"
#include "scene/nhood/ground_decal.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kSceneGraphType = 0xE519C933;
// The budget bounds the components visited in one player's life, and the depth limit bounds
// nesting; together they end effects that name themselves.
constexpr int kBudget = 4096;
constexpr int kDepthLimit = 8;
constexpr std::size_t kWarnedTexts = 256;

// Each distinct text once per run; texts first met once the table is full are not logged.
void warn(const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    {
        const std::lock_guard lock(mutex);
        // The size is tested first, so the table stops growing at 256 texts; insert reports
        // whether the text is new.
        if (logged.size() >= kWarnedTexts || !logged.insert(text).second) return;
    }
    // Logged after the lock is released, so other threads don't wait for the write.
    diag::write(diag::Level::warning, "neighborhood decals: " + text);
}

struct Placed {
    std::array<float, 3> position{};
    float angle = 0; // radians about the vertical
    float scale = 1;
};

// A sine is never constant: only its parameters are stored.
bool constant(const effects::Curve& curve) {
    if (curve.sine) return false;
    // An empty curve counts as constant; the test isn't run for it, so front() isn't reached.
    return std::all_of(curve.values.begin(), curve.values.end(),
                       [&](float value) { return std::isfinite(value) && value == curve.values.front(); });
}

bool plainShape(const effects::Component& c) {
    // Entries 0, 4 and 8 are the diagonal of a 3 by 3 matrix, so this asks for the identity within
    // a small tolerance. The negated comparison makes a NaN fail too.
    for (std::size_t i = 0; i < 9; ++i)
        if (!(std::fabs(c.orientation[i] - (i % 4 == 0 ? 1.0f : 0.0f)) < 0.0001f)) return false;
    return std::isfinite(c.scale) && c.scale > 0 && finite(c.offset);
}

bool drawable(const DecalView& decal) {
    // Negative variances pass here and are later treated as no variance.
    const auto variance = [](float v) { return std::isfinite(v) && v <= 100; };
    // Bit 0x40 is the one flag allowed to be set. The curves have to be constant because the decal
    // is built once, from their values at age 0.
    return decal.kind() == 0 && (decal.d.flags & ~0x40u) == 0 && !decal.texture().empty() &&
           constant(decal.rotation()) && constant(decal.size()) && constant(decal.alpha()) &&
           constant(decal.aspect()) && decal.d.points.size() <= 1 &&
           (decal.d.points.empty() || finite(decal.d.points[0])) && variance(decal.alphaVariance()) &&
           variance(decal.sizeVariance()) && variance(decal.rotationVariance());
}

// Where the component plays inside the place.
Placed placeOf(const ComponentView& component, const Placed& at) {
    // The offset is scaled and turned about the vertical, then added. From (100, 50, 0) with a
    // quarter turn and scale 2, an offset of (3, 0, 1) leads to (100, 56, 2). Scales multiply
    // going down, while the angle is handed on unchanged.
    const float c = std::cos(at.angle), s = std::sin(at.angle), k = at.scale;
    const effects::Vec3& o = component.c.offset;
    return {{at.position[0] + k * (o[0] * c - o[1] * s), at.position[1] + k * (o[0] * s + o[1] * c),
             at.position[2] + k * o[2]},
            at.angle,
            component.size() * k};
}

class DecalPlayer {
public:
    DecalPlayer(SceneBuilder& builder, const effects::File& file, std::uint32_t conditionBits, std::mt19937& random)
        : builder(builder), file(file), conditionBits(conditionBits), random(random) {}

    // Returns the number of decals placed, including those of nested effects. Neighbouring
    // components with the same nonzero group form one choice, of which at most one plays; group 0
    // components aren't part of a choice.
    std::size_t play(const effects::VisualEffect& effect, const Placed& at, int depth) {
        std::size_t count = 0;
        std::uint16_t previousGroup = 0;
        std::uint32_t drawn = 0, sum = 0;
        bool chosen = false;
        for (const effects::Component& source : effect.components) {
            const ComponentView component{source};
            // Once spent, the budget also stops the enclosing effects at their next component.
            if (budget == 0) {
                warn("an effect playing more than 4096 components is cut short");
                return count;
            }
            // Counted before the group and condition tests, so skipped components use up budget
            // too.
            --budget;
            // A change of group starts a new choice with a fresh number from 0 to 65535. Returning
            // to group 0 draws one as well, which moves the generator on, so leaving that draw out
            // would change later results.
            if (component.group() != previousGroup) {
                drawn = random() >> 16;
                sum = 0;
                chosen = false;
            }
            previousGroup = component.group();
            if (component.group() != 0) {
                sum += component.weight();
                // Weights add up until they reach the drawn number. With weights 20000 and 45536
                // and 30000 drawn, the first sum falls short and the second component plays. If
                // the sum never gets there, none of the group plays.
                if (sum < drawn || chosen) continue;
                // Set before the condition test, so a chosen component that fails its condition
                // leaves the group silent instead of passing the turn on.
                chosen = true;
            }
            // With mask 6 and value 2, condition bits 3 match because 6 & 3 is 2, while bits 7
            // give 6 and don't.
            if ((component.conditionMask() & conditionBits) != component.conditionValue()) continue;
            if (!plainShape(source)) {
                warn("a turned, mirrored or broken effect component is left out (" + component.name() + ")");
                continue;
            }
            count += playBlock(component, placeOf(component, at), depth);
        }
        return count;
    }

private:
    std::size_t playBlock(const ComponentView& component, const Placed& at, int depth) {
        const std::int32_t number = component.blockNumber();
        if (component.blockKind() == effects::kDecalKind && number >= 0 &&
            static_cast<std::size_t>(number) < file.decals.size())
            return decal(DecalView{file.decals[static_cast<std::size_t>(number)]}, at);
        if (component.blockKind() == effects::kVisualEffectKind) {
            const effects::VisualEffect* named = number < 0 ? nullptr : file.find(component.name(), 3);
            if (!named) {
                warn("effect " + component.name() + " is missing");
                return 0;
            }
            // The top effect plays at depth 0, so one at depth 8 still plays but opens no further
            // effects.
            if (depth < kDepthLimit) return play(*named, at, depth + 1);
            warn("effects naming effects deeper than 8 are left out (" + component.name() + ")");
            return 0;
        }
        warn("an effect block of a kind not played yet is left out (" + component.name() + ")");
        return 0;
    }

    // One generator output as a float in [0, 1).
    float unit() { return static_cast<float>(static_cast<double>(random()) / 4294967296.0); }
    // A factor 1 - v + 2 v u, or 1 without variance.
    float spread(float variance) { return variance > 0 ? 1 - variance + 2 * variance * unit() : 1; }

    std::size_t decal(const DecalView& decal, const Placed& at) {
        if (!drawable(decal)) {
            warn("a decal of a kind not drawn yet is left out (" + decal.texture() + ")");
            return 0;
        }
        // Tested before any random draw, so without painted terrain the decal leaves the generator
        // untouched.
        if (!builder.scene.paintedTerrain) return 0;
        // Size, rotation and alpha draw in this order, and a factor without variance draws
        // nothing. A variance of 0.2 with a draw of 0.75 gives 1 - 0.2 + 0.4 * 0.75 = 1.1.
        const float sizeFactor = spread(decal.sizeVariance());
        float rotationFactor = 1;
        // Around 0, not 1: a variance turns the curve's value by a factor in [-v, v).
        if (decal.rotationVariance() > 0)
            rotationFactor = 2 * decal.rotationVariance() * unit() - decal.rotationVariance();
        const float alphaFactor = spread(decal.alphaVariance());

        const float size = decal.size().at(0) * at.scale * sizeFactor;
        // Counted in whole turns, so the angle in radians is divided by a full circle: a quarter
        // circle adds 0.25.
        const float turn = rotationFactor * decal.rotation().at(0) + at.angle / 6.2831855f;
        const float alpha = std::clamp(decal.alpha().at(0) * alphaFactor, 0.0f, 1.0f);
        // The range is negated so that a NaN size is refused along with those too small or too
        // large.
        if (!(size >= 0.01f && size <= 1280) || !std::isfinite(turn)) {
            warn("a decal of a size that can't be drawn is left out (" + decal.texture() + ")");
            return 0;
        }
        const int material = materialOf(decal, alpha);
        if (material < 0) return 0;
        const Primitive shape = groundDecal(*builder.scene.paintedTerrain, {at.position[0], at.position[1]}, size, turn,
                                            material, aspectOf(decal, material));
        if (shape.positions.empty()) return 0;
        const int mesh = builder.addMesh("decal " + decal.texture(), {{material, shape}});
        // The position already went into the shape, so the instance takes a default transform;
        // giving it the position again would move the decal twice.
        Instance* instance = builder.place(mesh, "decal", Transform{}, Part::kScenery, 0);
        if (!instance) return 0;
        instance->effectMark = true;
        return 1;
    }

    int materialOf(const DecalView& decal, float alpha) {
        // The decal's single point serves as its colour, white when there is none.
        const effects::Vec3 colour = decal.d.points.empty() ? effects::Vec3{1, 1, 1} : decal.d.points[0];
        // Rounded to steps of 1/255, so random variance leads to at most 256 different alphas per
        // colour and texture: 0.5 becomes 128/255.
        const float rounded = std::round(alpha * 255) / 255;
        const int material =
            builder.particleMaterial(decal.texture(), {colour[0], colour[1], colour[2], rounded}, false, 2);
        if (material < 0) {
            warn(decal.texture() + " is missing");
            return -1;
        }
        builder.scene.materials[static_cast<std::size_t>(material)].groundDecal = true;
        return material;
    }

    float aspectOf(const DecalView& decal, int material) const {
        float aspect = decal.aspect().values.empty() ? 1.0f : decal.aspect().values.front();
        const int texture = builder.scene.materials[static_cast<std::size_t>(material)].texture;
        if (texture >= 0 && static_cast<std::size_t>(texture) < builder.scene.images.size()) {
            const Image& image = builder.scene.images[static_cast<std::size_t>(texture)];
            // Corrects for pictures that aren't square: 256 by 128 pixels halve the aspect. An
            // image without a size is passed over, which also avoids dividing by zero.
            if (image.width > 0 && image.height > 0)
                aspect *= static_cast<float>(image.height) / static_cast<float>(image.width);
        }
        return aspect;
    }

    SceneBuilder& builder;
    const effects::File& file;
    std::uint32_t conditionBits;
    std::mt19937& random;
    int budget = kBudget;
};

// Each node's parent: the last node listing it among its children.
std::vector<std::optional<std::size_t>> parentsOf(const scenegraph::ResourceNode& tree) {
    // Nodes that no other node lists keep no parent, and child numbers beyond the tree are
    // ignored.
    std::vector<std::optional<std::size_t>> parents(tree.nodes.size());
    for (std::size_t node = 0; node < tree.nodes.size(); ++node)
        for (std::uint32_t child : tree.nodes[node].children)
            if (child < parents.size()) parents[child] = node;
    return parents;
}

std::array<float, 3> slotPosition(const scenegraph::ResourceNode& tree,
                                  const std::vector<std::optional<std::size_t>>& parents, std::size_t node) {
    // Starts in the parent's space and applies each ancestor's transform from the inside out; the
    // reverse order would give another position.
    std::array<float, 3> position = tree.nodes[node].position;
    std::optional<std::size_t> parent = parents[node];
    // A tree can't have more ancestors than nodes, so the cap only matters when parents form a
    // loop, which would otherwise never end.
    for (std::size_t steps = 0; parent && steps < tree.nodes.size(); ++steps) {
        const scenegraph::SceneNode& above = tree.nodes[*parent];
        Transform::of(above.position, above.rotation).apply(position.data(), true);
        parent = parents[*parent];
    }
    return position;
}

std::optional<std::size_t> transformNamed(const scenegraph::ResourceNode& tree, const std::string& name) {
    // The first transform node of that name wins when several share it.
    for (std::size_t node = 0; node < tree.nodes.size(); ++node)
        if (tree.nodes[node].kind == scenegraph::kNodeTransform && tree.nodes[node].name == name) return node;
    return std::nullopt;
}

} // namespace

// An empty result means no resource, no effects list or an unreadable model; the caller can't tell
// which.
std::vector<EffectSlot> effectSlots(Assets& assets, const std::string& model) {
    std::vector<EffectSlot> slots;
    try {
        const std::optional<Assets::Bytes> bytes = assets.byName(kSceneGraphType, model + "_cres");
        if (!bytes) return slots;
        const scenegraph::ResourceNode tree = scenegraph::parseResourceNode(*bytes);
        const std::vector<std::optional<std::size_t>> parents = parentsOf(tree);
        for (const scenegraph::DataValue& list : scenegraph::parseDataLists(*bytes)) {
            if (list.name != "EffectsList") continue;
            for (const scenegraph::DataValue& item : list.children) {
                if (item.type != 6) continue;
                const std::optional<std::size_t> node = transformNamed(tree, item.name);
                if (!node) {
                    warn(model + " has no slot " + item.name);
                    continue;
                }
                // The item's name picks the node, and its text is stored beside that node's
                // position.
                slots.push_back({item.text, slotPosition(tree, parents, *node)});
            }
        }
    } catch (const std::exception& error) {
        // Slots found before the failure are kept and returned.
        warn(model + " can't be read: " + error.what());
    }
    return slots;
}

std::size_t addGroundDecals(SceneBuilder& builder, const effects::File& file, const std::string& effect,
                            std::array<float, 3> position, float angle, std::uint32_t conditionBits,
                            std::mt19937& random) {
    const effects::VisualEffect* top = file.find(effect, 3);
    if (!top || !std::isfinite(angle)) return 0;
    // A new player for each call gives each the full budget, while the generator carries on from
    // the previous call.
    DecalPlayer player(builder, file, conditionBits, random);
    return player.play(*top, Placed{position, angle, 1.0f}, 0);
}

} // namespace wrn::scene
