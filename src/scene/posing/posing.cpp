/*
 * Poses a rig from one bound animation and derives from the result what a skinned mesh needs.
 * poseRig samples local transforms joint by joint, has placeRig turn them into posed ones, and
 * then lets solveLimbs adjust the limb chains by a share per joint. skinNodes matches mesh joints
 * to rig nodes by name, skinMatrices combines that match with the posed transforms, and
 * posedPositions applies the matrices to a primitive's vertices. Working arrays are kept per
 * thread.
 */
#include "scene/posing/posing.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include <algorithm>

namespace wrn::scene {
namespace {

// Negative indices must be ruled out before the call, since -1 would turn into the largest
// std::size_t.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The joint's channel in one of the binding's per-joint lists, -1 for none. The binding may come from another
// skeleton, so a joint past the list, a channel past the animation or one without its three curves is none.
int boundChannel(const RigAnimation& bound, const std::vector<int>& channels, std::size_t joint) {
    if (!bound.animation || joint >= channels.size()) return -1;
    const int channel = channels[joint];
    if (channel < 0 || at(channel) >= bound.animation->channels.size()) return -1;
    return bound.animation->channels[at(channel)].curves.size() >= 3 ? channel : -1;
}

// A place channel plays unless its limb record gives it to the solver: no weight channel, or no finite weight.
bool placePlays(const RigAnimation& bound, const anim::Channel& channel, float time) {
    const int limb = channelLimb(channel);
    if (limb == 15 || at(limb) >= bound.limbWeightChannels.size()) return true;
    const int weight = bound.limbWeightChannels[at(limb)];
    return weight >= 0 && limbWeightAt(*bound.animation, weight, time) <= 1;
}

// Sets the joint's local pose from its channels; returns the share its turn channel leaves the solver's answer.
float animateJoint(const Rig& rig, const RigAnimation& bound, std::size_t i, float time, Place& place, Turn& turn) {
    // place and turn come in holding the rest or held pose, and whichever has no usable channel
    // goes out unchanged.
    const Rig::Node& joint = rig.nodes[i];
    const anim::Animation& animation = *bound.animation;
    const int placed = boundChannel(bound, bound.placeChannels, i);
    if (placed >= 0 && placePlays(bound, animation.channels[at(placed)], time)) {
        const auto& curves = animation.channels[at(placed)].curves;
        const Place sampled{curves[0].sample(time), curves[1].sample(time), curves[2].sample(time)};
        // The fit works on the sample as authored, so it has to come before the mirroring.
        place = fittedPlace(placeFitAt(bound, static_cast<int>(i)), sampled, time);
        if (bound.mirrored) place = mirroredPlace(place, joint.mirrorAxis);
    }
    const int turned = boundChannel(bound, bound.turnChannels, i);
    // The returned share concerns the turn alone: a joint with only a place channel is moved but
    // still reports 0.
    if (turned < 0) return 0;
    const float share = channelShare(bound, turned, time);
    // Written so that a NaN share counts as none; the turn then keeps its incoming value.
    if (!(share >= 0)) return 0;
    turn = animatedRotation(joint, animation.channels[at(turned)], time);
    if (bound.mirrored) turn = mirroredTurn(turn, joint.mirrorAxis);
    return share;
}

// What a pose keeps between calls on one thread, so a warm call allocates nothing.
struct Scratch {
    std::vector<Transform> local;
    std::vector<float> shares, weights;
};

Scratch& scratchOfThread() {
    thread_local Scratch scratch;
    return scratch;
}

// How much of each limb joint the solver's answer takes against the animated turn, 1 for every other joint.
void limbWeights(const Rig& rig, const RigAnimation& bound, float time, const std::vector<float>& shares,
                 std::vector<float>& weights) {
    // Starting from 1 leaves joints outside the chains, and those of chains skipped below, with
    // the solution whole.
    weights.assign(rig.nodes.size(), 1.0f);
    for (const LimbChain& chain : bound.limbChains) {
        if (!chainFits(rig, chain) || isAdditive(*bound.animation, chain)) continue;
        for (std::size_t k = 0; k < chain.joints.size(); ++k) {
            // When two chains share a joint, the later chain's weight replaces the earlier one.
            const std::size_t j = at(chain.joints[k]);
            const auto [limbShare, poleShare] = limbFloor(*bound.animation, chain, k, time);
            const LimbJointLayer layer{.animated = shares[j], .limbShare = limbShare, .poleShare = poleShare};
            float scale = 0;
            // One clip makes one layer. An animated share of 1 against a limb share of 1 gives
            // scale 0.5 and solved 0.5, so the weight is 0.5. With no animated share the weight is
            // 1, and with no limb or pole share it is 0.
            const float solved = weighLimbJoint(std::span(&layer, 1), std::span(&scale, 1));
            weights[j] = solvedShare(solved, scale * shares[j]);
        }
    }
}

// Asks whether the binding has a channel or a fitting chain for the joint, not whether it plays at
// some time, so the answer stays the same throughout a clip.
bool drives(const Rig& rig, const RigAnimation& bound, int joint) {
    if (boundChannel(bound, bound.turnChannels, at(joint)) >= 0) return true;
    if (boundChannel(bound, bound.placeChannels, at(joint)) >= 0) return true;
    return std::any_of(bound.limbChains.begin(), bound.limbChains.end(), [&](const LimbChain& chain) {
        return chainFits(rig, chain) &&
               std::find(chain.joints.begin(), chain.joints.end(), joint) != chain.joints.end();
    });
}

} // namespace

void poseRig(const Rig& rig, const RigAnimation* animation, float time, std::vector<Transform>& posed,
             const std::vector<HeldJoint>* held) {
    const std::size_t count = rig.nodes.size();
    posed.resize(count);
    Scratch& scratch = scratchOfThread();
    std::vector<Transform>& local = scratch.local;
    std::vector<float>& shares = scratch.shares;
    local.resize(count);
    shares.assign(count, 0.0f);
    // The held pose counts only when it has exactly one entry per node; otherwise the whole rig
    // starts from its rest pose.
    const bool holds = held != nullptr && held->size() == count;
    const bool animates = animation != nullptr && animation->animation != nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        Place place = holds ? (*held)[i].place : rig.nodes[i].place;
        Turn turn = holds ? (*held)[i].turn : rig.nodes[i].turn;
        if (animates) shares[i] = animateJoint(rig, *animation, i, time, place, turn);
        local[i] = Transform::of(place, turn);
    }
    // The whole rig is placed before the limbs are solved, because solveLimbs works on both the
    // local and the posed transforms.
    placeRig(rig, local, posed);
    if (!animates || animation->limbChains.empty()) return;
    limbWeights(rig, *animation, time, shares, scratch.weights);
    // The source only points at the animation and its chains, which is enough as it is used within
    // this call. Being the single source, it takes full weight.
    const LimbSource source{
        .animation = animation->animation.get(), .chains = &animation->limbChains, .time = time, .weight = 1.0f};
    solveLimbs(rig, std::span(&source, 1), local, posed, &scratch.weights);
}

// Gives one entry per mesh joint in mesh order, negative when the joint has no name or the rig
// lacks it. No pose is involved, so the list can be reused for the same mesh and rig.
std::vector<int> skinNodes(const Mesh& mesh, const Rig& rig) {
    std::vector<int> nodes;
    nodes.reserve(mesh.joints.size());
    for (const SkinJoint& joint : mesh.joints)
        nodes.push_back(joint.name.empty() ? -1 : rig.find(joint.name));
    return nodes;
}

void skinMatrices(const Mesh& mesh, std::span<const int> nodes, const Rig& rig,
                  std::span<const RigAnimation* const> animations, std::span<const Transform> posed,
                  std::vector<Transform>& matrices, bool allPosed) {
    matrices.resize(mesh.joints.size());
    for (std::size_t i = 0; i < mesh.joints.size(); ++i) {
        const SkinJoint& skin = mesh.joints[i];
        const int j = i < nodes.size() ? nodes[i] : -1;
        // A joint without a posed node gets its own place alone, so the matrix is always filled
        // and its vertices do not follow the rig.
        if (j < 0 || at(j) >= posed.size() || at(j) >= rig.nodes.size()) {
            matrices[i] = skin.place;
            continue;
        }
        // allPosed skips the search and treats each joint as animated, so the posed transform is
        // used even where the mesh has its own rest.
        const bool animated = allPosed || std::any_of(animations.begin(), animations.end(), [&](const RigAnimation* a) {
                                  return a != nullptr && drives(rig, *a, j);
                              });
        const int parent = rig.nodes[at(j)].parent;
        // A joint that nothing animates follows its parent's pose with the mesh's own rest offset
        // in place of the rig's, so a mesh whose proportions differ from the rig keeps them.
        if (skin.rest && parent >= 0 && at(parent) < posed.size() && !animated)
            matrices[i] = skin.place * posed[at(parent)] * *skin.rest * skin.inverseBind;
        else
            matrices[i] = skin.place * posed[at(j)] * skin.inverseBind;
    }
}

void skinMatrices(const Mesh& mesh, std::span<const int> nodes, const Rig& rig, const RigAnimation* animation,
                  std::span<const Transform> posed, std::vector<Transform>& matrices) {
    // A null animation makes an empty span, so no joint counts as animated. The span points at the
    // parameter itself, which lives through the call.
    const std::span<const RigAnimation* const> one(&animation, animation != nullptr ? 1 : 0);
    skinMatrices(mesh, nodes, rig, one, posed, matrices, false);
}

// Four bone slots belong to each vertex: 300 position floats are 100 vertices and need 400 indices
// and 400 weights.
bool isSkinned(const Primitive& primitive) {
    const std::size_t vertices = primitive.positions.size() / 3;
    return primitive.boneIndices.size() == 4 * vertices && primitive.boneWeights.size() == 4 * vertices;
}

void posedPositions(const Primitive& primitive, std::span<const Transform> matrices, std::vector<float>& positions) {
    const std::size_t vertices = primitive.positions.size() / 3;
    // The output has three floats per vertex in either case; a primitive that is not skinned
    // leaves them all 0.
    positions.assign(3 * vertices, 0.0f);
    if (!isSkinned(primitive)) return;
    for (std::size_t v = 0; v < vertices; ++v) {
        for (std::size_t n = 4 * v; n < 4 * v + 4; ++n) {
            const std::uint8_t bone = primitive.boneIndices[n];
            const float weight = primitive.boneWeights[n];
            // Index 255 marks an unused slot. The negated test also drops a NaN weight.
            if (bone == 255 || bone >= matrices.size() || !(weight > 0)) continue;
            // Copied afresh for each bone because apply changes the point in place.
            float point[3] = {primitive.positions[3 * v], primitive.positions[3 * v + 1],
                              primitive.positions[3 * v + 2]};
            matrices[bone].apply(point, true);
            // Nothing divides by the total weight, so a vertex's used weights need to add up to 1
            // for the blend to keep its scale.
            for (std::size_t c = 0; c < 3; ++c)
                positions[3 * v + c] += weight * point[c];
        }
    }
}

} // namespace wrn::scene
