/*
 * Refills neighbors' wants a stage at a time, so that the work is spread over ticks. stepWants
 * moves the clock and calls processWants once, which starts a waiting refill or takes the current
 * one through gathering, scoring, placing and its release. Gathering walks each want tree along
 * the history: items are fulfilled wants, and candidates are the nodes those fulfilments open. A
 * Refill works through pointers to the caller's context and the world's data, so use binds them
 * anew before each stage. finishWantRefill runs the same steps in a loop for a caller that can't
 * wait.
 */
#include "sim/wants/want_refill.h"

#include <set>

#include "diag/log.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_globals.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"
#include "sim/wants/want_history.h"

// The refill queue, its stages, and the gathering of candidates from the want trees.
namespace wrn::sim {
namespace {

constexpr std::uint32_t kWantVersion = 10;
constexpr std::int32_t kClockStep = 2; // game seconds a tick
// Limits finishWantRefill's loop, so it ends even if a refill never gets done.
constexpr int kMostFinishingSteps = 64;

// Stands in for a want without a definition, so that appendEvents can read the fields without
// testing for null.
const content::WantDefinition kNoDefinition{};

bool ignored(const swaf::Want& want) { return (want.closingByte & want_flags::kIgnored) != 0; }

// The waiting neighbor a new refill takes: the caller's, else the selected Zora's, else the smallest id.
std::int16_t chosenNeighbor(const WantContext& context, std::int16_t preferred) {
    const std::map<std::int16_t, std::int32_t>& waiting = context.world.wantsState.waitingRefills;
    // A preferred id of 0 means no preference, and one that isn't waiting is passed over rather
    // than started.
    if (preferred != 0 && waiting.count(preferred)) return preferred;
    const SimObject* selected = context.world.find(context.vm.globals[global::kSelectedZora]);
    if (selected && isPerson(*selected)) {
        const std::int16_t id = context.world.neighborWithGuid(guidOf(*selected));
        if (id != 0 && waiting.count(id)) return id;
    }
    // The queue must not be empty here; startRefill returns earlier if it is. The map is ordered,
    // so its first key is the smallest id.
    return waiting.begin()->first;
}

void startRefill(const WantContext& context, std::int16_t preferred) {
    World& world = context.world;
    WantsState& state = world.wantsState;
    if (state.waitingRefills.empty()) return;
    const std::int16_t id = chosenNeighbor(context, preferred);
    // The request leaves the queue before the checks below, so a neighbor that no longer exists is
    // dropped instead of being tried again every tick.
    const std::int32_t mode = state.waitingRefills.extract(id).mapped();
    if (!world.neighbor(id)) return;
    auto work = std::make_shared<RefillWork>();
    work->neighbor = id;
    work->mode = mode;
    work->refill.use(context, id);
    // catchUp writes through the history pointer, so use has to come first. The total is the
    // refill's fixed present: gatherTree measures ages against it, however many ticks later it
    // runs.
    work->refill.startTotal = work->refill.catchUp();
    if (!world.wantDefinitions || !world.wantTrees) return;
    work->refill.definitions = world.wantDefinitions;
    work->refill.trees = world.wantTrees;
    // Without saved lists the refill's own stay empty, and place then has no former slots to
    // restore.
    if (auto saved = state.savedLists.find(id); saved != state.savedLists.end()) work->saved = saved->second;
    state.refill = std::move(work);
}

// Starts a refill, or takes the one under way a stage on. `neighbor` is the Zora to prefer when one starts.
void processWants(const WantContext& context, std::int16_t neighbor) {
    WantsState& state = context.world.wantsState;
    if (!state.refill) {
        startRefill(context, neighbor);
        return;
    }
    const std::shared_ptr<RefillWork> work = state.refill; // a check tree may end the world's hold on it
    Refill& refill = work->refill;
    // Between two stages the caller's context may be another one and the Zora may have come or
    // gone, so nothing bound at the last stage is reused.
    refill.use(context, work->neighbor);
    switch (work->stage) {
    case RefillWork::kGather:
        refill.gather();
        work->stage = RefillWork::kScore;
        break;
    case RefillWork::kScore:
        refill.scoreAndSort();
        work->stage = RefillWork::kPlace;
        break;
    case RefillWork::kPlace:
        refill.place(work->mode, work->saved);
        work->stage = RefillWork::kDone;
        break;
    default:
        // Releasing a finished refill takes a call of its own; the next one starts at the call
        // after it.
        state.refill.reset();
        break;
    }
}

// Whether an entry of the history is about the item's subject: an entry of the item's kind names the same
// argument, unless the item names none, or names an object and the entry none.
bool sameSubject(const RefillWant& item, const swaf::Want& entry) {
    // An item with argument 7 turns down an entry of its own kind with argument 9, but takes an
    // entry of another kind whatever it names.
    if (entry.argumentType != item.argumentType || item.argument == 0 || entry.argument == item.argument) return true;
    return item.argumentType == 2 && entry.argument == 0;
}

bool listFull(std::size_t size) {
    // The false returned passes up through gatherTree and ends gather for the remaining trees too.
    // What was collected so far is still scored and placed.
    if (size < Refill::kMostEntries) return false;
    WRN_WARN_ONCE("wants: a refill made too many candidates and stops there");
    return true;
}

} // namespace

RefillWant RefillWant::of(const swaf::Want& want) {
    RefillWant kept{want.version, want.instance,  want.argument,     {},
                    want.id,      want.argument2, want.argumentType, want.closingByte};
    // Numbers beyond the fixed array are dropped and missing ones stay 0, so want() can give back
    // a longer list than it was made from, padded with zeros.
    std::copy_n(want.numbers.begin(), std::min(want.numbers.size(), kept.numbers.size()), kept.numbers.begin());
    return kept;
}

swaf::Want RefillWant::want() const {
    // The values are matched by position, and swaf::Want orders its fields differently from
    // RefillWant, so this list and the one in of can't be copied from each other.
    return {version, id, instance, argumentType, argument, argument2, {numbers.begin(), numbers.end()}, closingByte};
}

void stepWants(const WantContext& context) {
    std::int32_t& clock = context.world.wantsState.wantClock;
    // Added as unsigned because signed overflow is undefined: 2147483647 steps to -2147483647
    // instead.
    clock = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock) + kClockStep);
    processWants(context, 0);
}

void queueWantRefill(World& world, std::int16_t neighbor, std::int32_t mode) {
    if (neighbor == 0) return;
    WantsState& state = world.wantsState;
    auto [waiting, added] = state.waitingRefills.try_emplace(neighbor, mode);
    if (!added) {
        // The lower mode clears more, so it wins: a request of 1 on a waiting 3 leaves 1, and a 3
        // on a waiting 1 changes nothing. Returning here also keeps a repeated request from
        // overwriting lists saved earlier.
        waiting->second = std::min(waiting->second, mode);
        return;
    }
    // These modes clear the unlocked entries of both lists; the copy lets place put a want that is
    // chosen again back where it was.
    if (mode == 0 || mode == 1)
        state.savedLists.insert_or_assign(
            neighbor, WantsState::Lists{world.neighborWants(neighbor), world.neighborFears(neighbor)});
}

bool wantRefillWaiting(const World& world, std::int16_t neighbor) {
    const WantsState& state = world.wantsState;
    if (state.waitingRefills.count(neighbor)) return true;
    // A refill at kDone has already written its lists, so it no longer counts as waiting although
    // the state still holds it.
    return state.refill && state.refill->neighbor == neighbor && state.refill->stage != RefillWork::kDone;
}

void saveWantsForRefill(World& world, std::int16_t neighbor) {
    std::vector<swaf::Want>& wants = world.neighborWants(neighbor);
    std::vector<swaf::Want>& fears = world.neighborFears(neighbor);
    // The copy is taken before the stamps are zeroed, so a want restored from it gets its old
    // stamp back.
    world.wantsState.savedLists.insert_or_assign(neighbor, WantsState::Lists{wants, fears});
    for (std::vector<swaf::Want>* list : {&wants, &fears})
        for (swaf::Want& want : *list)
            if (!want.numbers.empty()) want.numbers.front() = 0;
}

void finishWantRefill(const WantContext& context, std::int16_t neighbor) {
    // Another neighbor's refill may have to finish first. If that one has just started, it takes
    // four calls to its release, and this one then takes four more to start, gather, score and
    // place: eight in all.
    for (int step = 0; step < kMostFinishingSteps && wantRefillWaiting(context.world, neighbor); ++step)
        processWants(context, neighbor);
}

void prepareWantsForSave(const WantContext& context) {
    World& world = context.world;
    // The ids are collected first because the second loop can add histories, which must not happen
    // while they are being walked. The set also drops ids found both ways.
    std::set<std::int16_t> ids;
    for (const auto& [id, history] : world.wantsState.histories)
        ids.insert(id);
    // Counted as an int so that stepping past 32767 can't wrap round to a negative id.
    for (int id = 1; id <= world.highestId; ++id) {
        const SimObject* object = world.find(static_cast<std::int16_t>(id));
        if (!object || !isPerson(*object)) continue;
        if (const std::int16_t neighbor = world.neighborIdOf(*object); neighbor >= 1) ids.insert(neighbor);
    }
    for (std::int16_t id : ids) {
        // The refill is finished before the save so that its result is part of it. Asking for the
        // history afterwards is done for its effect: a person without one gets it, with its
        // anchor.
        finishWantRefill(context, id);
        wantHistory(world, id);
    }
}

void Refill::use(const WantContext& bound, std::int16_t id) {
    context = &bound;
    world = &bound.world;
    neighbor = id;
    history = &wantHistory(*world, id);
    // Cleared before the search, so a neighbor that isn't stored leaves null and not the person of
    // an earlier call.
    zora = nullptr;
    const SavedNeighbor* stored = world->neighbor(id);
    if (!stored) return;
    const std::uint32_t guid = stored->guid;
    zora = world->nextAfter(0, [guid](const SimObject& object) { return isPerson(object) && guidOf(object) == guid; });
}

std::int32_t Refill::catchUp() {
    const std::int32_t clock = world->wantsState.wantClock;
    // Unlike bringForward this adds no minimum of 1, since nothing is recorded: with the clock
    // unchanged the time stays the same. A clock that went back adds nothing but is still taken as
    // the new reading.
    const std::int64_t advance = std::int64_t{clock} - history->stampedAt;
    if (advance > 0) history->lastStamp = static_cast<std::int32_t>(history->lastStamp + advance);
    history->stampedAt = clock;
    return history->lastStamp;
}

const content::WantDefinition* Refill::definition(std::uint32_t want) const {
    if (!definitions) return nullptr;
    auto found = definitions->definitions.find(want);
    return found != definitions->definitions.end() ? &found->second : nullptr;
}

std::vector<const swaf::Want*> Refill::events(const want_trees::Node& node) {
    // The pointers lead into the history's own group, so they hold only until an entry is added to
    // or removed from that group.
    std::vector<const swaf::Want*> found;
    appendEvents(node, definition(static_cast<std::uint32_t>(node.wantId)), found);
    return found;
}

void Refill::appendEvents(const want_trees::Node& node, const content::WantDefinition* known,
                          std::vector<const swaf::Want*>& found) {
    const auto id = static_cast<std::uint32_t>(node.wantId);
    const content::WantDefinition& wanted = known ? *known : kNoDefinition;
    const std::int32_t object = node.objectField;
    const std::int32_t integer = node.integerField;
    auto integerHolds = [&](const swaf::Want& entry) {
        // The entry's value stands on the left: a node asking for at least 3 is fulfilled by an
        // entry of 5.
        return wantCompare(wanted.integerOperator, entry.argument2, integer);
    };
    auto guidHolds = [&](const swaf::Want& entry) {
        return (object == 0 || (entry.argument != 0 && entry.argument == object)) && integerHolds(entry);
    };
    auto subjectHolds = [&](const swaf::Want& entry) {
        using content::WantArgument;
        switch (wanted.objectType) {
        case WantArgument::None:
            // Such a want is treated as one about an object, as makeItem does when it gives it
            // kind 2.
            if (wanted.eventRequiresObject && !wanted.eventRequiresZora) return guidHolds(entry);
            return integerHolds(entry);
        case WantArgument::Guid:
            return guidHolds(entry);
        case WantArgument::Category:
            if (object == 0) return integerHolds(entry);
            // An entry that names a category is judged by the category alone. One that names an
            // object has its category looked up and must pass the integer test as well.
            if (entry.argumentType == 3) return entry.argument == object;
            if (entry.argumentType == 2 &&
                objectCategory(context->code, static_cast<std::uint32_t>(entry.argument)) != object)
                return false;
            return integerHolds(entry);
        case WantArgument::Skill:
            // Here the integer must be equal, whatever the definition's operator, and 0 leaves it
            // open.
            return (object == 0 || static_cast<std::int16_t>(object) == static_cast<std::int16_t>(entry.argument)) &&
                   (integer == 0 || integer == entry.argument2);
        case WantArgument::Career:
        case WantArgument::Badge:
            return (object == 0 || object == entry.argument) && (integer == 0 || integer == entry.argument2);
        default:
            return integerHolds(entry);
        }
    };
    // Looked up without entering: a want never fulfilled has no group, and the history is saved as it stands.
    const auto group = history->groups.find(id);
    if (group == history->groups.end()) return;
    for (const swaf::Want& entry : group->second)
        if (!ignored(entry) && entry.instance == id && subjectHolds(entry)) found.push_back(&entry);
}

const Refill::NodeLookups& Refill::lookUp(const want_trees::Tree& tree, std::int32_t node) {
    // Several items can reach the same child node, so its definition and events are looked up once
    // per tree. The events are kept as a range of indices into nodeEvents because the vector grows
    // with later nodes, which would spoil pointers into it.
    NodeLookups& lookups = nodeLookups[static_cast<std::size_t>(node)];
    if (lookups.looked) return lookups;
    const want_trees::Node& at = tree.nodes[static_cast<std::size_t>(node)];
    lookups.looked = true;
    lookups.definition = definition(static_cast<std::uint32_t>(at.wantId));
    lookups.firstEvent = nodeEvents.size();
    appendEvents(at, lookups.definition, nodeEvents);
    lookups.endEvent = nodeEvents.size();
    return lookups;
}

RefillWant Refill::makeItem(const want_trees::Tree& tree, std::int32_t node, std::int32_t parent) const {
    return makeItem(tree, node, parent,
                    definition(static_cast<std::uint32_t>(tree.nodes[static_cast<std::size_t>(node)].wantId)));
}

RefillWant Refill::makeItem(const want_trees::Tree& tree, std::int32_t node, std::int32_t parent,
                            const content::WantDefinition* wanted) const {
    const want_trees::Node& at = tree.nodes[static_cast<std::size_t>(node)];
    RefillWant want;
    want.version = kWantVersion;
    want.id = neighbor;
    want.instance = static_cast<std::uint32_t>(at.wantId);
    std::uint8_t kind = wanted ? static_cast<std::uint8_t>(wanted->objectType) : 0;
    // A definition without an argument type takes its kind from what its event requires; when it
    // requires both, the Zora goes before the object.
    if (wanted && kind == 0 && wanted->eventRequiresZora) kind = 1;
    if (wanted && kind == 0 && wanted->eventRequiresObject) kind = 2;
    want.argumentType = kind;
    // An override counts by being given, not by its value, so an override of 0 replaces the
    // definition's score.
    const std::int32_t score = at.scoreOverride.given ? at.scoreOverride.value : wanted ? wanted->score : 0;
    // The leading 0 is the stamp, which addWantHistory takes to mean that none has been given yet.
    want.numbers = {0, static_cast<std::uint32_t>(score), static_cast<std::uint32_t>(wanted ? wanted->influence : 0)};
    if (at.inheritSubject) {
        // The parent is an index into items, not a node of the tree, and -1 ends the climb. The
        // nearest suitable ancestor supplies the argument.
        for (std::int32_t up = parent; up >= 0; up = items[static_cast<std::size_t>(up)].item.parent) {
            const Entry& ancestor = items[static_cast<std::size_t>(up)];
            if (kind == 3) {
                // The category is read from the ancestor's node and not from its want, because the
                // entry that fulfilled it may name a single object instead of the category.
                const want_trees::Node& above = ancestor.item.tree->nodes[static_cast<std::size_t>(ancestor.item.node)];
                const content::WantDefinition* known = definition(static_cast<std::uint32_t>(above.wantId));
                if (!known || known->objectType != content::WantArgument::Category) continue;
                want.argument = above.objectField;
            } else if (kind == 2) {
                // An object is sought further up when an ancestor names none; for the remaining
                // kinds the first ancestor of the same kind settles it, even with an argument of
                // 0.
                if (ancestor.want.argumentType != 2 || ancestor.want.argument == 0) continue;
                want.argument = ancestor.want.argument;
            } else {
                if (ancestor.want.argumentType != kind) continue;
                want.argument = ancestor.want.argument;
            }
            break;
        }
    }
    // A subject the node names itself replaces the inherited one. Kind 1 is left out, so it can
    // get its argument only from an ancestor.
    if (kind > 1 && at.objectField != 0) want.argument = at.objectField;
    if (at.integerField != 0) want.argument2 = static_cast<std::int16_t>(at.integerField);
    // These arguments are 16 bits wide, the width sameKind compares; 0x1FFFF becomes -1.
    if (kind == 1 || kind == 4) want.argument = static_cast<std::int16_t>(want.argument);
    return want;
}

bool Refill::addItem(const swaf::Want& want, const want_trees::Tree& tree, std::int32_t node, std::int32_t parent) {
    if (listFull(items.size())) return false;
    // The item keeps the tree's address, so the trees must stay where they are while items and
    // candidates exist.
    items.push_back({RefillWant::of(want), {&tree, node, parent}});
    return true;
}

bool Refill::addCandidate(const want_trees::Tree& tree, std::int32_t node, std::int32_t parent) {
    if (listFull(candidates.size())) return false;
    const content::WantDefinition* wanted = lookUp(tree, node).definition;
    // The score starts at 0, and place passes by what isn't above 0, so the scoring stage has to
    // run in between.
    candidates.push_back({makeItem(tree, node, parent, wanted), {&tree, node, parent}, 0.0f, wanted});
    return true;
}

void Refill::gather() {
    for (const want_trees::Tree& tree : *trees)
        if (!gatherTree(tree)) return;
}

bool Refill::gatherTree(const want_trees::Tree& tree) {
    if (tree.nodes.empty()) return true;
    const want_trees::Node& root = tree.nodes.front();
    // A tree whose root has no definition is left out, but returning true lets the others go on.
    if (!definition(static_cast<std::uint32_t>(root.wantId))) return true;
    // Lookups are indexed by node, so those of the previous tree must go before this one is
    // walked.
    nodeLookups.assign(tree.nodes.size(), {});
    nodeEvents.clear();
    const NodeLookups rootLookups = lookUp(tree, 0);
    const bool rootFulfilled = rootLookups.endEvent != rootLookups.firstEvent;
    // A root already fulfilled is offered again only if it regenerates. Being invisible stops the
    // offer but not the walk below.
    if ((!rootFulfilled || root.regeneration) && root.visible && !addCandidate(tree, 0, -1)) return false;
    const std::size_t first = items.size();
    // Each fulfilment of the root becomes an item of its own, so its children are judged once for
    // each subject and time.
    for (std::size_t e = rootLookups.firstEvent; e < rootLookups.endEvent; ++e)
        if (!addItem(*nodeEvents[e], tree, 0, -1)) return false;
    // Breadth first: the items added on the way are walked too.
    for (std::size_t i = first; i < items.size(); ++i) {
        // Items are reached by index because addItem can move the vector's storage; a reference to
        // the current item would not survive it.
        const std::int32_t parent = static_cast<std::int32_t>(i);
        for (std::int32_t c : tree.nodes[static_cast<std::size_t>(items[i].item.node)].children) {
            if (c < 0 || static_cast<std::size_t>(c) >= tree.nodes.size()) continue;
            const want_trees::Node& child = tree.nodes[static_cast<std::size_t>(c)];
            const NodeLookups childLookups = lookUp(tree, c);
            std::size_t kept = 0;
            for (std::size_t e = childLookups.firstEvent; e < childLookups.endEvent; ++e) {
                // Fulfilments about another subject don't count, so a child fulfilled for argument
                // 9 is still offered below an item with argument 7.
                if (!sameSubject(items[i].want, *nodeEvents[e])) continue;
                if (!addItem(*nodeEvents[e], tree, c, parent)) return false;
                ++kept;
            }
            if (kept != 0 && !child.regeneration) continue;
            // The age of the parent's fulfilment: with a start total of 1000 and a stamp of 400 it
            // is 600, so a child with a lifetime of 700 is offered and one of 500 has run out.
            const std::int64_t elapsed =
                std::int64_t{startTotal} - static_cast<std::int32_t>(items[i].want.numbers.front());
            // The parent was fulfilled after this refill began, so it opens no candidates yet; its
            // fulfilled children have been added above all the same.
            if (elapsed < 0) continue;
            // A limit below 1 means no time limit, which regenerating nodes always get.
            const std::int64_t limit = child.regeneration ? 0 : wantLifetimeSeconds(child);
            if ((limit < 1 || elapsed < limit) && child.visible && !addCandidate(tree, c, parent)) return false;
        }
    }
    return true;
}

} // namespace wrn::sim
