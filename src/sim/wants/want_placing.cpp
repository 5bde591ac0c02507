/*
 * Decides what a neighbor's want and fear lists hold after a refill. place has keep clear the
 * slots that may not stay, then offers the candidates in their sorted order to placeCandidate,
 * which updates a matching entry, puts a want back in its former slot or fills an empty one. valid
 * judges held wants and candidates alike, by definition, category table and check tree, and the
 * trees' answers are kept in validity for the next equal want. The world's wantPlaces remembers
 * the tree and depth a slot was filled from, so that a deeper node of the same tree can take the
 * slot over.
 */
#include <algorithm>
#include <array>
#include <optional>

#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"
#include "sim/wants/want_history.h"
#include "sim/wants/want_refill.h"

// The last stage of a refill: which wants and fears stay, whether a want is still valid, and where each candidate
// goes.
namespace wrn::sim {
namespace {

constexpr std::uint32_t kWantController = 0x6D9E58F0;     // the lot's object that runs the check trees
constexpr std::uint32_t kWantControllerType = 0x8D92DD2E; // whose code holds them
constexpr std::uint8_t kKinds = 7;                        // argument kinds 0 to 6
// Object-definition words of the category table.
constexpr std::size_t kCategoryWord = 47;
constexpr std::size_t kPriceWord = 18;
constexpr std::size_t kShownWord = 39;
constexpr std::size_t kStockedWord = 69;
constexpr std::size_t kOtherStockWord = 40;
constexpr std::size_t kOtherStockCountWord = 94;

bool empty(const swaf::Want& want) { return want.instance == 0; }
bool locked(const swaf::Want& want) { return (want.closingByte & want_flags::kLocked) != 0; }

// The same want: id, owner, kind, the argument as wide as its kind keeps it, and the second argument.
bool sameKind(const swaf::Want& a, const swaf::Want& b) {
    // A kind of 7 or more equals nothing, not even itself.
    if (a.instance != b.instance || a.id != b.id || a.argumentType != b.argumentType || a.argumentType >= kKinds ||
        a.argument2 != b.argument2)
        return false;
    switch (a.argumentType) {
    case 0:
        return true;
    case 1:
    case 4:
        // These kinds count 16 bits of the argument, so 0x10005 and 5 are the same.
        return static_cast<std::int16_t>(a.argument) == static_cast<std::int16_t>(b.argument);
    default:
        return a.argument == b.argument;
    }
}

// Whether `a` names what `b`, the same want otherwise, leaves open.
bool narrower(const swaf::Want& a, const swaf::Want& b) {
    // With b open on its argument (0) and a naming 7, a is the narrower; two wants that both name
    // an argument and a value are never narrower than each other.
    return a.instance == b.instance && a.argumentType == b.argumentType &&
           ((b.argument == 0 && a.argument != 0) || (b.argument2 == 0 && a.argument2 != 0));
}

std::uint32_t number(const swaf::Want& want, std::size_t index) {
    // A missing number reads as 0, so a short list equals the same list padded with zeros.
    return index < want.numbers.size() ? want.numbers[index] : 0;
}

std::optional<std::size_t> firstEmpty(const std::vector<swaf::Want>& list) {
    auto found = std::find_if(list.begin(), list.end(), empty);
    if (found == list.end()) return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}

std::int32_t depthOf(const RefillItem& item) {
    const std::vector<want_trees::Node>& nodes = item.tree->nodes;
    std::int32_t depth = 0;
    // A root has depth 0 and its children 1. Stopping at the node count ends the walk even if the
    // parent links form a ring.
    for (std::int32_t at = nodes[static_cast<std::size_t>(item.node)].parent;
         at >= 0 && static_cast<std::size_t>(at) < nodes.size() && static_cast<std::size_t>(depth) < nodes.size();
         at = nodes[static_cast<std::size_t>(at)].parent)
        ++depth;
    return depth;
}

std::uint64_t slotKey(std::size_t slot, bool fears) { return slot + (fears ? kFearSlotKeys : 0); }

std::int16_t word(const std::vector<std::uint16_t>& words, std::size_t index) {
    // The index is not checked here, so callers test the size first. Read as signed, 0xFFFF is -1
    // and fails the tests for a value above 0.
    return static_cast<std::int16_t>(words[index]);
}

// The categories of the object types that can be bought, each with its largest word 18.
std::map<std::int16_t, std::int32_t> categoryTable(CodeSource& code) {
    std::map<std::int16_t, std::int32_t> table;
    for (std::uint32_t guid : code.objectTypeGuids()) {
        const ObjectType* type = code.objectType(guid);
        if (!type) continue;
        const std::vector<std::uint16_t>& words = type->definition.words;
        // Having word 69 means that words 18, 39, 40 and 47 exist as well; word 94 lies beyond it
        // and needs its own size test below.
        if (words.size() <= kStockedWord || word(words, kCategoryWord) == 0 || word(words, kShownWord) == 0) continue;
        const bool stocked =
            word(words, kStockedWord) > 0 || (words.size() > kOtherStockCountWord && word(words, kOtherStockWord) > 0 &&
                                              word(words, kOtherStockCountWord) > 0);
        if (!stocked) continue;
        // try_emplace leaves an existing entry as it is, so a second type of the category raises
        // the value by hand: 300 followed by 500 gives 500, and 500 followed by 300 stays 500.
        auto [entry, added] = table.try_emplace(word(words, kCategoryWord), word(words, kPriceWord));
        if (!added) entry->second = std::max<std::int32_t>(entry->second, word(words, kPriceWord));
    }
    return table;
}

} // namespace

WantPlaces& Refill::slotNodes() { return world->wantsState.wantPlaces[neighbor]; }

void Refill::remember(bool fears, std::size_t slot, const RefillItem& item) {
    slotNodes().insert_or_assign(slotKey(slot, fears), WantPlace{item.tree->id, depthOf(item)});
}

std::size_t Refill::keep(std::vector<swaf::Want>& list, bool dropUnlocked, bool fears) {
    std::size_t kept = 0;
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        if (empty(list[slot])) continue;
        // A locked want stays without being judged, and when unlocked ones are to go anyway valid
        // is not called, which spares running check trees.
        if (locked(list[slot]) || (!dropUnlocked && valid(list[slot]))) {
            ++kept;
            continue;
        }
        // The slot is emptied in place rather than erased, so the other wants keep their slots and
        // the list its size. Its remembered place goes too, or the next want in the slot would be
        // compared with the old one's depth.
        list[slot] = swaf::Want{};
        forgetWantPlace(*world, neighbor, slot, fears);
    }
    return kept;
}

bool Refill::valid(const swaf::Want& want) {
    const content::WantDefinition* wanted = definition(want.instance);
    // A want needs at least one of its version flags among the installed packs; flags of 0
    // therefore never pass.
    if (!wanted || (wanted->gameVersionFlags & context->installedPacks) == 0) return false;
    if (want.argumentType == 3 && !categoryHolds(want, *wanted)) return false;
    if (wanted->checkTree.empty()) return true;
    // sameKind leaves out the numbers and the closing byte, so a candidate can use the answer
    // found for a held want that differs in stamp or score.
    for (const auto& [seen, answer] : validity)
        if (sameKind(seen, want)) return answer;
    return checkTreeAllows(want, *wanted);
}

bool Refill::categoryHolds(const swaf::Want& want, const content::WantDefinition& wanted) {
    std::optional<std::map<std::int16_t, std::int32_t>>& table = world->wantsState.categoryTable;
    // Building the table walks all object types, so it is kept in the world's state and shared by
    // later wants and refills.
    if (!table) table = categoryTable(context->code);
    auto found = table->find(static_cast<std::int16_t>(want.argument));
    if (found == table->end()) return false;
    // The category must hold a type that can still meet the value. With a largest word 18 of 500,
    // a want of 500 passes for GreaterThenOrEquals but not for GreaterThen, which nothing in the
    // category could exceed.
    if (wanted.integerOperator == content::WantOperator::GreaterThenOrEquals && found->second < want.argument2)
        return false;
    return !(wanted.integerOperator == content::WantOperator::GreaterThen && want.argument2 >= found->second);
}

bool Refill::checkTreeAllows(const swaf::Want& want, const content::WantDefinition& wanted) {
    SimObject* controller =
        world->nextAfter(0, [](const SimObject& object) { return guidOf(object) == kWantController; });
    const ObjectType* type = context->code.objectType(kWantControllerType);
    // Where the check can't be run, the want is allowed. These answers are not put in validity, so
    // the next equal want looks again.
    if (!controller || !type) return true;
    const auto tree = treeByName(context->code, type->group, wanted.checkTree);
    if (!tree) return true;
    const std::array<std::int16_t, 8> arguments = wantTreeArguments(neighbor, want);
    const RunResult result = context->vm.runOnTop(controller->thread, controller, type->group, tree->second,
                                                  controller->id, arguments, tree->first);
    // Any other outcome than returning true counts as a refusal, including a run that doesn't
    // finish. The answer goes into a member, so this Refill must outlive the run; processWants
    // holds it for that.
    const bool answer = result.outcome == Outcome::returnedTrue;
    validity.emplace_back(want, answer);
    return answer;
}

void Refill::place(std::int32_t mode, const WantsState::Lists& saved) {
    std::vector<swaf::Want>& wants = world->neighborWants(neighbor);
    std::vector<swaf::Want>& fears = world->neighborFears(neighbor);
    // Modes 0 and 1 clear the unlocked entries of both lists, mode 2 clears only the fears, and
    // from 3 up both lists lose just what is no longer valid. The counts returned are the slots
    // already taken when the candidates arrive.
    std::size_t wantsFilled = keep(wants, mode < 2, false);
    std::size_t fearsFilled = keep(fears, mode < 3, true);
    for (const Candidate& candidate : candidates) {
        // Written as a negation so that a score that is not a number is passed by as well.
        if (!(candidate.score > 0.0f)) continue;
        const content::WantDefinition* wanted = candidate.definition;
        if (!wanted) continue;
        if (wanted->isFear)
            placeCandidate(candidate, fears, fearsFilled, saved.second, true);
        else
            placeCandidate(candidate, wants, wantsFilled, saved.first, false);
    }
}

void Refill::placeCandidate(const Candidate& candidate, std::vector<swaf::Want>& list, std::size_t& filled,
                            const std::vector<swaf::Want>& saved, bool fears) {
    // A count above the list's size is the mark set below once a candidate found the list full.
    if (filled > list.size()) return;
    const swaf::Want want = candidate.want.want();
    auto filledWith = [&list](auto test) -> std::optional<std::size_t> {
        for (std::size_t slot = 0; slot < list.size(); ++slot)
            if (!empty(list[slot]) && test(list[slot])) return slot;
        return std::nullopt;
    };
    // A held want that already says more than the candidate wins. Testing this before valid avoids
    // a check tree for a candidate that would be dropped.
    if (filledWith([&](const swaf::Want& held) { return narrower(held, want); })) return;
    const std::optional<std::size_t> same = filledWith([&](const swaf::Want& held) { return sameKind(held, want); });
    if (!valid(want)) return;
    const content::WantOperator op = candidate.definition->integerOperator;
    CodeSource& code = context->code;
    const std::function<int(unsigned)> category = [&code](unsigned guid) { return objectCategory(code, guid); };
    // An equal want is preferred to one that merely fulfils the candidate, even when the latter
    // sits in an earlier slot.
    const std::optional<std::size_t> match =
        same ? same : filledWith([&](const swaf::Want& held) { return wantMatches(held, want, op, category); });
    if (match) {
        const WantPlaces& places = slotNodes();
        auto place = places.find(slotKey(*match, fears));
        // Depths are comparable only within one tree: a want placed from depth 1 gives way to a
        // candidate from depth 3 of the same tree, but not to one of another tree.
        const bool deeper = place != places.end() && place->second.first == candidate.item.tree->id &&
                            place->second.second < depthOf(candidate.item);
        if (narrower(want, list[*match]) || deeper) {
            // A locked entry stays, yet the candidate is used up all the same and gets no other
            // slot. The filled count is unchanged either way, as no new slot is taken.
            if (!locked(list[*match])) {
                list[*match] = want;
                remember(fears, *match, candidate.item);
            }
            return;
        }
    }
    // An equal want is never entered twice. A candidate that only matched through wantMatches goes
    // on and may take a slot of its own.
    if (same) return;
    if (filled == list.size()) {
        ++filled; // full: later candidates for this list are passed by
        return;
    }
    ++filled;
    // The saved lists can be empty or shorter than the present ones, so only slots that both have
    // are compared.
    const std::size_t comparable = std::min(list.size(), saved.size());
    for (std::size_t slot = 0; slot < comparable; ++slot) {
        const swaf::Want& before = saved[slot];
        // Numbers 1 and 2, the score and influence makeItem writes, must agree too. Number 0 is
        // the stamp, which is 0 in a new candidate, and is left out.
        if (!sameKind(before, want) || number(before, 1) != number(want, 1) || number(before, 2) != number(want, 2))
            continue;
        // A re-chosen want goes back to its old slot; whatever the refill put there moves to a free one.
        WantPlaces& places = slotNodes();
        std::optional<WantPlace> placeBefore;
        // Copied out first, because remember overwrites this slot's place below and the want that
        // moves away has to take its own along.
        if (auto had = places.find(slotKey(slot, fears)); had != places.end()) placeBefore = had->second;
        std::optional<swaf::Want> moved;
        if (!empty(list[slot])) moved = list[slot];
        // The saved want is put back, not the candidate, so that its stamp and closing byte return
        // with it.
        list[slot] = before;
        remember(fears, slot, candidate.item);
        if (!moved) return;
        // The old slot is occupied again by now, so the search can't hand it out a second time.
        if (const std::optional<std::size_t> free = firstEmpty(list)) {
            list[*free] = std::move(*moved);
            if (placeBefore) places.insert_or_assign(slotKey(*free, fears), *placeBefore);
        }
        return;
    }
    if (const std::optional<std::size_t> free = firstEmpty(list)) {
        list[*free] = want;
        remember(fears, *free, candidate.item);
    }
}

} // namespace wrn::sim
