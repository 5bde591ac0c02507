#pragma once

#include "formats/scene/anim.h"
#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::scene {

// A place is (x, y, z); a turn is a unit quaternion (x, y, z, w); an axis is 0 (x), 1 (y) or 2 (z).
using Place = std::array<float, 3>;
using Turn = std::array<float, 4>;

// A skeleton, shared read-only by the actors that use it once it is loaded, stretched and adjusted.
struct Rig {
    struct Node {
        std::string name{}; // lower case; empty for a node that is neither a transform nor a shape reference
        int parent = -1;    // always below the joint's own index
        Place place{};      // rest place relative to the parent
        Turn turn{0, 0, 0, 1};
        Turn baseTurn{0, 0, 0, 1}; // an animated turn is baseTurn * the channel's turn
        int mirrorAxis = 0;        // -1 for none
        int turnAxis = -1;         // for a layered clip's turn angle; -1 for none
        int stretchAxis = 1;       // 0 to 2 one coordinate, 4 all three, 3 none
        float stretchWeight = 1;   // 0 none, 1 fully
    };

    std::vector<Node> nodes{};
    float stretch = 1; // the factor `stretched` last applied

    // The first joint named exactly `name` (callers pass lower case), -1 when none.
    int find(std::string_view name) const;
};

// One outfit's change of a joint's rest pose.
struct JointAdjust {
    std::string bone{}; // as the data gives it, compared without lower-casing
    std::optional<Place> place{};
    std::optional<Turn> turn{};
};

// One target of a limb chain. Channels index the animation's channels, joints the rig's; -1 for none.
struct LimbTarget {
    int placeChannel = -1;      // kind 4
    int turnChannel = -1;       // kind 3
    int secondTurnChannel = -1; // kind 3, applied after turnChannel's
    int weightChannel = -1;     // kind 0
    int space = -1;             // the joint the target is given in; the parent of "root_trans" for kinds 0 and 2
    bool named = false;         // follows something outside the rig, looked up through the clip
    std::uint32_t nameHash = 0; // 0 for the clip's own target
    int placeMirrorAxis = -1;   // the mirror axes are -1 unless the animation plays mirrored
    int turnMirrorAxis = -1;
    int secondTurnMirrorAxis = -1;
    int placeTurnAxis = -1;
    int turnTurnAxis = -1;
};

// A limb of exactly 3 or 5 joints, base first, each the parent of the next.
struct LimbChain {
    std::vector<int> joints{};
    std::vector<LimbTarget> targets{};
    int poleChannel = -1; // kind 4
    int poleSpace = -1;
    int poleMirrorAxis = -1;
    int poleTurnAxis = -1;
    int weightChannel = -1; // kind 0; none means weight 1
};

// How a joint's animated place is fitted to the rig's stretch; the default fits nothing.
struct PlaceFit {
    int axis = -1;
    float scale = 1;
    float baseline = -1;                // the coordinate up to which the place scales; beyond it it only moves
    const anim::Curve* curve = nullptr; // of the bound animation; its value (0 to 1) takes the fit away
};

// An animation bound to a rig, shared read-only. Posing reads channels through these indices and never looks
// a name up per frame.
struct RigAnimation {
    std::shared_ptr<const anim::Animation> animation{};
    std::vector<int> turnChannels{};  // per joint, -1 for none
    std::vector<int> placeChannels{}; // per joint, -1 for none
    std::vector<PlaceFit> placeFits{};
    std::vector<LimbChain> limbChains{};
    std::vector<int> limbWeightChannels{}; // per limb record of the animation, -1 for none
    bool mirrored = false;
};

// One joint held in place relative to its parent; a list with one per rig joint replaces the rest pose as the
// base that animation channels override.
struct HeldJoint {
    Place place{};
    Turn turn{0, 0, 0, 1};
};

// One clip an actor plays (Actor::Clip). Times are scene seconds unless said otherwise.
struct ActorClip {
    std::shared_ptr<const RigAnimation> animation{}; // null for a held-pose clip
    double start = 0;
    double end = 0;   // when a fading-out clip has faded out
    float speed = 1;  // negative plays backwards
    float weight = 1; // before fades
    int priority = 0;
    bool loops = false; // the time wraps at the animation's length, else it stops there
    bool fadesIn = false;
    bool fadesOut = false;
    float fadeIn = 0;                 // seconds
    float fadeOut = 0;                // seconds
    float turnAngle = 0;              // radians about each joint's turn axis
    std::optional<float> fixedTime{}; // ms, in place of the running time
    bool skipsRootJoints = false;
    bool skipsRootPlace = false;
    std::optional<Transform> rootPlace{}; // scene space
    std::optional<Transform> target{};    // scene space, followed by limb targets
    int targetObject = 0;                 // the actor or object whose slots limb targets name, 0 none
    bool holdsPose = false;               // plays the actor's held pose rather than an animation
    bool frozen = false;                  // held at its end once it ran its duration; posing ignores it
};

// A skinned instance of an actor and the skin data that drives it (Actor::Skinned).
struct ActorSkinned {
    std::uint64_t instance = 0; // index into the scene's instances
    std::vector<int> nodes{};   // the rig joint behind each skin joint of the instance's mesh, -1 for none
};

} // namespace wrn::scene
