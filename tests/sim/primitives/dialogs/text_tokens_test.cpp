/*
 * Expands notification texts that hold "$" tokens and checks both the resulting text and the
 * picture that some tokens choose. TokenLot supplies string tables, params and attributes, and
 * expand() leaves the picture in the lot beside the text it returns. Tokens are handled in the
 * order of a fixed table, not in the order of the text, which decides what a replacement may still
 * expand and which picture stays. Two limits bound the work: 256 handled occurrences and 4096
 * bytes. The tests at the end check pictureOf() and grouped() directly.
 */
#include "sim/primitives/dialogs/text_tokens.h"

#include "diag/log.h"
#include "sim/core/code_source.h"
#include "support/text_lot_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::TextLot;
using Picture = vm_detail::Execution::TokenPicture;

constexpr std::int16_t kMiaObject = 1;
constexpr std::int16_t kLampObject = 2;

// TextLot with the string tables the tokens read; the lamp's attributes are Mia's id and 20000.
struct TokenLot : TextLot {
    TokenLot() {
        // Days and job titles count from 0, so day 2 is "D2" and title 1 is "T2"; skills and the
        // strings of table 300 count from 1, so skill 2 is "S2".
        code.texts[{vm_detail::kAspirationTextGroup, 153}] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6"};
        code.texts[{vm_detail::kAspirationTextGroup, 203}] = {"S1", "S2", "S3"};
        code.texts[{vm_detail::kWordPointsTextGroup, 204}] = {"W1", "W2", "W3"};
        code.texts[{kCodeGroup, 147}] = {"T1", "T2", "T3"};
        // The same table number stands in five groups with a different letter each, so a token
        // that reads the wrong group shows in its result.
        code.texts[{kGlobalGroup, 300}] = {"G1", "G2"};
        code.texts[{vm_detail::kBehaviorTextGroup, 300}] = {"B1", "B2"};
        code.texts[{vm_detail::kAspirationTextGroup, 300}] = {"A1", "A2"};
        code.texts[{kCodeGroup, 300}] = {"P1", "P2"};
        code.texts[{kSemiGlobalGroup, 300}] = {"M1", "M2"};
        lamp->attributes = {kMiaObject, 20000};
        frame().params[0] = kMiaObject;
    }
};

// Worked rows: "$Cash" adds its local to 10,000 times the next one, 12 * 10,000 + 500 = 120,500.
// "$Money" multiplies the two, with a factor of 0 counting as 1: 7 and 0 give 7, 7 and -3 give
// -21. "$DayFlags" lets bit n name day (n + 1) % 7, so 0x41, bits 0 and 6, gives "D1, D0".
// "$WordPoints" gives W1 for 1, W2 for 4 and -2, and W3 for 5.
TEST(TextTokens, eachTokenWithItsNumbersPresentAndAbsent) {
    const struct {
        const char* text;
        // Copied over the first locals of a frame that has eight, the rest being 0. That is why
        // "$Local:7" reads 0 and "$Local:8" stays, and why "$Cash:7" stays too: it would need
        // local 8.
        std::vector<std::int16_t> locals;
        // Read as an object id by "$Object" and the attribute tokens, and as a neighbor id by
        // "$Neighbor", "$FullName" and "$LastName".
        std::int16_t stack;
        // Two kinds of failure differ: a missing second number leaves "$GlobalString:0" as
        // written, whereas entry 3 of a table of two gives an empty text. "$PrivateString" without
        // a stack object is empty as well, but "$SkillName" with 0 stays as written.
        // "$FullNameLocal" first falls back to the stack's neighbor, so an unknown local with Bo
        // on the stack gives "Bo".
        const char* expanded;
        Picture picture;
    } cases[] = {
        {"$Me", {}, 0, "Mia", {}},
        {"$Object", {}, kLampObject, "Lamp", {0, TextLot::kLampGuid}},
        {"$Object", {}, kMiaObject, "Mia", {TextLot::kMia, 0}},
        {"$Object", {}, 0, "$Object", {}},
        {"$Neighbor", {}, TextLot::kAnn, "Ann", {TextLot::kAnn, 0}},
        {"$Neighbor", {}, TextLot::kUnknown, "$Neighbor", {}},
        {"$FullName", {}, TextLot::kAnn, "Ann Lee", {TextLot::kAnn, 0}},
        {"$FullName", {}, TextLot::kBo, "Bo", {TextLot::kBo, 0}},
        {"$FullName", {}, TextLot::kUnknown, "$FullName", {}},
        {"$LastName", {}, TextLot::kAnn, "Lee", {}},
        {"$LastName", {}, TextLot::kUnknown, "$LastName", {}},
        {"$NeighborLocal:1", {0, TextLot::kBo}, 0, "Bo", {}},
        {"$NeighborLocal", {TextLot::kBo}, 0, "$NeighborLocal", {}},
        {"$NeighborLocal:0", {TextLot::kUnknown}, 0, "$NeighborLocal:0", {}},
        {"$FullNameLocal:0", {TextLot::kAnn}, TextLot::kBo, "Ann Lee", {}},
        {"$FullNameLocal:0", {TextLot::kUnknown}, TextLot::kBo, "Bo", {}},
        {"$FullNameLocal", {TextLot::kAnn}, TextLot::kBo, "Bo", {}},
        {"$FullNameLocal:0", {TextLot::kUnknown}, 0, "$FullNameLocal:0", {}},
        {"$NameLocal:1", {0, kLampObject}, 0, "Lamp", {}},
        {"$NameLocal:1", {0, 99}, 0, "$NameLocal:1", {}},
        {"$NameLocal:8", {}, 0, "$NameLocal:8", {}},
        {"$NameParam:0", {}, 0, "Mia", {}},
        {"$NameParam:4", {}, 0, "$NameParam:4", {}},
        {"$NameAttrib:0", {}, kLampObject, "Mia", {}},
        {"$NameAttrib:0", {}, 0, "$NameAttrib:0", {}},
        {"$Local:2", {0, 0, -1234}, 0, "-1,234", {}},
        {"$Local:7", {}, 0, "0", {}},
        {"$Local:8", {}, 0, "$Local:8", {}},
        {"$Local", {5}, 0, "$Local", {}},
        {"$Attrib:1", {}, kLampObject, "20,000", {}},
        {"$Attrib:2", {}, kLampObject, "$Attrib:2", {}},
        {"$Attrib:1", {}, 0, "$Attrib:1", {}},
        {"$Cash:0", {500, 12}, 0, "120,500", {}},
        {"$Cash:7", {}, 0, "$Cash:7", {}},
        {"$Money:0", {7, 0}, 0, "7", {}},
        {"$Money:0", {7, 1}, 0, "7", {}},
        {"$Money:0", {7, -3}, 0, "-21", {}},
        {"$Money:7", {}, 0, "$Money:7", {}},
        {"$TimeLocal:0", {0}, 0, "12:00 am", {}},
        {"$TimeLocal:0", {12}, 0, "12:00 pm", {}},
        {"$TimeLocal:0", {13}, 0, "1:00 pm", {}},
        {"$TimeLocal:0", {23}, 0, "11:00 pm", {}},
        {"$TimeLocal:0", {24}, 0, "$TimeLocal:0", {}},
        {"$TimeLocal:0", {-1}, 0, "$TimeLocal:0", {}},
        {"$DayLocal:0", {2}, 0, "D2", {}},
        {"$DayLocal:0", {-1}, 0, "", {}},
        {"$DayLocal:0", {40}, 0, "", {}},
        {"$DayLocal", {2}, 0, "$DayLocal", {}},
        {"$DayFlags:0", {0x41}, 0, "D1, D0", {}},
        {"$DayFlags:0", {0x06}, 0, "D2, D3", {}},
        {"$DayFlags:0", {0}, 0, "", {}},
        {"$SkillName:0", {2}, 0, "S2", {}},
        {"$SkillName:0", {0}, 0, "$SkillName:0", {}},
        {"$WordPoints:0", {1}, 0, "W1", {}},
        {"$WordPoints:0", {4}, 0, "W2", {}},
        {"$WordPoints:0", {5}, 0, "W3", {}},
        {"$WordPoints:0", {-2}, 0, "W2", {}},
        {"$JobTitle:0:1", {1, kLampObject}, 0, "T2", {}},
        {"$JobTitle:0:1", {1, 99}, 0, "$JobTitle:0:1", {}},
        {"$JobTitle:0", {1, kLampObject}, 0, "$JobTitle:0", {}},
        {"$GlobalString:0:1", {300, 2}, 0, "G2", {}},
        {"$GlobalString:0:1", {300, 0}, 0, "", {}},
        {"$GlobalString:0:1", {300, 3}, 0, "", {}},
        {"$GlobalString:0", {300, 2}, 0, "$GlobalString:0", {}},
        {"$BehaviorString:0:1", {300, 1}, 0, "B1", {}},
        {"$AspirationString:0:1", {300, 2}, 0, "A2", {}},
        {"$PrivateString:0:1", {300, 1}, kLampObject, "P1", {}},
        {"$PrivateString:0:1", {300, 1}, 0, "", {}},
        {"$SemiGlobalString:0:1", {300, 2}, kLampObject, "M2", {}},
        {"$SemiGlobalString:0:1", {300, 2}, 0, "", {}},
        {"$GUIDCatalogNameLocal:0:1", {0x2222, 0x1111}, 0, "Lamp", {}},
        {"$GUIDCatalogNameLocal:0:1", {0x2222, 0x1112}, 0, "$GUIDCatalogNameLocal:0:1", {}},
        {"$GUIDCatalogNameLocal:0", {0x2222, 0x1111}, 0, "$GUIDCatalogNameLocal:0", {}},
    };
    for (const auto& c : cases) {
        // A new lot for each row, so that no picture or local carries over.
        TokenLot lot;
        lot.setLocals({});
        for (std::size_t at = 0; at < c.locals.size(); ++at)
            lot.frame().locals[at] = c.locals[at];
        lot.setStack(c.stack);
        EXPECT_EQ(lot.expand(c.text), c.expanded) << c.text << " with stack " << c.stack;
        EXPECT_EQ(lot.picture, c.picture) << c.text << " with stack " << c.stack;
    }
}

TEST(TextTokens, namesMatchInAnyCaseAndNumbersAreTakenOutOfTheText) {
    TokenLot lot;
    lot.setLocals({500, 12});
    EXPECT_EQ(lot.expand("$me, $ME and $mE"), "Mia, Mia and Mia");
    EXPECT_EQ(lot.expand("$cash:0 left"), "120,500 left");
    // Numbers belong to the token even where it reads none; a ":" without a digit stays.
    EXPECT_EQ(lot.expand("$Me:5:6x"), "Miax");
    EXPECT_EQ(lot.expand("$Me:"), "Mia:");
    EXPECT_EQ(lot.expand("$Cash:0:"), "120,500:");
    // The number has to follow the first ":" at once, so "$Cash" reads none here and the whole
    // text stays.
    EXPECT_EQ(lot.expand("$Cash::0"), "$Cash::0");
}

TEST(TextTokens, aNumberStopsGrowingAt99999) {
    TokenLot lot;
    // Local 99999 doesn't exist here, and the token comes back with the digits as written, not the
    // limited number.
    EXPECT_EQ(lot.expand("$Local:99999999"), "$Local:99999999");
    TokenLot many;
    // The stopped number 99999 is the last index of this frame, so 99999999 and 100000 both read
    // it and give 42. Leading zeros don't count towards the limit: 0012345 reads local 12345.
    many.frame().locals.assign(100000, 0);
    many.frame().locals[99999] = 42;
    many.frame().locals[12345] = 7;
    EXPECT_EQ(many.expand("$Local:99999999 $Local:100000 $Local:0012345"), "42 42 7");
}

TEST(TextTokens, aTokenNotFilledInStaysAndNoShorterNameMatchesInsideIt) {
    TokenLot lot;
    lot.setStack(TextLot::kAnn);
    testing::internal::CaptureStderr();
    EXPECT_EQ(lot.expand("$NeighborhoodLocal:3 and $Neighbor"), "$NeighborhoodLocal:3 and Ann");
    EXPECT_EQ(lot.expand("$neighborhoodlocal"), "$neighborhoodlocal");
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "text notification: the $NeighborhoodLocal token isn't filled in yet";
    // Has to end the test when the warning is missing: npos + 1 wraps to 0, so the next search
    // would find nothing and pass. Starting one past the first hit, that search proves that the
    // two expansions warn once.
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << log;
}

TEST(TextTokens, tokensNotFilledInGoBackToTheirOwnPlaces) {
    TokenLot lot;
    // Found in table order ($Family above $GroupName, $LotNameLocal between them), put back where each stood.
    EXPECT_EQ(lot.expand("$GroupName:1, $Me, $LotNameLocal:2, $Family"), "$GroupName:1, Mia, $LotNameLocal:2, $Family");
    // A 0x01 byte of the text's own, and one a replacement brings, stand for themselves.
    lot.world.setNeighborFirstName(TextLot::kMia, "M\x01i");
    EXPECT_EQ(lot.expand("\x01$Family $Me $CatalogLocal"), "\x01$Family M\x01i $CatalogLocal");
}

TEST(TextTokens, atMost256OccurrencesAreHandledInOneText) {
    TokenLot lot;
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "$Me ";
    const std::string expanded = lot.expand(text);
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += i < 256 ? "Mia " : "$Me ";
    EXPECT_EQ(expanded, expected);
}

TEST(TextTokens, aReplacementIsExpandedByTheTokensBelowItsOwn) {
    TokenLot lot;
    lot.setLocals({7});
    lot.setStack(TextLot::kAnn);
    // "$Local" stands below "$Me" in the table, "$Neighbor" above it.
    lot.world.setNeighborFirstName(TextLot::kMia, "$Local:0 $Neighbor");
    // Ann is on the stack and could fill "$Neighbor", but its turn was over when "$Me" brought it
    // in.
    EXPECT_EQ(lot.expand("$Me"), "7 $Neighbor");
    // A replacement holding its own token past its first byte is expanded again.
    lot.world.setNeighborFirstName(TextLot::kMia, "x$Me");
    // Each pass adds one "x" and brings "$Me" back, so the limit of 256 occurrences is what ends
    // it here.
    EXPECT_EQ(lot.expand("$Me"), std::string(256, 'x') + "$Me");
}

TEST(TextTokens, onlyObjectNeighborAndFullNameSetThePictureAndTheLastHandledWins) {
    TokenLot lot;
    lot.setStack(TextLot::kAnn);
    lot.setLocals({TextLot::kBo});
    EXPECT_EQ(lot.expand("$LastName $NeighborLocal:0 $FullNameLocal:0 $Me"), "Lee Bo Bo Mia");
    EXPECT_EQ(lot.picture, Picture{});
    EXPECT_EQ(lot.expand("$Neighbor $Object"), "Ann $Object");
    EXPECT_EQ(lot.picture, (Picture{TextLot::kAnn, 0}));
    // Object 2 is the lamp, and neighbor 2 is Mia: "$FullName" stands below "$Object" in the table.
    lot.setStack(kLampObject);
    // "$Object" stands last in the text but is handled first, so the picture of "$FullName"
    // replaces its own.
    EXPECT_EQ(lot.expand("$FullName $Object"), "Mia Lamp");
    EXPECT_EQ(lot.picture, (Picture{TextLot::kMia, 0}));
}

TEST(TextTokens, aTextGrownPast4KbIsCutThereOnce) {
    TokenLot lot;
    lot.world.setNeighborFirstName(TextLot::kMia, std::string(4997, 'n'));
    testing::internal::CaptureStderr();
    const std::string expanded = lot.expand("$Me" + std::string(3, 'a'));
    const std::string log = testing::internal::GetCapturedStderr();
    // 4997 + 3 = 5000 bytes, and the cut leaves 4096 from the name and none of the "a"s.
    EXPECT_EQ(expanded, std::string(4096, 'n'));
    EXPECT_NE(log.find("text notification: a text grew past 4 KB and was cut there"), std::string::npos) << log;
    // Exactly 4096 bytes stay; nothing grows without a replacement.
    lot.world.setNeighborFirstName(TextLot::kMia, std::string(4090, 'n'));
    EXPECT_EQ(lot.expand("$Me" + std::string(6, 'a')), std::string(4090, 'n') + std::string(6, 'a'));
    EXPECT_EQ(lot.expand(std::string(5000, 'b')), std::string(5000, 'b'));
}

// UTF-8 continuation bytes are 0x80 to 0xBF, and cutting in front of one would leave a broken
// character. With 4095 bytes before it, the two-byte character covers bytes 4096 and 4097, so 4095
// are kept. The "tail" behind it makes each row pass the limit.
TEST(TextTokens, theCutMovesBackToTheStartOfTheCharacterItWouldSplit) {
    const struct {
        std::size_t before; // single bytes in front of the character
        const char* character;
        std::size_t kept;
    } cases[] = {
        {4095, "\xC3\xA9", 4095},         // a two-byte character across the limit
        {4094, "\xE2\x82\xAC", 4094},     // three bytes, the last one past it
        {4095, "\xE2\x82\xAC", 4095},     // three bytes, two past it
        {4093, "\xF0\x9F\x98\x80", 4093}, // four bytes, one past it
        {4094, "\xC3\xA9", 4096},         // ends at the limit: nothing split
        {4095, "\x80\x80", 4096},         // no character starts there: cut at the limit
    };
    for (const auto& c : cases) {
        TokenLot lot;
        lot.world.setNeighborFirstName(TextLot::kMia, std::string(c.before, 'n') + c.character + "tail");
        EXPECT_EQ(lot.expand("$Me").size(), c.kept) << c.before;
    }
}

// A person shows the neighbor holding its GUID, an object its own GUID, and a part the GUID of its
// lead if that can be found. Ten words are too few for the GUID, which then reads as 0: such a
// person matches neighbor 11, and such an object has no picture. At nine words even a person gets
// none, though neighbor 11 is there.
TEST(TextTokens, pictureOfAPersonIsItsNeighborAndOfAPartItsLeadsType) {
    constexpr std::uint32_t kTwinGuid = 0x00050505;  // held by neighbors 0, 6 and 8
    constexpr std::uint32_t kPartGuid = 0x00060606;  // a part whose lead is the lamp
    constexpr std::uint32_t kStubGuid = 0x00070707;  // a part whose lead's definition has 14 words
    constexpr std::uint32_t kShortLead = 0;          // too few words to hold a GUID of its own
    constexpr std::uint32_t kLoneGuid = 0x00090909;  // a part whose type names no lead
    constexpr std::uint32_t kStrayGuid = 0x000A0A0A; // a part without a type
    const struct {
        const char* name;
        test::ObjectSpec spec;
        Picture picture;
    } cases[] = {
        {"the first neighbor but 0 holding its GUID", {.kind = kPersonKind, .guid = kTwinGuid}, {6, 0}},
        {"a person of ten words", {.kind = kPersonKind, .guid = kTwinGuid, .definitionWords = 10}, {11, 0}},
        {"a person no neighbor holds", {.kind = kPersonKind, .guid = 0xDEAD}, {0, 0xDEAD}},
        {"a person of nine words", {.kind = kPersonKind, .definitionWords = 9}, {}},
        {"an object of ten words", {.guid = TextLot::kLampGuid, .definitionWords = 10}, {}},
        {"an object", {.guid = TextLot::kLampGuid}, {0, TextLot::kLampGuid}},
        {"a part", {.guid = kPartGuid, .multiTile = 1}, {0, TextLot::kLampGuid}},
        {"a part of a short lead", {.guid = kStubGuid, .multiTile = 1}, {}},
        {"a part without a lead", {.guid = kLoneGuid, .multiTile = 1}, {0, kLoneGuid}},
        {"a part without a type", {.guid = kStrayGuid, .multiTile = 1}, {0, kStrayGuid}},
    };
    for (const auto& c : cases) {
        TokenLot lot;
        test::NeighborhoodBuilder neighbors;
        // Added out of order, yet neighbor 6 is expected: the lowest id other than 0, not the
        // first one added.
        for (std::int16_t id : {8, 0, 6})
            neighbors.neighbor(id, kTwinGuid);
        neighbors.neighbor(11, 0); // the GUID of a definition too short to hold one
        lot.world.setNeighborhood(neighbors.share());
        lot.addNamedType(kPartGuid, TextLot::kLampGroup, 20, {});
        lot.addNamedType(kStubGuid, TextLot::kLampGroup, 21, {});
        lot.addNamedType(kShortLead, TextLot::kLampGroup, 22, {}, 4, 14);
        lot.addNamedType(kLoneGuid, TextLot::kLampGroup, 23, {});
        // The three ways a lead can turn out: a full type, one too short for a GUID, and a GUID
        // without a type. The last falls back to the part's own GUID, the middle one to no
        // picture.
        lot.code.masters[kPartGuid] = TextLot::kLampGuid;
        lot.code.masters[kStubGuid] = kShortLead;
        lot.code.masters[kLoneGuid] = 0x0BADBEEF;
        const SimObject& object = lot.add(c.spec);
        EXPECT_EQ(lot.execution().pictureOf(object), c.picture) << c.name;
    }
}

// The most negative value has no positive counterpart in 64 bits, so plain negation before
// formatting would overflow. The rows with 999 and -999 check that no comma appears in front of a
// full group, nor after the sign.
TEST(TextTokens, groupedPutsCommasBetweenGroupsOfThreeDigits) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {1234567, "1,234,567"},
        {-1000, "-1,000"},
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {100000, "100,000"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vm_detail::grouped(c.value), c.text) << c.value;
}

} // namespace
} // namespace wrn::sim
