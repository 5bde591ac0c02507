/*
 * Bends a rig's limbs toward the targets and poles that weighted clips claim for them. For each
 * distinct joint list, the claims of every source are gathered, ranked into priority layers and
 * averaged into one target place, one pole and one end turn. A two-segment solve then writes joint
 * rotations into the local pose, and the limb and everything below it are placed again in the
 * actor-space pose. Limbs are solved one after another on the same two poses, so a later limb sees
 * the results of earlier ones. Working lists live in per-thread scratch storage that is reused
 * between calls.
 */
#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/posing/rig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wrn::scene {
namespace {

// Tests are written as `!(w > kNothing)` where a weight that is not a number must be turned away
// too; a plain `w <= kNothing` would let it through.
constexpr float kNothing = 0.00075f;
constexpr float kPi = 3.1415927f;

using Vec = std::array<float, 3>;
using Mat = std::array<float, 9>; // 3x3, row by row

std::size_t at(int index) { return static_cast<std::size_t>(index); }

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec plus(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec times(float k, const Vec& a) { return {k * a[0], k * a[1], k * a[2]}; }
float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float length(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Zero when the vector has no length.
Vec normalised(const Vec& a) {
    const float l = length(a);
    return l > 0 ? times(1 / l, a) : Vec{};
}

Mat identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }
Mat rotationOf(const Transform& t) { return {t.m[0], t.m[1], t.m[2], t.m[4], t.m[5], t.m[6], t.m[8], t.m[9], t.m[10]}; }
Vec translationOf(const Transform& t) { return {t.m[3], t.m[7], t.m[11]}; }
void setRotation(Transform& t, const Mat& r) {
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            t.m[row * 4 + column] = r[row * 3 + column];
}
// Wraps a bare rotation so that `turnOf` can read it as a turn.
Transform turning(const Mat& r) {
    Transform t;
    setRotation(t, r);
    return t;
}
Mat product(const Mat& a, const Mat& b) {
    Mat c{};
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            for (std::size_t k = 0; k < 3; ++k)
                c[row * 3 + column] += a[row * 3 + k] * b[k * 3 + column];
    return c;
}
// Serves as the inverse of a rotation. That holds only for matrices without scale or shear.
Mat transposed(const Mat& a) { return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]}; }
Vec applied(const Mat& a, const Vec& v) {
    return {a[0] * v[0] + a[1] * v[1] + a[2] * v[2], a[3] * v[0] + a[4] * v[1] + a[5] * v[2],
            a[6] * v[0] + a[7] * v[1] + a[8] * v[2]};
}
Mat aboutX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}
Mat aboutY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}
// Rotation about an arbitrary axis; `a` must have unit length, or the result is no longer a
// rotation.
Mat aboutAxis(const Vec& a, float angle) {
    const float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    return {c + k * a[0] * a[0],        k * a[0] * a[1] - s * a[2], k * a[0] * a[2] + s * a[1],
            k * a[1] * a[0] + s * a[2], c + k * a[1] * a[1],        k * a[1] * a[2] - s * a[0],
            k * a[2] * a[0] - s * a[1], k * a[2] * a[1] + s * a[0], c + k * a[2] * a[2]};
}
// Rounding can push a cosine slightly past 1 or -1, where `std::acos` gives not a number.
float clampedUnit(float value) { return std::clamp(value, -1.0f, 1.0f); }

// Lists kept between calls so that their capacity is reused. `distinct` borrows pointers into the
// sources' chains and is refilled by each solve. `own` is indexed by position in the chain, while
// `moved` is indexed by rig joint.
struct Scratch {
    std::vector<const LimbChain*> distinct{};
    std::vector<Transform> own{};
    std::vector<OutletEntry> positions{};
    std::vector<OutletEntry> poles{};
    std::vector<OutletEntry> rotations{};
    std::vector<std::uint8_t> moved{};
};

Scratch& scratch() {
    thread_local Scratch storage;
    return storage;
}

// A place or turn channel the solver can sample: inside the animation, with its three curves.
const anim::Channel* tripleChannel(const anim::Animation& animation, int index) {
    if (index < 0 || at(index) >= animation.channels.size()) return nullptr;
    const anim::Channel& channel = animation.channels[at(index)];
    return channel.curves.size() >= 3 ? &channel : nullptr;
}

// What one call solves against: the rig's transforms, its sources, and R, the parent of "root_trans".
struct Solve {
    const Rig& rig;
    std::span<const LimbSource> sources;
    std::span<Transform> local;
    std::span<Transform> posed;
    int rootSpace = -1;

    // Entries carry indices instead of pointers: first the source, then the chain within that
    // source.
    const LimbChain& chainOf(const OutletEntry& entry) const { return (*sources[entry.source].chains)[entry.chain]; }
    // Reads the actor-space pose, so the parent must already be placed. A joint without a parent
    // is measured against the actor's own axes.
    Mat parentRotation(int joint) const {
        const int parent = rig.nodes[at(joint)].parent;
        return parent >= 0 ? rotationOf(posed[at(parent)]) : identity();
    }
    // A negative space means the actor's space. When the rig has no "root_trans", or that joint
    // has no parent, `rootSpace` is -1 and only negative spaces match.
    bool inRootSpace(int space) const { return space < 0 || space == rootSpace; }
};

// Mirrors before turning; the two steps do not commute in general, so their order matters.
Vec channelPlace(const LimbSource& source, const anim::Channel& channel, int mirrorAxis, int turnAxis) {
    const Place sampled{channel.curves[0].sample(source.time), channel.curves[1].sample(source.time),
                        channel.curves[2].sample(source.time)};
    return turnedPlace(mirroredPlace(sampled, mirrorAxis), turnAxis, source.turnAngle);
}

// The rotation a target's turn channels give at the source, before it is moved into a space.
Mat targetRotation(const LimbSource& source, const anim::Channel& turn, const LimbTarget& target) {
    const Turn first = turnedTurn(mirroredTurn(channelTurn(turn, source.time), target.turnMirrorAxis),
                                  target.turnTurnAxis, source.turnAngle);
    Mat rotation = rotationOf(Transform::of({}, first));
    if (const anim::Channel* second = tripleChannel(*source.animation, target.secondTurnChannel)) {
        const Turn after = mirroredTurn(channelTurn(*second, source.time), target.secondTurnMirrorAxis);
        // The second turn goes on the right, so it acts within the frame of the first. It is
        // mirrored but does not receive the source's turn angle.
        rotation = product(rotation, rotationOf(Transform::of({}, after)));
    }
    return rotation;
}

// The placement of a target outside the rig; none when a named lookup finds nothing.
std::optional<Transform> placementOf(const LimbSource& source, const LimbTarget& target) {
    // A zero hash stands for the source's single target, which may itself be empty; other hashes
    // go through the lookup function when there is one.
    if (target.nameHash == 0) return source.target;
    return source.targetOf ? source.targetOf(target.nameHash) : std::nullopt;
}

// Weighted sums over all additive chains of one limb. The defaults change nothing when added to
// the claimed goal.
struct Added {
    Vec pole{};
    Vec target{};
    Turn turn{0, 0, 0, 1};
};

// An additive chain's offsets, turned into their spaces without moving them.
void addOffsets(const Solve& solve, const LimbSource& source, const LimbChain& chain, Added& added) {
    const float w = source.weight;
    if (!(w > kNothing)) return;
    const anim::Animation& animation = *source.animation;
    const auto turnedInto = [&](int space, Vec v) {
        // Passing false applies the rotation without the translation: an offset is a difference
        // between places, so the position of its space must not enter.
        if (space >= 0) solve.posed[at(space)].apply(v.data(), false);
        return v;
    };
    const anim::Channel* pole = tripleChannel(animation, chain.poleChannel);
    if (pole != nullptr && (pole->flags & (1u << 15)) == 0) {
        const Vec place = channelPlace(source, *pole, chain.poleMirrorAxis, chain.poleTurnAxis);
        added.pole = plus(added.pole, times(w, turnedInto(chain.poleSpace, place)));
    }
    for (const LimbTarget& target : chain.targets) {
        if (const anim::Channel* place = tripleChannel(animation, target.placeChannel)) {
            const Vec offset = channelPlace(source, *place, target.placeMirrorAxis, target.placeTurnAxis);
            added.target = plus(added.target, times(w, turnedInto(target.space, offset)));
        }
        if (const anim::Channel* turn = tripleChannel(animation, target.turnChannel)) {
            const Turn q = turnOf(turning(targetRotation(source, *turn, target)));
            // Offsets stack instead of being averaged: each turn is scaled by the clip's weight
            // and multiplied onto those before it, so the order of the sources counts.
            added.turn = turnProduct(added.turn, partialTurn(q, w));
        }
    }
}

// Files the claims of one non-additive chain. With clip weight 0.8 and a weight channel at 0.5,
// `solved` and `rest` are both 0.4: the clip pulls with 0.4 but still covers 0.8 of its layer,
// which holds lower priorities back. Without a weight channel the whole weight is solved and
// nothing rests.
void addClaims(const LimbSource& source, std::size_t i, std::size_t j, const LimbChain& chain, Scratch& s) {
    const anim::Animation& animation = *source.animation;
    const float w = source.weight;
    const bool weighed = chain.weightChannel >= 0;
    const float solved = weighed ? w * limbWeightAt(animation, chain.weightChannel, source.time) : w;
    const float rest = weighed ? w - solved : 0.0f;
    if (tripleChannel(animation, chain.poleChannel) != nullptr)
        s.poles.push_back({source.priority, source.start, solved, rest, i, j, 0});
    for (std::size_t k = 0; k < chain.targets.size(); ++k) {
        const LimbTarget& target = chain.targets[k];
        // A lookup that finds nothing drops the claim here, before weighing, so that it takes no
        // room from lower layers.
        if (target.named && target.nameHash != 0 && !placementOf(source, target)) continue;
        const float share = solved * limbWeightAt(animation, target.weightChannel, source.time);
        const OutletEntry entry{source.priority, source.start, share, rest, i, j, k};
        // Entries are filed only when their channel can be sampled. The averaging functions rely
        // on this when they dereference `tripleChannel` without a check.
        if (tripleChannel(animation, target.placeChannel) != nullptr) s.positions.push_back(entry);
        if (tripleChannel(animation, target.turnChannel) != nullptr) s.rotations.push_back(entry);
    }
}

void gather(const Solve& solve, const LimbChain& chain, Scratch& s, Added& added) {
    for (std::size_t i = 0; i < solve.sources.size(); ++i) {
        const LimbSource& source = solve.sources[i];
        if (source.animation == nullptr || source.chains == nullptr) continue;
        for (std::size_t j = 0; j < source.chains->size(); ++j) {
            const LimbChain& claim = (*source.chains)[j];
            // Claims belong to the same limb only when their joint lists match exactly, order
            // included. The fit test comes before any use of the claim's indices.
            if (claim.joints != chain.joints || !chainFits(solve.rig, claim)) continue;
            if (isAdditive(*source.animation, claim))
                addOffsets(solve, source, claim, added);
            else
                addClaims(source, i, j, claim, s);
        }
    }
}

// Moves a place given in `space` into the actor's space, through `rootPlace` for the root's own space.
Vec placedInSpace(const Solve& solve, const LimbSource& source, int space, Vec place) {
    if (space >= 0) solve.posed[at(space)].apply(place.data(), true);
    // The space's own transform comes first and the root placement second, since `rootPlace` acts
    // on a place already expressed in actor space.
    if (solve.inRootSpace(space)) source.rootPlace.apply(place.data(), true);
    return place;
}

struct Average {
    Vec sum{};
    float weight = 0;
    void add(float w, const Vec& v) {
        sum = plus(sum, times(w, v));
        weight += w;
    }
    // Divides by the gathered weight, so callers must first check that it is above zero.
    Vec mean() const { return times(1 / weight, sum); }
};

Average averagePole(const Solve& solve, const std::vector<OutletEntry>& poles) {
    Average pole;
    for (const OutletEntry& entry : poles) {
        if (!(entry.weight > 0)) continue;
        const LimbSource& source = solve.sources[entry.source];
        const LimbChain& chain = solve.chainOf(entry);
        const anim::Channel& channel = *tripleChannel(*source.animation, chain.poleChannel);
        const Vec place = channelPlace(source, channel, chain.poleMirrorAxis, chain.poleTurnAxis);
        pole.add(entry.weight, placedInSpace(solve, source, chain.poleSpace, place));
    }
    return pole;
}

Average averageTarget(const Solve& solve, const std::vector<OutletEntry>& positions) {
    Average target;
    for (const OutletEntry& entry : positions) {
        if (!(entry.weight > 0)) continue;
        const LimbSource& source = solve.sources[entry.source];
        const LimbTarget& claim = solve.chainOf(entry).targets[entry.target];
        const std::optional<Transform> placement = placementOf(source, claim);
        if (claim.nameHash != 0 && !placement) continue;
        const anim::Channel& channel = *tripleChannel(*source.animation, claim.placeChannel);
        Vec place = channelPlace(source, channel, claim.placeMirrorAxis, claim.placeTurnAxis);
        // A named target without a placement falls back to its space when its hash is zero. With
        // another hash it has already been skipped above.
        if (claim.named && placement)
            placement->apply(place.data(), true);
        else
            place = placedInSpace(solve, source, claim.space, place);
        target.add(entry.weight, place);
    }
    return target;
}

// The mixed target turn and the weight it was mixed from.
std::pair<Turn, float> mixedTurn(const Solve& solve, const std::vector<OutletEntry>& rotations) {
    Turn mixed{0, 0, 0, 1};
    float total = 0;
    for (const OutletEntry& entry : rotations) {
        if (!(entry.weight > 0)) continue;
        const LimbSource& source = solve.sources[entry.source];
        const LimbTarget& claim = solve.chainOf(entry).targets[entry.target];
        const std::optional<Transform> placement = placementOf(source, claim);
        if (claim.nameHash != 0 && !placement) continue;
        Mat rotation = targetRotation(source, *tripleChannel(*source.animation, claim.turnChannel), claim);
        if (claim.named && placement) {
            rotation = product(rotationOf(*placement), rotation);
        } else {
            if (claim.space >= 0) rotation = product(rotationOf(solve.posed[at(claim.space)]), rotation);
            if (solve.inRootSpace(claim.space)) rotation = product(rotationOf(source.rootPlace), rotation);
        }
        const Turn q = turnOf(turning(rotation));
        const bool first = total == 0;
        total += entry.weight;
        // A running average: each new turn pulls by its part of the weight so far. Three equal
        // weights give steps of 1/2 and 1/3 after the first, so each ends with about a third.
        mixed = first ? q : turnToward(mixed, q, entry.weight / total);
    }
    return {mixed, total};
}

// Index of the first joint of the lower segment. The joint before it is the one that bends:
// `joints[1]` of three, `joints[2]` of five.
std::size_t splitOf(const LimbChain& chain) { return chain.joints.size() == 5 ? 3 : 2; }

// Bends the limb so its end reaches `target` with the middle joint toward `pole`; false leaves it as it is.
bool reach(const Solve& solve, const LimbChain& chain, const Vec& target, const Vec& pole) {
    const std::vector<int>& joints = chain.joints;
    const std::size_t k = splitOf(chain);
    float u = 0, l = 0;
    // Segment lengths come from the local Y offsets alone, so the limb must run along positive Y.
    // In a 5-joint limb, joints 1 and 2 make up the upper segment and joints 3 and 4 the lower.
    for (std::size_t c = 1; c < joints.size(); ++c)
        (c < k ? u : l) += solve.local[at(joints[c])].m[7];
    if (!(u > 0) || !(l > 0)) return false;
    const int base = joints[0];
    const Mat q = solve.parentRotation(base);
    const Vec b0 = translationOf(solve.posed[at(base)]);
    // Everything from here on is relative to the base joint and in its parent's axes, the frame in
    // which the base's local rotation is written.
    const Vec d = applied(transposed(q), minus(target, b0));
    const Vec p = applied(transposed(q), minus(pole, b0));
    const Vec n = normalised(cross(d, p));
    const float reachLength = length(d);
    // With the pole in line with the target there is no bending plane, and with the target on the
    // base there is no direction. Both leave before any joint is written.
    if (length(n) == 0 || reachLength == 0) return false;
    const Vec b = normalised(cross(n, d));
    // Law of cosines for the angle at the base between the upper segment and the target line. With
    // both segments 1 and the target at distance 1, the cosine is 0.5, so the upper segment leans
    // 60 degrees toward the pole.
    const float cosA = (u * u + reachLength * reachLength - l * l) / (2 * u * reachLength);
    // `e` is the upper segment's direction. A cosine above 1 means the target is out of reach, and
    // the limb points straight at it. At zero or below, the tangent is no longer usable and the
    // segment goes square to the target line.
    const Vec e = cosA > 0 ? normalised(plus(d, times(reachLength * std::tan(std::acos(std::min(cosA, 1.0f))), b))) : b;
    // The cross product of +Y and `e`, so rotating about it carries the limb's Y axis onto `e`. It
    // vanishes when `e` lies along Y; the angle is then 0 or a half turn, for which Z serves.
    Vec axis = normalised({e[2], 0, -e[0]});
    if (length(axis) == 0) axis = {0, 0, 1};
    const Mat q1 = aboutAxis(axis, std::acos(clampedUnit(e[1])));
    // Rolls the limb about its own length until its X axis points against the plane normal. The
    // middle joint bends about X, so this keeps the bend in the plane of target and pole. The sign
    // test below picks the direction that `acos` cannot tell.
    float g = std::acos(-clampedUnit(dot(n, {q1[0], q1[3], q1[6]})));
    if (dot(n, {q1[2], q1[5], q1[8]}) < 0) g = -g;
    Mat m = product(q1, aboutY(g));
    if (joints.size() == 5) {
        // Moves 65% of the base's twist to the next joint. For a pure Y turn of 1 radian, `f` is
        // 0.65 and the base keeps 0.35. The two rotations cancel out to the same product, so the
        // middle joint's orientation is unchanged.
        const float f = 0.65f * std::atan2(-m[6], std::sqrt(m[0] * m[0] + m[3] * m[3]));
        m = product(m, aboutY(-f));
        setRotation(solve.local[at(joints[1])], aboutY(f));
    }
    setRotation(solve.local[at(base)], m);
    // Law of cosines again, for the inner angle at the middle joint. With segments and distance
    // all 1 it is 60 degrees, so the joint bends by 120; at distance 2 it is 180 and the limb is
    // straight.
    const float cosC = clampedUnit((u * u + l * l - reachLength * reachLength) / (2 * u * l));
    setRotation(solve.local[at(joints[k - 1])], aboutX(kPi - std::acos(cosC)));
    placeLimb(solve.rig, joints, solve.local, solve.posed);
    return true;
}

// Gives the end joint the target turn; a 5-joint limb's end shares its twist with the joint before.
void turnEnd(const Solve& solve, const LimbChain& chain, const Turn& goal) {
    const std::size_t k = splitOf(chain);
    const int end = chain.joints[k];
    // Expresses the goal relative to the parent of the first lower joint. That parent is read from
    // the actor-space pose, so `reach` must have placed the limb by now.
    const Mat l = product(transposed(solve.parentRotation(end)), rotationOf(Transform::of({}, goal)));
    if (chain.joints.size() == 3) {
        setRotation(solve.local[at(end)], l);
    } else {
        const float h = -0.75f * std::atan2(-l[3], std::sqrt(l[0] * l[0] + l[6] * l[6]));
        setRotation(solve.local[at(end)], aboutY(h));
        // Takes out the twist given to the joint before, so the two local rotations multiply back
        // to `l` and the end still meets the goal.
        setRotation(solve.local[at(chain.joints[k + 1])], product(transposed(aboutY(h)), l));
    }
    placeLimb(solve.rig, chain.joints, solve.local, solve.posed);
}

// Takes each joint only its share of the way from its clip-driven turn to the solved one.
void blend(const Solve& solve, const LimbChain& chain, const std::vector<Transform>& own,
           const std::vector<float>& shares) {
    bool blended = false;
    for (std::size_t c = 0; c < chain.joints.size(); ++c) {
        const std::size_t j = at(chain.joints[c]);
        // A joint beyond the list, or with a share of 1 or more, keeps its solved turn in full.
        if (j >= shares.size() || !(shares[j] < 1)) continue;
        const float t = std::max(shares[j], 0.0f);
        Transform& solved = solve.local[j];
        // Share 0 restores the turn from before solving, and 0.25 goes a quarter of the way to the
        // solved one. Only the turn is mixed; the place stays.
        const Turn turn = turnToward(turnOf(own[c]), turnOf(solved), t);
        const Vec place = translationOf(solved);
        solved = Transform::of(place, turn);
        blended = true;
    }
    if (blended) placeLimb(solve.rig, chain.joints, solve.local, solve.posed);
}

// Solves one limb from gathering to blending. Additive offsets alone never start a solve: some
// claim on the end's place or turn must keep weight.
void solveChain(const Solve& solve, const LimbChain& chain, Scratch& s, const std::vector<float>* shares) {
    s.positions.clear();
    s.poles.clear();
    s.rotations.clear();
    Added added;
    gather(solve, chain, s, added);
    weighOutlet(s.positions);
    weighOutlet(s.poles);
    weighOutlet(s.rotations);
    const Average pole = averagePole(solve, s.poles);
    const Average target = averageTarget(solve, s.positions);
    const auto [mixed, turnWeight] = mixedTurn(solve, s.rotations);
    if (!(target.weight > 0) && !(turnWeight > 0)) return;
    const Turn goal = turnProduct(mixed, added.turn);
    // The local pose has to be copied before `reach` and `turnEnd` overwrite it, because `blend`
    // starts from these turns.
    s.own.clear();
    for (int joint : chain.joints)
        s.own.push_back(solve.local[at(joint)]);
    // Reaching needs both a target and a pole. If either is missing, the limb keeps its bend and
    // only the end turn may apply; if a reach is tried and fails, the end turn is skipped as well.
    if (target.weight > 0 && pole.weight > 0 &&
        !reach(solve, chain, plus(target.mean(), added.target), plus(pole.mean(), added.pole)))
        return;
    if (turnWeight > 0) turnEnd(solve, chain, goal);
    if (shares != nullptr) blend(solve, chain, s.own, *shares);
}

} // namespace

// Turns raw claims into mixing weights, layer by layer from the highest priority down. With a
// claim of 0.75 above a claim of 1, the first takes 0.75 and leaves room for 0.25, which is what
// the second gets.
void weighOutlet(std::vector<OutletEntry>& entries) {
    // Stable, and unlike std::stable_sort it takes no buffer, so that a warm posing call allocates nothing.
    const auto before = [](const OutletEntry& a, const OutletEntry& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.start > b.start;
    };
    // Equal entries are never swapped, so they keep the order of their sources. Sorting also
    // brings equal priorities together, which the layer loop below depends on.
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t k = i; k > 0 && before(entries[k], entries[k - 1]); --k)
            std::swap(entries[k - 1], entries[k]);
    float room = 1, total = 0;
    bool full = false;
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t last = first;
        float solved = 0, cover = 0;
        for (; last < entries.size() && entries[last].priority == entries[first].priority; ++last) {
            solved += entries[last].solved;
            cover += entries[last].solved + entries[last].rest;
        }
        float factor = 0;
        if (cover > 0 && !full) {
            // A fully covered layer splits all the remaining room among its claims in proportion
            // and shuts out every layer below. It does so even when its cover is all `rest` and
            // nothing in it is solved.
            if (cover >= 1) {
                factor = solved > 0 ? room / solved : 0.0f;
                total += std::min(solved, 1.0f);
                full = true;
            } else {
                factor = room;
                total += solved;
                // Cover includes `rest`, so a clip that leaves the limb to its own animation still
                // narrows what lower layers may give.
                room *= 1 - cover;
            }
        }
        for (; first < last; ++first)
            entries[first].weight = factor * entries[first].solved;
    }
    for (OutletEntry& entry : entries) {
        // Scaling comes before the cut-off. A lone claim of 0.0005 is thus raised to 1 and counts,
        // instead of being dropped as too small.
        if (total > 0 && total < 1) entry.weight /= total;
        if (entry.weight <= kNothing) entry.weight = 0;
    }
}

// Recomputes actor-space transforms for the given joints and all their descendants, leaving other
// joints alone. One forward pass is enough because parents come before their children in the rig.
void placeLimb(const Rig& rig, std::span<const int> joints, std::span<const Transform> local,
               std::span<Transform> posed) {
    const std::size_t count = std::min({rig.nodes.size(), local.size(), posed.size()});
    // Uses a scratch list of its own, so a call in the middle of a solve leaves the lists of
    // claims untouched.
    std::vector<std::uint8_t>& moved = scratch().moved;
    moved.assign(count, 0);
    std::size_t first = count;
    for (int joint : joints)
        if (joint >= 0 && at(joint) < count) {
            moved[at(joint)] = 1;
            first = std::min(first, at(joint));
        }
    for (std::size_t j = first; j < count; ++j) {
        const int parent = rig.nodes[j].parent;
        const bool below = parent >= 0 && at(parent) < j && moved[at(parent)] != 0;
        if (moved[j] == 0 && !below) continue;
        // Marking the joint carries the change on to its children later in the loop.
        moved[j] = 1;
        posed[j] = below || (parent >= 0 && at(parent) < j) ? posed[at(parent)] * local[j] : local[j];
    }
}

void solveLimbs(const Rig& rig, std::span<const LimbSource> sources, std::span<Transform> local,
                std::span<Transform> posed, const std::vector<float>* shares) {
    // Both poses need an entry for every rig joint, as joint indices are used unchecked
    // afterwards; otherwise nothing is changed.
    if (local.size() < rig.nodes.size() || posed.size() < rig.nodes.size()) return;
    Scratch& s = scratch();
    s.distinct.clear();
    for (const LimbSource& source : sources) {
        if (source.animation == nullptr || source.chains == nullptr) continue;
        for (const LimbChain& chain : *source.chains) {
            const bool seen = std::any_of(s.distinct.begin(), s.distinct.end(),
                                          [&](const LimbChain* other) { return other->joints == chain.joints; });
            // One chain stands for all that share its joints, since `gather` collects the claims
            // of every matching chain. Solving each of them would apply the same claims
            // repeatedly.
            if (!seen && chainFits(rig, chain)) s.distinct.push_back(&chain);
        }
    }
    const int root = rig.find("root_trans");
    const Solve solve{.rig = rig,
                      .sources = sources,
                      .local = local,
                      .posed = posed,
                      .rootSpace = root < 0 ? -1 : rig.nodes[at(root)].parent};
    for (const LimbChain* chain : s.distinct)
        solveChain(solve, *chain, s, shares);
}

} // namespace wrn::scene
