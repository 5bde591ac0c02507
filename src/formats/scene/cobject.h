#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A lot object's scene record (the cObject chain): its model, place, posed joints, morph weights, node
// materials, the animations that were playing and, for people, locomotion data.
namespace wrn::cobject {

inline constexpr std::uint32_t kResourceType = 0xFA1C39F7;

struct ClassHeader {
    std::uint32_t id = 0;
    std::uint32_t version = 0;
    const char* name = "";
};

// The versions the writer gives; the lossless reader takes only these.
inline constexpr ClassHeader kObject{0xFA1C39F7, 17, "cObject"};
inline constexpr ClassHeader kAnimatable{0x7D4F2BB8, 16, "cAnimatable"};
inline constexpr ClassHeader kPerson{0xFA34F3EB, 3, "cPerson"};
inline constexpr ClassHeader kLocomotable{0xFD4F2EC7, 4, "cLocomotable"};

// Which classes a record holds: 0 cObject; 1 cAnimatable on cObject; 2 cPerson, cLocomotable, cAnimatable, cObject.
enum class Chain : std::uint8_t { Object = 0, Animatable = 1, Person = 2 };

struct NodeMaterials {
    std::string node;
    std::uint32_t value = 0; // 12 for objects the system creates
    std::vector<std::pair<std::string, std::string>> pairs;
    bool operator==(const NodeMaterials&) const = default;
};

struct PosedJoint {
    std::string name;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{}; // quaternion x, y, z, w
    bool operator==(const PosedJoint&) const = default;
};

struct NamedWeight {
    std::string name;
    std::string secondName;
    float weight = 0;
    bool operator==(const NamedWeight&) const = default;
};

struct ObjectPart {
    std::string name; // the model that draws the object
    std::vector<NodeMaterials> materials;
    std::array<float, 7> place{}; // position x, y, z, then rotation x, y, z, w
    std::vector<PosedJoint> joints;
    std::vector<NamedWeight> morphs;
    bool operator==(const ObjectPart&) const = default;
};

struct RequestPart {
    std::int16_t value = 0; // stored sign-extended to 32 bits
    std::uint32_t word = 0;
    bool operator==(const RequestPart&) const = default;
};

struct Request {
    std::uint32_t flags = 0;
    std::string name;
    std::string secondName;
    std::array<std::uint32_t, 23> words{}; // word 2 holds two signed 16-bit values, its low half first
    std::string thirdName;
    std::optional<RequestPart> part;
    std::array<std::uint32_t, 3> tail{};
    bool operator==(const Request&) const = default;
};

struct CurveSegment {
    std::uint32_t kind = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t value = 0; // the bits of a float
    bool operator==(const CurveSegment&) const = default;
};

struct Curve {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::vector<CurveSegment> segments;
    bool operator==(const Curve&) const = default;
};

struct Instance {
    std::array<std::uint32_t, 9> head{};
    std::optional<Curve> curve;
    std::array<std::uint32_t, 36> body{}; // an instance stored at version 1 lacks the last; it reads as 0
    bool operator==(const Instance&) const = default;
};

// Fields the slot's kind doesn't carry stay zero; an empty slot (kind 0) carries none.
struct Animation {
    std::uint32_t kind = 0; // 0 empty, 1 plain, 2 attached
    Request request;
    Instance instance;
    std::string closingName;
    std::uint32_t plainTail = 0;                    // kind 1
    std::array<std::uint32_t, 11> attachedValues{}; // kind 2
    std::uint32_t attachedTail = 0;                 // kind 2
    bool operator==(const Animation&) const = default;
};

struct AnimatablePart {
    std::uint32_t lead = 0; // the bits of 1.0f for objects the system creates
    std::optional<std::array<std::uint32_t, 14>> extra;
    std::array<std::uint32_t, 14> values{};
    std::vector<Animation> animations;
    bool operator==(const AnimatablePart&) const = default;
};

struct LocomotionSet {
    std::uint32_t value = 0;
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    bool operator==(const LocomotionSet&) const = default;
};

struct LocomotablePart {
    std::uint32_t value = 0;
    std::vector<LocomotionSet> sets;
    bool operator==(const LocomotablePart&) const = default;
};

struct Record {
    Chain chain = Chain::Object;
    ObjectPart object;
    AnimatablePart animatable;   // chains 1 and 2
    LocomotablePart locomotable; // chain 2
    bool operator==(const Record&) const = default;
};

// The package form: 64 zero bytes, the class headers, the parts. Nothing unless writing the record again gives
// exactly these bytes (an instance stored at version 1 is the one accepted exception). Never throws.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeRecord(const Record& record);

// The form inside an object archive: no prefix and u32 text lengths. `used` is set to the record's length.
std::optional<Record> readArchived(std::span<const std::uint8_t> bytes, std::size_t& used);
std::vector<std::uint8_t> writeArchived(const Record& record);

// What the running lot keeps of a record, read at any version the game wrote.
struct SavedJoint {
    std::string name;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
};

struct SavedBlend {
    std::string name;
    std::string secondName;
    float weight = 0;
};

struct SavedAnimation {
    std::int32_t kind = 0; // 1 plain, 2 attached
    std::string name;
    std::string secondName;
    std::optional<std::uint32_t> requestWord1;
    std::int16_t shortLow = 0;
    std::int16_t shortHigh = 0;
    std::uint32_t requestWord20 = 0;
    float requestWord4 = 1.0f;
    std::uint32_t headWord0 = 0;
    std::uint32_t headWord7 = 0;
    std::uint32_t bodyWord1 = 1;
    float headWord8 = 1.0f;
    std::optional<float> curveSum; // absent without a curve, or when the sum isn't finite
    float kind0Total = 0;
    float kind2Total = 0;
    bool flag = false;
    std::uint32_t delta = 0; // body word 28 minus head word 2, never below 0
    std::int16_t requestWord10 = 0;
    std::uint32_t tail0 = 0;
    std::uint32_t tail1 = 0;
};

struct SavedObject {
    std::vector<std::string> classNames; // every header in stream order, cObject last
    std::uint32_t firstClass = 0;        // kPerson.id marks a person
    std::vector<SavedJoint> joints;
    std::vector<SavedBlend> blends;
    std::optional<std::array<float, 3>> position; // absent unless all three are finite
    std::vector<SavedAnimation> animations;
};

// Throws std::runtime_error "cObject: ..." or the byte reader's own messages.
SavedObject parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::cobject
