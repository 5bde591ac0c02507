#pragma once

#include "formats/binary_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The saved state of one object or person of a lot (XOBJ, XMTO and PERS records). The record does not say its
// own version: the lot's object map does, and the caller passes it in.
namespace wrn::xobj {

inline constexpr std::uint32_t kObjectResourceType = 0x584F424A; // "XOBJ"
inline constexpr std::uint32_t kXmtoResourceType = 0x584D544F;   // "XMTO"
inline constexpr std::uint32_t kPersonResourceType = 0x50455253; // "PERS"

// The only version the game writes; older records are upgraded to it before they are written.
inline constexpr std::uint32_t kWrittenVersion = 216;
inline constexpr std::size_t kDataSlots = 114;
inline constexpr std::size_t kWrittenPersonDataCount = 231;
inline constexpr std::size_t kMaterialBlockSize = 26;

enum class RecordKind : std::uint8_t { Object = 0, Xmto = 1, Person = 2 };

// The token layout the neighborhood's inventories and the object archive share.
struct Token {
    std::uint32_t id = 0;
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;  // stored from version 194
    std::uint32_t value3 = 0; // stored from version 180
    std::int16_t value4 = 0;  // stored from version 203
    std::vector<std::int16_t> properties{};
    bool operator==(const Token&) const = default;
};

struct StackFrame {
    std::array<std::int16_t, 5> head{};  // the last two are stored from version 165
    std::vector<std::int16_t> arguments; // at most 255
    std::vector<std::int16_t> locals;    // at most 255
    std::uint32_t word = 0;
    std::int16_t extra = 0;
    bool operator==(const StackFrame&) const = default;
};

struct Effect {
    std::string first;
    std::string second;
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::uint8_t flag = 0; // stored only in effect lists of version 2
    bool operator==(const Effect&) const = default;
};

struct MaterialOverride {
    std::string first;
    std::string second;
    std::string third;
    bool operator==(const MaterialOverride&) const = default;
};

struct TimerEntry {
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::int16_t value3 = 0;
    std::uint32_t value4 = 0;
    std::uint32_t value5 = 0;
    std::uint32_t value6 = 0;
    std::array<std::int16_t, 8> shorts{};
    bool operator==(const TimerEntry&) const = default;
};

struct Tail {
    // Out of line: every unit that made, copied or dropped one would compile all of its members' code.
    Tail();
    Tail(const Tail&);
    Tail(Tail&&) noexcept;
    Tail& operator=(const Tail&);
    Tail& operator=(Tail&&) noexcept;
    ~Tail();

    Token token;
    std::vector<std::vector<std::int16_t>> lists;
    std::vector<std::int16_t> listValues;
    std::uint32_t tailWord = 0;
    std::vector<std::string> texts;
    std::uint16_t textWord = 0;
    std::vector<StackFrame> stack;
    std::uint32_t stackWord = 0;
    std::uint32_t relationshipVersion = 2; // 2 or 3; always stored, so a fresh tail can be written
    std::vector<std::uint32_t> relationships;
    std::uint16_t slotMarker = 0;      // top bit set: a counted list; 1 to 0x7FFF: twice that many values
    std::uint16_t slotMarkerExtra = 0; // stored only after a marker of 0xFF9C
    std::vector<std::int16_t> slotValues;
    std::uint16_t effectFlag = 0;    // 0: no effect list
    std::uint16_t effectVersion = 0; // 1 or 2 when there is a list
    std::vector<Effect> effects;
    std::vector<MaterialOverride> materialOverrides; // stored from version 149
    std::vector<TimerEntry> timers;                  // stored from version 150
    std::vector<std::uint8_t> materialBlock;         // 26 bytes for an XMTO record, empty otherwise
    bool operator==(const Tail&) const = default;
};

struct SavedInteraction {
    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;
    std::int16_t owner = 0;       // the Zora whose queue holds it
    std::int16_t target = 0;      // the object it runs on
    std::int16_t otherObject = 0; // -1 for none
    std::int16_t shortA = 0;      // stored from version 166
    std::int32_t interaction = 0; // index in the target's interaction table; -1 for none
    std::array<std::int16_t, 4> arguments{};
    std::int32_t priority = 0;
    std::int16_t tree = 0;
    std::uint32_t word2 = 0;
    std::uint32_t flags = 0;
    std::array<std::int16_t, 5> values5{}; // the saver puts 0x8000 or 0 into the third
    std::string name;                      // stored from version 151, as are word3 and word4
    std::uint32_t word3 = 0;
    std::uint32_t word4 = 0;
    std::int16_t shortB = 0; // stored from version 187
    bool operator==(const SavedInteraction&) const = default;
};

struct SavedRun {
    std::int16_t first = 0;
    std::int16_t second = 0; // stored as 32 bits; only the low 16 survive
    bool flag = false;
    bool operator==(const SavedRun&) const = default;
};

struct PersonValueEntry {
    std::int16_t key = 0; // stored as 32 bits; only the low 16 survive
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    bool operator==(const PersonValueEntry&) const = default;
};

// Members a record version doesn't store stay zero or empty.
struct PersonState {
    // Out of line: every unit that made, copied or dropped one would compile all of its members' code.
    PersonState();
    PersonState(const PersonState&);
    PersonState(PersonState&&) noexcept;
    PersonState& operator=(const PersonState&);
    PersonState& operator=(PersonState&&) noexcept;
    ~PersonState();

    SavedInteraction interactionA;
    SavedInteraction interactionB;
    std::vector<SavedInteraction> queueA;
    std::vector<SavedRun> runs;
    std::vector<PersonValueEntry> entries;
    std::int16_t shortA = 0; // from version 155
    std::int16_t shortB = 0; // from version 158
    std::optional<SavedInteraction> extraInteraction;
    std::vector<SavedInteraction> queueB;
    std::string text;                     // from version 157
    std::array<std::uint32_t, 3> words{}; // from version 169, as are `shorts`
    std::array<std::int16_t, 8> shorts{};
    std::uint32_t wordD = 0;              // from version 180
    std::vector<SavedInteraction> queueC; // from version 181
    std::uint32_t wordE = 0;              // from version 205, as is `wordF`
    std::uint32_t wordF = 0;
    bool operator==(const PersonState&) const = default;
};

struct PersonPart {
    std::uint32_t partVersion = 2;          // 2 or more
    std::array<std::uint32_t, 32> values{}; // the bits of 32-bit floats
    std::vector<std::int16_t> data;         // personDataCountForVersion(record version) values
    PersonState state;
    // The person state couldn't be read; its bytes are kept in the record's `trailing` instead.
    bool stateUnreadable = false;
    bool operator==(const PersonPart&) const = default;
};

struct SavedObject {
    // Out of line: every unit that made, copied or dropped one would compile all of its members' code.
    SavedObject();
    SavedObject(const SavedObject&);
    SavedObject(SavedObject&&) noexcept;
    SavedObject& operator=(const SavedObject&);
    SavedObject& operator=(SavedObject&&) noexcept;
    ~SavedObject();

    std::array<std::uint8_t, 64> name{};
    std::uint32_t version = 0;
    std::array<float, 6> floats{};
    std::uint32_t valueA = 0; // 0 below version 25
    std::uint16_t valueB = 0;
    std::uint32_t valueC = 0;          // 0 below version 105
    std::uint32_t valueD = 0xFFFFFFFF; // below version 116
    std::uint16_t valueE = 0;          // 0 below version 134
    std::uint32_t valueF = 0;          // 0 below version 215
    std::vector<std::int16_t> attributes;
    std::vector<std::int16_t> semiAttributes; // empty below version 122
    std::array<std::int16_t, 8> blockA{};
    std::array<std::int16_t, kDataSlots> data{}; // value 11 is the object's id
    std::array<std::int16_t, 8> blockB{};        // 0 below version 102
    std::optional<Tail> tail;                    // from version 147
    std::optional<PersonPart> person;            // person records from version 147
    // A whole record's bytes after the parts that are read (older versions, person records).
    std::vector<std::uint8_t> trailing;
    bool operator==(const SavedObject&) const = default;
};

// A whole record: the 64-byte name, then the body.
SavedObject parse(std::span<const std::uint8_t> bytes, std::uint32_t version, RecordKind kind);
// The same into a fresh record where it lies, saving the move of a large record; a failure leaves it part read.
void parseInto(SavedObject& object, std::span<const std::uint8_t> bytes, std::uint32_t version, RecordKind kind);
// A body without the name at the start of `bytes`; versions 147 and above, objects and XMTO only.
SavedObject parseEmbedded(std::span<const std::uint8_t> bytes, std::uint32_t version, RecordKind kind,
                          std::size_t& consumed);
// A version-216 body whose tail texts carry a u32 length; objects and XMTO only.
SavedObject parseArchived(std::span<const std::uint8_t> bytes, RecordKind kind, std::size_t& consumed);

Token readToken(BinaryReader& reader, std::uint32_t version);
// Always the version-216 layout.
std::vector<std::uint8_t> writeToken(const Token& token);
void writeToken(BinaryWriter& writer, const Token& token);

std::size_t dataCountForVersion(std::uint32_t version);
std::size_t personDataCountForVersion(std::uint32_t version);
bool isBlank(const SavedInteraction& interaction);

// Versions 147 to 215 come back at 216; anything else gives nothing.
std::optional<SavedObject> upgraded(SavedObject object);
std::vector<std::uint8_t> write(const SavedObject& object, RecordKind kind);
std::vector<std::uint8_t> writeArchived(const SavedObject& object, RecordKind kind);

} // namespace wrn::xobj
