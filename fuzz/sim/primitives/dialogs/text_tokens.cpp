#include "sim/primitives/dialogs/text_tokens.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/primitives/dialogs/object_names.h"
#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"
#include "support/primitive_harness.h"

#include "fuzz_target.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// The input is one byte that picks the stack value, eight little-endian locals, then the text to expand. The lot
// has me and a lamp, three neighbors (one named with a token, one with a long name of two-byte characters, one
// with a 0x01 byte), the string tables the tokens read and a part of a multi-tile object. An expansion must never
// stop the run, must give a text without "$" back unchanged, and must give the same text twice.
namespace {

using wrn::test::ObjectSpec;
using wrn::test::PrimitiveHarness;

constexpr std::size_t kHeader = 17;
constexpr std::array<std::int16_t, 8> kStackValues = {0, 1, 2, 3, 4, 5, 9, -1};
constexpr std::uint32_t kPeople = 0x7F00AA00;

struct FuzzLot {
    FuzzLot() {
        wrn::test::NeighborhoodBuilder neighbors;
        neighbors.neighbor(2, 0xA1);
        neighbors.neighbor(3, 0xA2);
        neighbors.neighbor(4, 0xA3);
        neighbors.neighbor(5, 0xA4); // no type
        lot.world.setNeighborhood(neighbors.share());
        addType(0xA1, 1, {"Mia $Me", "", "$Local:0"});
        addType(0xA2, 2, {std::string(700, 'n') + "\xC3\xA9", "", "\x01"});
        addType(0xA3, 3, {"\x01x", "", "$NeighborhoodLocal"});
        addType(0xB1, 4, {"Lamp $Neighbor"});
        addType(0xB2, 5, {"Part"});
        lot.code.masters[0xB2] = 0xB1;
        using wrn::sim::vm_detail::kAspirationTextGroup;
        lot.code.texts[{kAspirationTextGroup, 153}] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6"};
        lot.code.texts[{kAspirationTextGroup, 203}] = {"$Me", "S2"};
        lot.code.texts[{wrn::sim::vm_detail::kWordPointsTextGroup, 204}] = {"W1", "$Cash:0", "W3"};
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 147}] = {"T1", std::string(2000, 't')};
        lot.code.texts[{wrn::sim::kGlobalGroup, 1}] = {"G1", "$GlobalString:0:1"};
        lot.code.texts[{PrimitiveHarness::kSemiGlobalGroup, 1}] = {"$SemiGlobalString:1:1"};
        me = &lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0xA1});
        lot.add(ObjectSpec{.guid = 0xB1, .attributes = 3});
        lot.add(ObjectSpec{.guid = 0xB2, .multiTile = 1});
        lot.add(ObjectSpec{.guid = 0xA2, .definitionWords = 9});
        lot.setMe(*me);
    }

    void addType(std::uint32_t guid, std::uint16_t list, std::vector<std::string> texts) {
        wrn::sim::ObjectType type;
        type.group = kPeople;
        type.definition = wrn::test::definitionOf({{wrn::test::objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                                   {wrn::sim::vm_detail::kCatalogTextsWord, list}});
        lot.code.addType(std::move(type));
        lot.code.catalogTexts[{kPeople, list}] = std::move(texts);
    }

    std::string expand(const std::string& text) {
        std::string expanded;
        wrn::test::StepAnswer answer = lot.attempt([&](wrn::sim::vm_detail::Execution& run, wrn::test::StepAnswer&) {
            wrn::sim::vm_detail::Execution::TokenPicture picture;
            expanded = run.expandTokens(text, lot.frame(), picture);
        });
        wrn::fuzz::require(!answer.stopped, "a token stopped the run");
        return expanded;
    }

    PrimitiveHarness lot{8};
    wrn::sim::SimObject* me = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzLot fuzzLot;
    if (size < kHeader) return 0;
    PrimitiveHarness& lot = fuzzLot.lot;
    lot.setStack(kStackValues[data[0] % kStackValues.size()]);
    for (std::size_t at = 0; at < 8; ++at)
        lot.frame().locals[at] = static_cast<std::int16_t>(data[1 + 2 * at] | data[2 + 2 * at] << 8);
    const std::string text(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    const std::string expanded = fuzzLot.expand(text);
    if (text.find('$') == std::string::npos) wrn::fuzz::require(expanded == text, "a text without tokens changed");
    wrn::fuzz::require(fuzzLot.expand(text) == expanded, "the same text expanded twice differs");
    return 0;
}
