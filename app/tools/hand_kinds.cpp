/*
 * Answers questions about a held or standing object, or a catalog type, mostly by testing
 * definition words and object-data cells. handRepeats leans on handIsFireplace, which runs the
 * objects' own behaviour and so isn't a plain read. toolTakes starts from the standing object's
 * cells and, for tools other than the sledgehammer, goes on to the definition the object sells
 * under. A missing object or type gives false, or the ordinary sound.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/hand_words.h"

#include "sim/core/code_source.h"

#include <string_view>

// What kind of object the hand holds: whether a bought one repeats, whether it is a fireplace, whether a tool may
// take it, and the sound it is put down with.
namespace app {

using namespace hand;

namespace {

constexpr std::string_view kLinkDataTree = "CT - Get Link Data";
constexpr std::uint16_t kNeverRepeatsType = 10;
constexpr std::uint16_t kDoorType = 8;
constexpr std::uint16_t kWindowType = 9;
constexpr std::uint32_t kPutDown = 0xFF600621;
constexpr std::uint32_t kSecondPutDown = 0xFFFF2F08;
constexpr std::uint16_t kSecondSound = 0x0004;

// Tool cells: never taken by any tool, and taken by the sledgehammer whatever else it says.
constexpr std::int16_t kNeverTakenTools[] = {118, 182};
constexpr std::int16_t kSledgehammerTakes = 167;

std::int16_t signedWord(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    return static_cast<std::int16_t>(wordOr0(definition, index));
}

// Whether the hand may take an object whose sale is under this definition.
bool handTakesSold(const wrn::objd::ObjectDefinition& d) {
    // The low word comes first: words 5 and 1 give 0x00010005. The hand takes the object at once
    // when both are zero.
    const std::uint32_t field206 =
        wordOr0(d, kScriptFieldWord) | static_cast<std::uint32_t>(wordOr0(d, kScriptFieldWord + 1)) << 16;
    if (field206 == 0) return true;
    if (signedWord(d, kHandTakesWord) > 0) return true;
    if (d.words.size() < kSaleWord + 1) return false;
    if (signedWord(d, kSaleWord) >= 1 && signedWord(d, kBuyWord) > 0) return true;
    if (d.words.size() < kBuyWord + 1 || signedWord(d, kSaleWord) == 0) return false;
    // Only a nonzero sale word with a zero buy word gets past here: sale 1, buy 0, build 1 is
    // taken, while sale -1 with buy 1 is not.
    if (d.words.size() < kBuildWord + 1 || signedWord(d, kBuyWord) != 0) return false;
    return signedWord(d, kBuildWord) > 0;
}

} // namespace

bool LotLife::handRepeats(std::uint32_t object, std::uint32_t guid, bool shift) {
    const wrn::sim::ObjectType* type = simulation->code().objectType(guid);
    const wrn::sim::SimObject* lead = lotObject(handLead(object));
    if (!type || !lead) return false;
    const wrn::objd::ObjectDefinition& bought = type->definition;
    if (wordOr0(bought, kTypeWord) == kNeverRepeatsType || (wordOr0(bought, kSaleWord) & kNeverSold) != 0) return false;
    if (wordOr0(lead->definition, kNoRepeatWord) != 0) return false;
    const bool fireplace = handIsFireplace(object);
    // A fireplace never repeats, even with shift; shift repeats whatever else got this far,
    // without asking the type's repeat word.
    if (fireplace || shift) return !fireplace;
    return wordOr0(bought, kRepeatWord) != 0;
}

bool LotLife::handIsFireplace(std::uint32_t object) {
    wrn::sim::CodeSource& code = simulation->code();
    for (const std::int16_t id : handGroup(object)) {
        wrn::sim::SimObject* member = simulation->world().find(id);
        if (!member) continue;
        const std::uint32_t semiGlobal = member->group != 0 ? code.semiGlobalGroup(member->group) : 0;
        std::optional<std::uint16_t> tree;
        std::uint32_t found = 0;
        // The first group that has the tree wins, from the member's own to the global one. `found`
        // ends as that group, which the run is given beside the member's own.
        for (const std::uint32_t group : {member->group, semiGlobal, wrn::sim::kGlobalGroup}) {
            if (group == 0) continue;
            tree = code.behaviorByName(group, kLinkDataTree);
            found = group;
            if (tree) break;
        }
        if (!tree) continue;
        const wrn::sim::RunResult result =
            simulation->vm().runOnTop(member->thread, member, member->group, *tree, member->id, {}, found);
        // The tree leaves its answer in a temp of the member's thread, so the value counts only
        // when the run returned true; otherwise it may be left over from something else.
        const std::int16_t link = member->thread.temps[2];
        if (result.outcome == wrn::sim::Outcome::returnedTrue && (link == 1 || link == 4)) return true;
    }
    return false;
}

bool LotLife::toolTakes(std::uint32_t object, bool sledgehammer) const {
    const wrn::sim::SimObject* found = lotObject(object);
    if (!found || wrn::sim::isPerson(*found) || found->x == hand::kOffTiles) return false;
    const std::int16_t tool = cell(*found, kToolCell);
    for (const std::int16_t never : kNeverTakenTools)
        if (tool == never) return false;
    const std::uint16_t type = wordOr0(found->definition, kTypeWord);
    if (type == 11 || type == 12) return false;
    // This comes before the flag test, so tool cell 167 lets the sledgehammer take an object whose
    // flags forbid it, but not a person or a type 11 or 12 object.
    if (tool == kSledgehammerTakes && sledgehammer) return true;
    const auto flags = static_cast<std::uint16_t>(cell(*found, kHandFlagsCell));
    const bool mayTake = (flags & 0x02) != 0 && (flags & 0x20) == 0;
    // The flags alone settle it for the sledgehammer. Flags 0x22 fail for every tool that gets
    // here, since 0x20 overrides 0x02.
    if (sledgehammer || !mayTake) return mayTake;
    if ((wordOr0(found->definition, kSaleWord) & kNeverSold) != 0) return false;
    const std::optional<HandSale> sale = handSale(object);
    const wrn::sim::ObjectType* sold = sale ? simulation->code().objectType(sale->guid) : nullptr;
    return sold && handTakesSold(sold->definition);
}

bool LotLife::isDoorOrWindow(std::uint32_t guid) const {
    const wrn::sim::ObjectType* type = simulation->code().objectType(guid);
    if (!type) return false;
    const std::uint16_t kind = wordOr0(type->definition, kTypeWord);
    return kind == kDoorType || kind == kWindowType;
}

std::uint32_t LotLife::handPutDownSound(std::uint32_t object) const {
    const wrn::sim::SimObject* found = lotObject(object);
    wrn::sim::CodeSource& code = simulation->code();
    const wrn::sim::ObjectType* type = found ? code.objectType(wrn::sim::guidOf(*found)) : nullptr;
    const wrn::sim::ObjectType* master = type ? code.multiTileMaster(*type) : nullptr;
    // handTakesSold reads this word as a signed number; here one bit counts, so 5 picks the second
    // sound and 3 doesn't.
    return master && (wordOr0(master->definition, kHandTakesWord) & kSecondSound) != 0 ? kSecondPutDown : kPutDown;
}

} // namespace app
