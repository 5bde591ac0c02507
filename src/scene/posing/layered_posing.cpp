/*
 * Poses a rig from layered clips joint by joint, then corrects the result with limb chains and a
 * head look. For each joint the clips' contributions are gathered and mixed into a local
 * Transform, and placeRig turns the locals into the posed list. Limbs are solved after that, since
 * the solver is given both lists, and the head look comes last so that it aims from where the head
 * ended up. The stages share one scratch per thread, including the per-joint shares that the
 * mixing sets and the limb solver receives.
 */
#include "scene/posing/layered_posing.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include <cmath>

namespace wrn::scene {
namespace {

// A channel with this bit set replaces the joint's value; one without it is added on top of the
// mix.
constexpr std::uint32_t kAbsoluteChannel = 1u << 15;
constexpr Turn kIdentity{0, 0, 0, 1};

std::size_t at(int index) { return static_cast<std::size_t>(index); }

enum class ClipKind : unsigned char { Unused, Pose, Animation };

// Buffers reused by the thread's next call, which saves allocating them per pose. As they are in
// use until poseRigLayered returns, a head-look or target function must not pose another rig on
// the same thread.
struct Scratch {
    std::vector<Transform> local;
    std::vector<Contribution> rotations, translations, addedRotations, addedTranslations;
    std::vector<Contribution> headTurns, headAddedTurns;
    // One entry per joint here and in `limbJoint`; `rootMoves` and `kinds` have one per clip.
    std::vector<float> shares;
    std::vector<bool> limbJoint;
    std::vector<std::optional<RootMove>> rootMoves;
    std::vector<LimbSource> sources;
    std::vector<ClipKind> kinds;
};

Scratch& scratchOfThread() {
    thread_local Scratch scratch;
    return scratch;
}

// A joint's channel in one of the binding's per-joint lists, -1 for none. A binding made for another skeleton
// may be shorter than the rig or name channels its animation lacks; those are none.
int boundChannel(const RigAnimation& bound, const std::vector<int>& channels, std::size_t joint) {
    if (!bound.animation || joint >= channels.size()) return -1;
    const int channel = channels[joint];
    if (channel < 0 || at(channel) >= bound.animation->channels.size()) return -1;
    // Samplers read curves 0 to 2 without checking, so a shorter channel must not pass.
    return bound.animation->channels[at(channel)].curves.size() >= 3 ? channel : -1;
}

bool isAbsolute(const anim::Channel& channel) { return (channel.flags & kAbsoluteChannel) != 0; }

bool finite(const HeldJoint& joint) {
    for (float v : joint.place)
        if (!std::isfinite(v)) return false;
    for (float v : joint.turn)
        if (!std::isfinite(v)) return false;
    return true;
}

// The held pose is the next call's fallback, so a value that is not finite would stay in it from
// call to call; the rest pose takes its place.
HeldJoint heldOf(const Rig::Node& node, const Place& place, const Turn& turn) {
    HeldJoint joint{.place = place, .turn = turn};
    return finite(joint) ? joint : HeldJoint{.place = node.place, .turn = node.turn};
}

Place translationOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }

Place movedPoint(const Transform& move, const Place& place) {
    Place moved = place;
    move.apply(moved.data(), true);
    return moved;
}

// Normalised; the rest turn when it has collapsed.
Turn settledTurn(const Turn& q, const Rig::Node& node) {
    // Opposed turns can nearly cancel in a mix, and dividing by such a length would give a
    // meaningless turn.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length <= 0.000001f) return node.turn;
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// Each added turn is cut down by its own weight and multiplied in list order, with no sharing of
// room between priorities. The product goes on the right of `q`, so it acts in the axes the joint
// already has.
Turn withAddedTurns(Turn q, const std::vector<Contribution>& added, const Rig::Node& node) {
    Turn sum = kIdentity;
    bool used = false;
    for (const Contribution& entry : added) {
        if (!(entry.weight > kLayerCutOff)) continue;
        sum = turnProduct(sum, partialTurn(entry.value, entry.weight));
        used = true;
    }
    if (used) q = turnProduct(q, sum);
    return settledTurn(q, node);
}

// The state of one poseRigLayered call. The clips, the posed list and the held pose belong to the
// caller, and the methods count on the order in which that function runs them.
struct Posing {
    const Rig& rig;
    std::span<const LayeredClip> clips;
    std::vector<Transform>& posed;
    std::vector<HeldJoint>* held;
    Scratch& s;
    std::size_t n = 0;
    bool holds = false; // a held pose of one entry per joint is given
    int rootTrans = -1;
    int rootRot = -1;
    HeadChain head{};
    // The head's turn before any clip was mixed in, kept so lookAt can repeat the mix from the
    // same start.
    Turn headBase = kIdentity;

    const Rig::Node& node(std::size_t j) const { return rig.nodes[j]; }
    // A missing root is -1, which `at` turns into the largest index, so it matches no joint.
    bool isRoot(std::size_t j) const { return at(rootTrans) == j || at(rootRot) == j; }

    // The order matters: the stretch belongs to the animation's own axis, so it is fitted before
    // the place is mirrored and then turned by the clip's angle.
    Place clipPlace(const LayeredClip& clip, std::size_t j, const anim::Channel& channel) const {
        const auto& curves = channel.curves;
        const float t = clip.time;
        Place place{curves[0].sample(t), curves[1].sample(t), curves[2].sample(t)};
        place = fittedPlace(placeFitAt(*clip.animation, static_cast<int>(j)), place, t);
        if (clip.animation->mirrored) place = mirroredPlace(place, node(j).mirrorAxis);
        return turnedPlace(place, node(j).turnAxis, clip.turnAngle);
    }

    Turn clipTurn(const LayeredClip& clip, std::size_t j, const anim::Channel& channel) const {
        Turn q = animatedRotation(node(j), channel, clip.time);
        if (clip.animation->mirrored) q = mirroredTurn(q, node(j).mirrorAxis);
        return turnedTurn(q, node(j).turnAxis, clip.turnAngle);
    }

    // While a held pose is given, clips of negative priority are dropped and the held pose shows
    // through in their stead. A pose clip must have one entry per joint; with another size it
    // falls back to its animation, if it has one.
    void classify() {
        s.kinds.assign(clips.size(), ClipKind::Unused);
        for (std::size_t c = 0; c < clips.size(); ++c) {
            const LayeredClip& clip = clips[c];
            if (!(clip.weight > 0) || (holds && clip.priority < 0)) continue;
            if (clip.pose != nullptr && clip.pose->size() == n)
                s.kinds[c] = ClipKind::Pose;
            else if (clip.animation != nullptr && clip.animation->animation)
                s.kinds[c] = ClipKind::Animation;
        }
    }

    // Has to finish before the first joint is posed, as one clip's chain changes how a joint is
    // mixed for all clips. Additive chains do not count.
    void markLimbJoints() {
        for (std::size_t c = 0; c < clips.size(); ++c) {
            if (s.kinds[c] != ClipKind::Animation) continue;
            const RigAnimation& bound = *clips[c].animation;
            for (const LimbChain& chain : bound.limbChains)
                if (chainFits(rig, chain) && !isAdditive(*bound.animation, chain))
                    for (int j : chain.joints)
                        s.limbJoint[at(j)] = true;
        }
    }

    // Root places arrive in the actor's space, while the root joints' channels are relative to
    // their parents. Each move is therefore carried through the rest pose of the joints above
    // "root_trans": with those turned 90 degrees about z, a root place of (2, 0, 0) becomes a move
    // of (0, -2, 0).
    void makeRootMoves() {
        s.rootMoves.assign(clips.size(), std::nullopt);
        if (rootTrans < 0) return;
        Transform rest;
        int previous = rootTrans;
        // Walks up only while the parent's index gets smaller, so a parent list that loops cannot
        // hang the call.
        for (int k = node(at(rootTrans)).parent; 0 <= k && k < previous; k = node(at(k)).parent) {
            rest = Transform::of(node(at(k)).place, node(at(k)).turn) * rest;
            previous = k;
        }
        const Transform restInverse = rest.rigidInverse();
        const Turn r = node(at(rootTrans)).turn;
        // For a unit quaternion the conjugate is the inverse, so the product below restates the
        // move's turn in the rest axes of "root_trans".
        const Turn conjugate{-r[0], -r[1], -r[2], r[3]};
        for (std::size_t c = 0; c < clips.size(); ++c) {
            if (!clips[c].rootPlace) continue;
            const Transform move = restInverse * *clips[c].rootPlace * rest;
            s.rootMoves[c] = RootMove{.place = move, .turn = turnProduct(conjugate, turnProduct(turnOf(move), r))};
        }
    }

    // The pose may be the held vector itself. That works because poseJoint writes a joint's held
    // entry only after the clips have read it.
    void addPose(const LayeredClip& clip, std::size_t c, std::size_t j) {
        const HeldJoint& joint = (*clip.pose)[j];
        Place place = joint.place;
        Turn turn = joint.turn;
        if (const auto& move = s.rootMoves[c]) {
            // The place of the move goes to "root_trans" and its turn to "root_rot", so neither is
            // applied twice.
            if (at(rootTrans) == j) place = movedPoint(move->place, place);
            if (at(rootRot) == j) turn = turnProduct(move->turn, turn);
        }
        const Contribution base{.priority = clip.priority, .start = clip.start, .weight = clip.weight};
        Contribution entry = base;
        entry.value = {place[0], place[1], place[2], 0};
        s.translations.push_back(entry);
        entry.value = turn;
        s.rotations.push_back(entry);
    }

    // (limb share, pole share) when the joint is solved and one of the clip's chains governs it.
    std::optional<std::pair<float, float>> limbShares(const LayeredClip& clip, std::size_t j) const {
        if (!s.limbJoint[j]) return std::nullopt;
        const RigAnimation& bound = *clip.animation;
        for (const LimbChain& chain : bound.limbChains) {
            if (!chainFits(rig, chain) || isAdditive(*bound.animation, chain)) continue;
            // The first fitting chain that has the joint decides; later ones are not asked.
            for (std::size_t k = 0; k < chain.joints.size(); ++k)
                if (at(chain.joints[k]) == j) return limbFloor(*bound.animation, chain, k, clip.time);
        }
        return std::nullopt;
    }

    void addPlace(const LayeredClip& clip, std::size_t c, std::size_t j) {
        const RigAnimation& bound = *clip.animation;
        const int channel = boundChannel(bound, bound.placeChannels, j);
        if (channel < 0 || (clip.skipsRootPlace && at(rootTrans) == j)) return;
        const float share = channelShare(bound, channel, clip.time);
        // A negative share means the channel is the limb's alone, so it adds nothing here.
        if (!(share >= 0)) return;
        const anim::Channel& curves = bound.animation->channels[at(channel)];
        Place place = clipPlace(clip, j, curves);
        Contribution entry{.priority = clip.priority, .start = clip.start};
        // Absolute places keep weight and share apart for the mix, which multiplies them itself.
        if (isAbsolute(curves)) {
            if (s.rootMoves[c] && isRoot(j)) place = movedPoint(s.rootMoves[c]->place, place);
            entry.weight = clip.weight;
            entry.share = share;
            entry.value = {place[0], place[1], place[2], 0};
            s.translations.push_back(entry);
        } else {
            // Added places are summed by weight alone, so the share has to be multiplied in here.
            // They are offsets, and so take no root move.
            entry.weight = clip.weight * share;
            entry.value = {place[0], place[1], place[2], 0};
            s.addedTranslations.push_back(entry);
        }
    }

    // True when it added an absolute turn.
    bool addTurn(const LayeredClip& clip, std::size_t c, std::size_t j, std::pair<float, float> limb) {
        const RigAnimation& bound = *clip.animation;
        const int channel = boundChannel(bound, bound.turnChannels, j);
        if (channel < 0) return false;
        const float share = channelShare(bound, channel, clip.time);
        if (!(share >= 0)) return false;
        const anim::Channel& curves = bound.animation->channels[at(channel)];
        Contribution entry{.priority = clip.priority, .start = clip.start};
        if (!isAbsolute(curves)) {
            // An added turn is relative, so it leaves out the joint's base turn and the clip's
            // turn angle; only mirroring applies.
            Turn q = channelTurn(curves, clip.time);
            if (bound.mirrored) q = mirroredTurn(q, node(j).mirrorAxis);
            entry.weight = clip.weight * share;
            entry.value = q;
            s.addedRotations.push_back(entry);
            // Reported as no absolute turn, so that addContributions still records the clip's limb
            // shares.
            return false;
        }
        Turn q = clipTurn(clip, j, curves);
        if (s.rootMoves[c] && isRoot(j)) q = turnProduct(s.rootMoves[c]->turn, q);
        entry.weight = clip.weight;
        entry.value = q;
        entry.share = share;
        entry.limbShare = limb.first;
        entry.poleShare = limb.second;
        s.rotations.push_back(entry);
        return true;
    }

    void addContributions(std::size_t c, std::size_t j) {
        const LayeredClip& clip = clips[c];
        if (clip.skipsRootJoints && isRoot(j)) return;
        if (s.kinds[c] == ClipKind::Pose) return addPose(clip, c, j);
        const auto limb = limbShares(clip, j);
        addPlace(clip, c, j);
        const bool turned = addTurn(clip, c, j, limb.value_or(std::pair{0.0f, 0.0f}));
        // A chain governs the joint but the clip gives it no absolute turn. The entry is marked as
        // not animated, so the clip's limb still claims its part in the layer without adding a
        // turn.
        if (limb && !turned)
            s.rotations.push_back({.priority = clip.priority,
                                   .start = clip.start,
                                   .weight = clip.weight,
                                   .animated = false,
                                   .limbShare = limb->first,
                                   .poleShare = limb->second});
    }

    // Gathers what the used clips say about one joint, mixes it and writes the local Transform. It
    // reads no other joint's result, so the joints could be posed in any order.
    void poseJoint(std::size_t j) {
        s.rotations.clear();
        s.translations.clear();
        s.addedRotations.clear();
        s.addedTranslations.clear();
        for (std::size_t c = 0; c < clips.size(); ++c)
            if (s.kinds[c] != ClipKind::Unused) addContributions(c, j);
        // The value the joint keeps when no clip gives one: the held pose if there is one,
        // otherwise the rest pose.
        Place place = holds ? (*held)[j].place : node(j).place;
        Turn turn = holds ? (*held)[j].turn : node(j).turn;
        // The lists are cleared for the next joint, so lookAt needs copies to mix the head again
        // with the look among the entries.
        if (at(head.head) == j) {
            s.headTurns = s.rotations;
            s.headAddedTurns = s.addedRotations;
            headBase = turn;
        }
        // Added offsets count only on top of a mixed place; a joint with nothing but added
        // channels keeps its fallback place. The same holds for turns below.
        if (const auto mixed = mixContributions(s.translations, false)) {
            place = {(*mixed)[0], (*mixed)[1], (*mixed)[2]};
            for (const Contribution& entry : s.addedTranslations)
                if (entry.weight > kLayerCutOff)
                    for (std::size_t k = 0; k < 3; ++k)
                        place[k] += entry.weight * entry.value[k];
        }
        std::optional<Turn> mixed;
        // Joints on a limb also record the share that goes to the solver; the others keep the 1
        // they were given at the start.
        if (s.limbJoint[j]) {
            Turn solved = turn;
            if (mixLimbJoint(s.rotations, solved, s.shares[j])) mixed = solved;
        } else {
            mixed = mixContributions(s.rotations, true);
        }
        if (mixed) turn = withAddedTurns(*mixed, s.addedRotations, node(j));
        s.local[j] = Transform::of(place, turn);
        if (held != nullptr) (*held)[j] = heldOf(node(j), place, turn);
    }

    // Used after the solver or the look has changed a local, as poseJoint stored the held entry
    // from the mix alone.
    void holdFromLocal(std::size_t j) {
        if (held != nullptr && held->size() == n && j < n)
            (*held)[j] = heldOf(node(j), translationOf(s.local[j]), turnOf(s.local[j]));
    }

    // Where the pose put "root_trans" less where this clip alone would have put it.
    Transform followedRoot(const LayeredClip& clip) const {
        // Only the difference in position is returned, with no turn. If the pose put the root at
        // (1, 0, 2) and the clip alone would put it at (0.2, 0, 2), the result is (0.8, 0, 0). It
        // reads the posed list, so the rig must have been placed, and the root must have a parent.
        const std::size_t root = at(rootTrans);
        const RigAnimation& bound = *clip.animation;
        Place place = node(root).place;
        Turn turn = node(root).turn;
        const int placed = boundChannel(bound, bound.placeChannels, root);
        if (placed >= 0 && isAbsolute(bound.animation->channels[at(placed)]))
            place = clipPlace(clip, root, bound.animation->channels[at(placed)]);
        const int turned = boundChannel(bound, bound.turnChannels, root);
        if (turned >= 0 && isAbsolute(bound.animation->channels[at(turned)]))
            turn = clipTurn(clip, root, bound.animation->channels[at(turned)]);
        const Transform alone = posed[at(node(root).parent)] * Transform::of(place, turn);
        const Place there = translationOf(posed[root]);
        const Place own = translationOf(alone);
        return Transform::of({there[0] - own[0], there[1] - own[1], there[2] - own[2]}, kIdentity);
    }

    Transform sourceRoot(const LayeredClip& clip) const {
        // An explicit root place wins. The root is followed only when the clip has a place channel
        // for it that the pose skipped; otherwise the limb targets stay where they are.
        if (clip.rootPlace) return *clip.rootPlace;
        if (rootTrans >= 0 && clip.skipsRootPlace && node(at(rootTrans)).parent >= 0 &&
            boundChannel(*clip.animation, clip.animation->placeChannels, at(rootTrans)) >= 0)
            return followedRoot(clip);
        return {};
    }

    // The sources point into the clips and their animations, so they are good only during the call
    // that gathered them.
    void gatherSources() {
        s.sources.clear();
        for (std::size_t c = 0; c < clips.size(); ++c) {
            const LayeredClip& clip = clips[c];
            if (s.kinds[c] != ClipKind::Animation || clip.animation->limbChains.empty()) continue;
            if (!(clip.weight > kLayerCutOff)) continue;
            LimbSource source{.animation = clip.animation->animation.get(),
                              .chains = &clip.animation->limbChains,
                              .time = clip.time,
                              .weight = clip.weight,
                              .turnAngle = clip.turnAngle,
                              .priority = clip.priority,
                              .start = clip.start,
                              .target = clip.target,
                              .rootPlace = sourceRoot(clip)};
            // A pointer to the clip's own function fits the small buffer, so a warm call copies no target.
            if (clip.targetOf) source.targetOf = [of = &clip.targetOf](std::uint32_t name) { return (*of)(name); };
            s.sources.push_back(std::move(source));
        }
    }

    // Without sources the locals and the posed list stay as the mix left them.
    void solve() {
        gatherSources();
        if (s.sources.empty()) return;
        // Takes the shares along so that each joint's solution can be weighed against the turn the
        // clips gave it.
        solveLimbs(rig, s.sources, s.local, posed, &s.shares);
        if (held == nullptr) return;
        for (const LimbSource& source : s.sources)
            for (const LimbChain& chain : *source.chains)
                if (chainFits(rig, chain))
                    for (int j : chain.joints)
                        holdFromLocal(at(j));
    }

    // Asks the head-look function with the head as posed after the limbs. No head place, no answer
    // or a weight at the cut-off leaves the pose as it is.
    void lookAt(const HeadLookFunction& headLook) {
        const auto place = headPlace(rig, head, posed);
        if (!place) return;
        const std::optional<HeadLook> look = headLook(*place);
        if (!look || !(look->weight > kLayerCutOff)) return;
        const std::size_t h = at(head.head);
        // The look enters the head's mix like a solved limb at priority 8, so it is weighed
        // against the clips by the same rules. It brings a claim but no turn, since aimHead finds
        // that later.
        s.headTurns.push_back(
            {.priority = 8, .start = 0, .weight = look->weight, .animated = false, .limbShare = 1.0f, .poleShare = 0});
        Turn turn = headBase;
        float share = 1.0f;
        // When no clip turns the head, `turn` stays at the value the head had before mixing.
        if (mixLimbJoint(s.headTurns, turn, share)) turn = withAddedTurns(turn, s.headAddedTurns, node(h));
        s.local[h] = Transform::of(translationOf(s.local[h]), turn);
        // aimHead reads the posed list, and if it refuses the target the list has to match the new
        // local already.
        placeRig(rig, s.local, posed);
        if (aimHead(rig, head, look->target, look->up, s.local, posed)) {
            // The aim takes only the share the look won against the clips turning the head.
            if (share < 1)
                s.local[h] = Transform::of(translationOf(s.local[h]), turnToward(turn, turnOf(s.local[h]), share));
            // Placed once more so that the head and the joints under it follow the aim.
            placeRig(rig, s.local, posed);
        }
        holdFromLocal(h);
    }
};

} // namespace

// Fills `posed` with one Transform per joint and, when `held` is given, leaves the resulting pose
// there for a later call. The stages below depend on one another, so their order must be kept.
void poseRigLayered(const Rig& rig, std::span<const LayeredClip> clips, std::vector<Transform>& posed,
                    std::vector<HeldJoint>* held, const HeadLookFunction* headLook) {
    Scratch& scratch = scratchOfThread();
    const std::size_t n = rig.nodes.size();
    Posing posing{.rig = rig, .clips = clips, .posed = posed, .held = held, .s = scratch, .n = n};
    posed.resize(n);
    // A held vector of another size, such as an empty one on the first call, is only written to
    // and does not serve as a fallback.
    posing.holds = held != nullptr && held->size() == n;
    // Clips are sorted out before the held vector is resized, so a pose clip that is the held vector itself is
    // judged by what it held when the call began.
    posing.classify();
    if (held != nullptr) held->resize(n);
    scratch.local.assign(n, Transform{});
    scratch.headTurns.clear();
    scratch.headAddedTurns.clear();
    // A share of 1 is the starting value; poseJoint overwrites it for the joints on a limb.
    scratch.shares.assign(n, 1.0f);
    scratch.limbJoint.assign(n, false);
    posing.markLimbJoints();
    const bool looks = headLook != nullptr && *headLook;
    // Without a look the chain stays at -1, which also spares poseJoint the copies of the head's
    // turns.
    if (looks) posing.head = headChain(rig);
    posing.rootTrans = rig.find("root_trans");
    posing.rootRot = rig.find("root_rot");
    // Needs the root index found above, and must come before the joints are posed, as their
    // contributions read the moves.
    posing.makeRootMoves();
    for (std::size_t j = 0; j < n; ++j)
        posing.poseJoint(j);
    // The locals are complete only now, and both the limb solver and the head look start from
    // placed joints.
    placeRig(rig, scratch.local, posed);
    posing.solve();
    if (looks && posing.head.head >= 0) posing.lookAt(*headLook);
}

} // namespace wrn::scene
