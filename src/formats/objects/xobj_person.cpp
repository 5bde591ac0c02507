/*
 * Reads and writes the person part of a saved record: a marker, a part version, float bits, a
 * version-dependent run of 16-bit data, then the person state with its interactions and queues.
 * The reader follows the layout of the record version it is given, while the writer knows only the
 * version 216 layout and stores every field. Nothing in the bytes names the fields, so reader and
 * writer must keep the same order. A state that can't be read doesn't fail the part; it is
 * flagged, and the writer then leaves it out.
 */
#include "formats/objects/xobj.h"

#include "formats/objects/xobj_io.h"

#include <exception>

namespace wrn::xobj {
namespace {

constexpr std::uint32_t kPersonMarker = 0xDEADBEEF;

// Holds a reference to the caller's reader, so reading moves that reader's position, also when a
// read fails midway.
struct PersonReader {
    BinaryReader& reader;
    std::uint32_t version;

    SavedInteraction readInteraction() {
        SavedInteraction entry;
        entry.word0 = reader.u32();
        entry.word1 = reader.u32();
        entry.owner = reader.i16();
        entry.target = reader.i16();
        entry.otherObject = reader.i16();
        if (version >= 166) entry.shortA = reader.i16();
        entry.interaction = reader.i32();
        for (std::int16_t& value : entry.arguments)
            value = reader.i16();
        entry.priority = reader.i32();
        entry.tree = reader.i16();
        entry.word2 = reader.u32();
        entry.flags = reader.u32();
        for (std::int16_t& value : entry.values5)
            value = reader.i16();
        if (version >= 151) {
            entry.name = reader.varString();
            entry.word3 = reader.u32();
            entry.word4 = reader.u32();
        }
        if (version >= 187) entry.shortB = reader.i16();
        return entry;
    }

    // leastSize is the fewest bytes one item can take in any version. The count is checked against
    // it before reserve, so a corrupt count can't ask for far more memory than the data could
    // fill.
    template <class Item> std::vector<Item> list(std::size_t leastSize, auto readItem) {
        std::size_t count = reader.checkedCount(detail::signedCount(reader), leastSize);
        std::vector<Item> items;
        items.reserve(count);
        for (std::size_t at = 0; at < count; ++at)
            items.push_back(readItem());
        return items;
    }

    std::vector<SavedInteraction> interactions() {
        // 50 bytes is an interaction without its version-dependent fields. At version 216 one with
        // an empty name takes 63: two more shorts, a length byte and two words.
        return list<SavedInteraction>(50, [&] { return readInteraction(); });
    }

    PersonState readState() {
        PersonState state;
        reader.u32(); // not kept; written as 0
        state.interactionA = readInteraction();
        state.interactionB = readInteraction();
        state.queueA = interactions();
        state.runs = list<SavedRun>(7, [&] {
            SavedRun run;
            run.first = reader.i16();
            // Only the low 16 bits are kept: 0xFFFFFFFF becomes -1, which PersonWriter::widened
            // turns back into 0xFFFFFFFF. A value outside the signed 16-bit range doesn't come
            // back the same.
            run.second = static_cast<std::int16_t>(reader.u32());
            run.flag = reader.u8() != 0;
            return run;
        });
        state.entries = list<PersonValueEntry>(12, [&] {
            PersonValueEntry entry;
            entry.key = static_cast<std::int16_t>(reader.u32());
            entry.value1 = reader.u32();
            entry.value2 = reader.u32();
            return entry;
        });
        if (version >= 155) state.shortA = reader.i16();
        if (version >= 158) state.shortB = reader.i16();
        // Any nonzero word announces the extra interaction; the writer always stores 1 for it.
        if (reader.u32() != 0) state.extraInteraction = readInteraction();
        state.queueB = interactions();
        if (version >= 157) state.text = reader.varString();
        if (version >= 169) {
            for (std::uint32_t& word : state.words)
                word = reader.u32();
            for (std::int16_t& value : state.shorts)
                value = reader.i16();
        }
        if (version >= 180) state.wordD = reader.u32();
        if (version >= 181) state.queueC = interactions();
        if (version >= 205) {
            state.wordE = reader.u32();
            state.wordF = reader.u32();
        }
        return state;
    }
};

// Has no version checks: fields an older record didn't store go out as the zero or empty values
// they hold in memory.
struct PersonWriter {
    BinaryWriter& writer;

    void i16(std::int16_t value) { writer.u16(static_cast<std::uint16_t>(value)); }

    void interaction(const SavedInteraction& entry) {
        writer.u32(entry.word0);
        writer.u32(entry.word1);
        i16(entry.owner);
        i16(entry.target);
        i16(entry.otherObject);
        i16(entry.shortA);
        writer.u32(static_cast<std::uint32_t>(entry.interaction));
        for (std::int16_t value : entry.arguments)
            i16(value);
        writer.u32(static_cast<std::uint32_t>(entry.priority));
        i16(entry.tree);
        writer.u32(entry.word2);
        writer.u32(entry.flags);
        for (std::int16_t value : entry.values5)
            i16(value);
        writer.text(entry.name);
        writer.u32(entry.word3);
        writer.u32(entry.word4);
        i16(entry.shortB);
    }

    void interactions(const std::vector<SavedInteraction>& entries) {
        writer.u32(detail::count32(entries.size()));
        for (const SavedInteraction& entry : entries)
            interaction(entry);
    }

    // 32-bit fields that keep only 16 bits go back sign-extended.
    void widened(std::int16_t value) { writer.u32(static_cast<std::uint32_t>(std::int32_t(value))); }

    void state(const PersonState& state) {
        writer.u32(0);
        interaction(state.interactionA);
        interaction(state.interactionB);
        interactions(state.queueA);
        writer.u32(detail::count32(state.runs.size()));
        for (const SavedRun& run : state.runs) {
            i16(run.first);
            widened(run.second);
            writer.bytes.push_back(run.flag ? 1 : 0);
        }
        writer.u32(detail::count32(state.entries.size()));
        for (const PersonValueEntry& entry : state.entries) {
            widened(entry.key);
            writer.u32(entry.value1);
            writer.u32(entry.value2);
        }
        i16(state.shortA);
        i16(state.shortB);
        writer.u32(state.extraInteraction ? 1 : 0);
        if (state.extraInteraction) interaction(*state.extraInteraction);
        interactions(state.queueB);
        writer.text(state.text);
        for (std::uint32_t word : state.words)
            writer.u32(word);
        for (std::int16_t value : state.shorts)
            i16(value);
        writer.u32(state.wordD);
        interactions(state.queueC);
        writer.u32(state.wordE);
        writer.u32(state.wordF);
    }
};

} // namespace

// Gives the number of 16-bit values in the person data. Each band holds the last version it
// covers, and the first match wins, so the bands must stay in ascending order. Version 200 passes
// 198 and stops at 203, giving 200 values; version 216 passes them all and gives 231.
std::size_t personDataCountForVersion(std::uint32_t version) {
    struct Band {
        std::uint32_t last;
        std::size_t count;
    };
    static constexpr Band kBands[] = {
        {40, 64},   {105, 80},  {107, 81},  {108, 83},  {109, 88},  {114, 89},  {116, 91},  {118, 92},
        {119, 102}, {122, 104}, {123, 107}, {124, 111}, {126, 112}, {127, 118}, {129, 119}, {130, 121},
        {132, 122}, {135, 123}, {137, 124}, {138, 144}, {150, 157}, {152, 158}, {153, 161}, {155, 162},
        {158, 163}, {159, 165}, {161, 166}, {167, 167}, {173, 170}, {175, 178}, {178, 179}, {182, 180},
        {183, 186}, {184, 189}, {185, 192}, {187, 193}, {188, 194}, {194, 195}, {198, 199}, {203, 200},
        {205, 201}, {206, 204}, {207, 216}, {208, 219}, {209, 226}, {210, 228}, {212, 229}, {215, 230}};
    for (const Band& band : kBands)
        if (version <= band.last) return band.count;
    return kWrittenPersonDataCount;
}

// Looks at only some fields: word0, the arguments, flags and name may hold anything in a blank
// interaction. Owner and target count as unset at zero or below, whereas otherObject and
// interaction must be exactly -1.
bool isBlank(const SavedInteraction& interaction) {
    return interaction.word1 == 0 && interaction.owner <= 0 && interaction.target <= 0 &&
           interaction.otherObject == -1 && interaction.interaction == -1 && interaction.priority == 0 &&
           interaction.tree == 0;
}

namespace detail {

PersonPart readPersonPart(BinaryReader& reader, std::uint32_t version) {
    if (reader.u32() != kPersonMarker) fail("XOBJ: person part without its marker (old layout not supported)");
    PersonPart person;
    // Read as signed, so 0x80000000 and above come out negative and are refused with 0 and 1.
    std::int32_t partVersion = reader.i32();
    if (partVersion < 2) fail("XOBJ: person part version not supported");
    person.partVersion = static_cast<std::uint32_t>(partVersion);
    // The floats are carried as plain words, so every bit pattern, NaNs included, goes back
    // unchanged.
    for (std::uint32_t& value : person.values)
        value = reader.u32();
    // This read lies outside the try below: data that is cut short fails the record instead of
    // setting stateUnreadable.
    person.data = values16(reader, personDataCountForVersion(version));
    // A person state the reader can't follow is kept as bytes, so the Zora's values still load and a save
    // writes the state back as it was.
    BinaryReader attempt = reader;
    try {
        person.state = PersonReader{attempt, version}.readState();
        // The real reader moves only once the whole state has been read. After a failure it still
        // stands at the state's first byte, so the caller can keep everything from there on.
        reader.pos = attempt.pos;
    } catch (const std::exception&) {
        person.state = PersonState{};
        person.stateUnreadable = true;
    }
    return person;
}

void writePersonPart(BinaryWriter& writer, const PersonPart& person) {
    // Data still at an older version's length is refused, since the version 216 layout has exactly
    // 231 values and no stored count.
    if (person.data.size() != kWrittenPersonDataCount) fail("XOBJ: person data of the wrong size");
    writer.u32(kPersonMarker);
    writer.u32(person.partVersion);
    for (std::uint32_t value : person.values)
        writer.u32(value);
    putValues16(writer, person.data);
    // With stateUnreadable set the output ends after the data, and the kept bytes in the record's
    // `trailing` have to follow it.
    if (!person.stateUnreadable) PersonWriter{writer}.state(person.state);
}

} // namespace detail
} // namespace wrn::xobj
