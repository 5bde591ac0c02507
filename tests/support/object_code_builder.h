#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Object code resources laid out field by field from their layout tables, switching fields by version the way
// the game's files do. Each record kind also has a hand-written hex fixture in its tests, so a mistake here
// can't hide the same mistake in a reader.
namespace wrn::test {

using Bytes = std::vector<std::uint8_t>;

// Bytes plus where their count fields lie, so damage tests can overwrite every count of a fixture.
struct CodeBytes {
    struct Count {
        std::size_t offset = 0;
        int width = 0; // 1, 2 or 4 bytes
    };
    Bytes bytes{};
    std::vector<Count> counts{};

    CodeBytes& u8(std::uint8_t value);
    CodeBytes& u16(std::uint16_t value);
    CodeBytes& u32(std::uint32_t value);
    CodeBytes& f32(float value);
    CodeBytes& raw(const Bytes& more);
    CodeBytes& name(std::string_view text); // the 64-byte file name field, zero-padded
    CodeBytes& count8(std::uint8_t value);
    CodeBytes& count16(std::uint16_t value);
    CodeBytes& count32(std::uint32_t value);
};

// The fixture with every count field set to `value`, cut to the field's width.
Bytes withCounts(const CodeBytes& fixture, std::uint32_t value);

// A hand-written fixture: the 64-byte name field holding `name`, then the hex digits (as `fromHex` reads them).
Bytes namedHex(std::string_view name, std::string_view hex);

// One row of a table of bad inputs and the exact message each must fail with.
struct BadInput {
    const char* name;
    Bytes bytes;
    std::string message;
};

struct BhavNode {
    std::uint16_t opcode = 0;
    std::uint16_t trueTarget = 0; // below format 0x8007 only the low byte is stored
    std::uint16_t falseTarget = 0;
    std::uint8_t nodeVersion = 0;            // stored from format 0x8005 on
    std::array<std::uint8_t, 16> operands{}; // bytes 8 to 15 are stored from format 0x8003 on
};

struct BhavSpec {
    std::string name = "tree";
    std::uint16_t format = 0x8007;
    std::uint8_t type = 0;
    std::uint8_t argumentCount = 0;
    std::uint8_t localCount = 0;
    std::uint8_t headerFlag = 0;
    std::uint32_t treeVersion = 0;
    std::uint8_t cacheFlags = 0; // stored in format 0x8009 only
    std::vector<BhavNode> nodes{};
    std::optional<std::uint16_t> count{}; // stored instead of the node count when set
    Bytes trailing{};
};
CodeBytes bhavResource(const BhavSpec& spec);

struct BconSpec {
    std::string name = "constants";
    bool flag = false; // bit 15 of the count word
    std::vector<std::int16_t> values{};
    std::optional<std::uint16_t> count{}; // the low 15 bits, stored instead of the value count when set
};
CodeBytes bconResource(const BconSpec& spec);

struct TtabEffect {
    std::int16_t minimum = 0;
    std::int16_t delta = 0;
    std::int16_t personalityType = 0;
};
using TtabGroup = std::vector<TtabEffect>;

struct TtabInteractionSpec {
    std::uint16_t actionTree = 0;
    std::uint16_t checkTree = 0;
    std::uint32_t storedFlags = 0; // as stored; readers flip 0x50 below version 0x52
    std::uint32_t number = 0;
    std::uint32_t attenuationCode = 0;
    float attenuationValue = 0.0f;
    std::uint32_t autonomy = 0;
    std::uint32_t joiningIndex = 0;
    std::int16_t displayType = 0;      // from version 0x45
    std::uint32_t facialAnimation = 0; // from 0x46
    float repeatMultiplier = 0.0f;     // from 0x4A
    std::uint32_t objectType = 0;      // from 0x4C, with the model table
    std::uint32_t modelTable = 0;
    // Below 0x44 only the first group is stored; 0x44 to 0x52 store 7 groups and 0x53 11, missing ones empty;
    // from 0x54 every group is stored with its own count.
    std::vector<TtabGroup> groups{};
    std::vector<std::vector<TtabGroup>> petGroups{}; // from 0x54: by pet group, then motive
};

enum class TtabHeader { Classic, Extended };

struct TtabSpec {
    std::string name = "interactions";
    TtabHeader header = TtabHeader::Extended;
    std::uint32_t version = 0x54; // 16 bits in the classic header
    std::vector<TtabInteractionSpec> interactions{};
    std::optional<std::uint16_t> count{}; // stored instead of the interaction count when set
    Bytes trailer{};                      // raw bytes after the interactions
};
CodeBytes ttabResource(const TtabSpec& spec);

// A definition of 64 + 2 × words + extra bytes.
CodeBytes objdResource(std::string_view name, const std::vector<std::uint16_t>& words, const Bytes& extra = {});

struct ObjfFunction {
    std::uint16_t checkTree = 0;
    std::uint16_t actionTree = 0;
};
struct ObjfSpec {
    std::string name = "functions";
    std::array<std::uint32_t, 3> headerWords{}; // after the name; readers skip them
    std::vector<ObjfFunction> functions{};
    std::optional<std::uint32_t> count{}; // stored instead of the function count when set
};
CodeBytes objfResource(const ObjfSpec& spec);

// The group name with its one-byte length.
CodeBytes globResource(std::string_view name, std::string_view groupName);

// One slot in the full 78-byte form, by stored value. Fixed-point fields (the ranges below version 0x43,
// stored18 below 0x47) are written as value × 16, truncated to an integer.
struct SlotEntrySpec {
    std::uint16_t type = 0;
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
    std::int32_t distance1 = 0;
    std::int32_t distance2 = 0;
    std::int32_t distance3 = 0;
    std::uint32_t routeFlags = 0;
    std::uint32_t stored9 = 0;
    float range1 = 0.0f;
    float range2 = 0.0f;
    float range3 = 0.0f;
    std::uint32_t stored13 = 0;
    std::uint32_t targetFlags = 0;
    float stored15 = 0.0f;
    std::uint32_t containerKind = 0;
    std::uint32_t stored17 = 0;
    float stored18 = 0.0f;
    std::uint32_t bone = 0;
    std::uint32_t stored20 = 0;
};

struct SlotSpec {
    std::size_t magicAt = 64; // 72 puts 8 other bytes before the magic
    std::uint32_t version = 0x47;
    std::vector<SlotEntrySpec> entries{};
    std::vector<Bytes> rawEntries{};      // written after `entries`, as given
    std::optional<std::uint32_t> count{}; // stored instead of the entry count when set
};
CodeBytes slotResource(const SlotSpec& spec);

struct FcnsValueSpec {
    std::string name{};
    float value = 0.0f;
};
struct FcnsSpec {
    std::string name = "tunings";
    std::uint32_t signature = 0x46434E53;
    std::uint32_t version = 1;
    std::vector<FcnsValueSpec> values{};
    std::optional<std::uint32_t> count{}; // stored instead of the value count when set
};
CodeBytes fcnsResource(const FcnsSpec& spec);

} // namespace wrn::test
