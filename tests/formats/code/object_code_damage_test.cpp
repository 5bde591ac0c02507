/*
 * Runs eight object code readers over damaged copies of well-formed files. Each fixture pairs a
 * built file with a function that reads it and the messages that reading may raise. One test cuts
 * the file at each shorter length, the other overwrites its counts, and both pass the resulting
 * message to the same check. A reader that gains a new message needs it added to its fixture's
 * list, or these tests fail as soon as the damage triggers it.
 */
#include "formats/code/bcon.h"
#include "formats/code/bhav.h"
#include "formats/code/fcns.h"
#include "formats/code/glob.h"
#include "formats/code/objd.h"
#include "formats/code/objf.h"
#include "formats/code/slot.h"
#include "formats/code/ttab.h"

#include "support/failure.h"
#include "support/object_code_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Every object code fixture, cut at every length and with its counts set to extreme values, fails only with its
// reader's own messages (and runs clean under the sanitizers).
namespace wrn {
namespace {

using test::Bytes;
using test::CodeBytes;

const std::string kEndOfData = "BinaryReader: unexpected end of data";

struct Fixture {
    const char* name;
    CodeBytes file;
    // Runs the reader and, for some formats, lookups on the result, so that damage which gets
    // through parsing is also tried on the code that uses the parsed data.
    std::function<void(std::span<const std::uint8_t>)> read;
    std::vector<std::string> messages; // a message ending in a space stands for every message it begins
};

bool expected(const Fixture& fixture, const std::string& message) {
    // Damage may go unnoticed. A semi-global link cut after the first letter of its group name
    // still reads, because a length that does not fit is taken as text.
    if (message == "(no failure)") return true;
    for (const std::string& allowed : fixture.messages) {
        // The trailing space marks messages with a variable ending: "BinaryReader: bad count "
        // covers "BinaryReader: bad count 10". The emptiness test has to come first, since back()
        // on an empty string is undefined.
        bool isPrefix = !allowed.empty() && allowed.back() == ' ';
        if (isPrefix ? message.starts_with(allowed) : message == allowed) return true;
    }
    return false;
}

std::vector<Fixture> fixtures() {
    test::BhavNode node{.opcode = 26, .trueTarget = 1, .falseTarget = 253};
    std::vector<Fixture> all;
    // The allowed messages are kept in one list where several fixtures share a reader.
    auto bhavMessages = std::vector<std::string>{kEndOfData, "BHAV: data too short for "};
    all.push_back({"old tree", test::bhavResource({.format = 0x8000, .nodes = {node, node}, .trailing = {1}}),
                   [](auto bytes) { bhav::parse(bytes); }, bhavMessages});
    all.push_back({"current tree", test::bhavResource({.format = 0x8009, .nodes = {node, node, node}}),
                   [](auto bytes) { bhav::parse(bytes); }, bhavMessages});
    all.push_back({"constants",
                   test::bconResource({.flag = true, .values = {1, 2, 3}}),
                   [](auto bytes) { bcon::parse(bytes); },
                   {kEndOfData}});
    test::TtabInteractionSpec interaction{
        .number = 1, .groups = {{{1, 2, 3}}, {{4, 5, 6}}}, .petGroups = {{{{7, 8, 9}}}}};
    auto ttabMessages = std::vector<std::string>{kEndOfData, "ttab: count too large", "ttab: unknown version",
                                                 "BinaryReader: bad string length"};
    auto readTtab = [](auto bytes) { ttab::parse(bytes); };
    all.push_back(
        {"classic interactions",
         test::ttabResource(
             {.header = test::TtabHeader::Classic, .version = 0x45, .interactions = {interaction, interaction}}),
         readTtab, ttabMessages});
    all.push_back({"old interactions", test::ttabResource({.version = 0x43, .interactions = {interaction}}), readTtab,
                   ttabMessages});
    all.push_back({"counted interactions",
                   test::ttabResource(
                       {.version = 0x54, .interactions = {interaction, interaction}, .trailer = {3, 'a', 'b', 'c'}}),
                   readTtab, ttabMessages});
    all.push_back({"definition",
                   test::objdResource("d", {1, 2, 3, 4, 5}, {9}),
                   [](auto bytes) { objd::parse(bytes).scriptField(202); },
                   {kEndOfData}});
    all.push_back({"functions",
                   test::objfResource({.functions = {{1, 2}, {3, 4}}}),
                   [](auto bytes) { objf::parse(bytes); },
                   {kEndOfData, "OBJf: too many functions"}});
    all.push_back(
        {"semi-global link", test::globResource("g", "Semis"), [](auto bytes) { glob::parse(bytes); }, {kEndOfData}});
    auto slotMessages = std::vector<std::string>{kEndOfData,
                                                 "slot: bad magic",
                                                 "slot: unsupported version",
                                                 "slot: too many entries",
                                                 "slot: entries of unequal size",
                                                 "slot: bad number"};
    auto readSlots = [](auto bytes) {
        slot::Slots slots = slot::parse(bytes);
        // The loop variable is a copy, so settling an entry leaves the parsed slots as they were
        // for the bone lookup below.
        for (slot::Entry entry : slots.entries)
            slot::settleContainerSlot(entry);
        // The index equals the number of containers, which tries the lookup at the upper edge of
        // its range.
        slots.containerBone(slots.containerCount());
    };
    test::SlotEntrySpec entry{.x = 1.0f, .height = 2.0f, .range1 = 1.5f, .stored18 = 1.0f, .bone = 1};
    all.push_back({"slots", test::slotResource({.entries = {entry, entry}}), readSlots, slotMessages});
    all.push_back({"late slots", test::slotResource({.magicAt = 72, .version = 0x42, .entries = {entry}}), readSlots,
                   slotMessages});
    all.push_back({"short slots", test::slotResource({.version = 0x40, .rawEntries = {{1, 0, 2}, {3, 0, 4}}}),
                   readSlots, slotMessages});
    all.push_back({"tunings",
                   test::fcnsResource({.values = {{"a", 1.0f}, {"bc", 2.0f}}}),
                   [](auto bytes) { fcns::parse(bytes).find("a"); },
                   {kEndOfData, "FCNS: bad signature", "BinaryReader: bad count "}});
    return all;
}

TEST(ObjectCodeDamage, everyTruncationFailsOnlyWithTheReadersMessages) {
    for (const Fixture& fixture : fixtures()) {
        // The whole file must read without failure. The check on damaged copies also accepts
        // success, so it could not tell a fixture that was broken from the start.
        EXPECT_EQ(test::failureOf([&] { fixture.read(fixture.file.bytes); }), "(no failure)") << fixture.name;
        for (std::size_t size = 0; size < fixture.file.bytes.size(); ++size) {
            // The cut data gets a buffer of its own. A read past the cut then leaves the
            // allocation, where a sanitizer can notice it; a shorter view of the full file would
            // hide the mistake.
            Bytes cut(fixture.file.bytes.begin(), fixture.file.bytes.begin() + size);
            std::string message = test::failureOf([&] { fixture.read(cut); });
            EXPECT_TRUE(expected(fixture, message)) << fixture.name << " cut at " << size << ": " << message;
        }
    }
}

TEST(ObjectCodeDamage, extremeCountsFailOnlyWithTheReadersMessages) {
    for (const Fixture& fixture : fixtures()) {
        // The largest positive signed value, the smallest negative one and the largest unsigned
        // one. They also upset 32-bit size arithmetic: 0x80000000 entries of 2 bytes wrap around
        // to 0.
        for (std::uint32_t value : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            Bytes damaged = test::withCounts(fixture.file, value);
            std::string message = test::failureOf([&] { fixture.read(damaged); });
            EXPECT_TRUE(expected(fixture, message)) << fixture.name << " counts " << value << ": " << message;
        }
    }
}

} // namespace
} // namespace wrn
