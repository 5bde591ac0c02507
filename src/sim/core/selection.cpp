/*
 * Decides which person is selected and which interaction names may be shown for it. keepSelection
 * leaves a fitting selection alone and otherwise hands it to the next fitting one in
 * selectionOrder, a list that also holds selectable persons who are passed over. markShownNames
 * goes through the selected person's interactions and only ever turns their mark on. Both find the
 * selected id in the globals and do nothing when the span is too short to hold it.
 */
#include "sim/core/selection.h"

#include "sim/core/code_source.h"
#include "sim/core/sim_globals.h"
#include "sim/core/world.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace wrn::sim {
namespace {

using namespace selection_data;

constexpr std::size_t kCatalogNameWord = 41; // the catalog text id of the object's name
constexpr std::uint16_t kSelectableBit = 1 << 0;
constexpr std::uint16_t kPassedOverBit = 1 << 1;
constexpr std::uint16_t kVisitorSelectableBit = 1 << 3;
constexpr std::size_t kSelectionCount = global::kSelectedZora + 1;

struct Entry {
    std::int16_t id = 0;
    bool person = false; // species 0
    std::uint32_t rank = 0;
    std::string name; // a missing name counts as empty
    std::uint32_t guid = 0;
};

std::int16_t personValue(const SimObject& zora, std::size_t index) {
    return zora.personData ? (*zora.personData)[index] : std::int16_t{0};
}

std::uint16_t selectionFlags(const SimObject& zora) { return static_cast<std::uint16_t>(personValue(zora, kFlags)); }

Entry entryOf(const SimObject& zora, CodeSource& code) {
    Entry entry;
    entry.id = zora.id;
    entry.person = personValue(zora, kSpecies) == 0;
    // One step of age outweighs 999 points of the other two values: age 3, rank down 20 and rank
    // up 5 give 2985. The rank is unsigned, so a sum below 0 compares as a very large one.
    entry.rank = static_cast<std::uint32_t>(std::int32_t{personValue(zora, kAge)} * 1000 -
                                            personValue(zora, kRankDown) + personValue(zora, kRankUp));
    std::uint16_t nameId = definitionWord(zora.definition, kCatalogNameWord);
    entry.name = code.catalogString(zora.group, nameId, 0).value_or("");
    entry.guid = guidOf(zora);
    return entry;
}

// Negative when a's lower-cased bytes come first, positive when b's do.
int compareNoCase(const std::string& a, const std::string& b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        int left = std::tolower(static_cast<unsigned char>(a[i]));
        int right = std::tolower(static_cast<unsigned char>(b[i]));
        if (left != right) return left - right;
    }
    // With equal beginnings the shorter name comes first, "ann" before "anna".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Each key counts only when all before it are equal. Rank and GUID sort from high to low, names
// from low to high without regard to case.
bool comesBefore(const Entry& a, const Entry& b) {
    if (a.person != b.person) return a.person;
    if (a.rank != b.rank) return a.rank > b.rank;
    if (int names = compareNoCase(a.name, b.name); names != 0) return names < 0;
    return a.guid > b.guid;
}

// The selection holds on a live person that is selectable and not passed over.
bool keepsSelection(const SimObject* zora) {
    // The null test comes first because the selected id may belong to an object that no longer
    // exists.
    return zora && isSelectable(*zora) && !passedOver(*zora) && isPerson(*zora);
}

// A name once shown stays shown, so only the others are tested.
void markIf(QueuedInteraction& interaction, const World& world, std::int16_t iconObject, std::uint32_t iconGuid) {
    if (!interaction.nameShown && queueShows(world, iconObject, iconGuid)) interaction.nameShown = true;
}

void markEntry(QueuedInteraction& entry, const World& world) {
    // Spares working out the icon for an entry whose mark is already set.
    if (entry.nameShown) return;
    markIf(entry, world, iconObjectOf(entry).value_or(0), iconPictureGuid(entry).value_or(0));
}

} // namespace

bool passedOver(const SimObject& zora) { return (selectionFlags(zora) & kPassedOverBit) != 0; }

bool isSelectable(const SimObject& zora) {
    if (!zora.personData) return false;
    std::uint16_t flags = selectionFlags(zora);
    // Flags of 8 make a person selectable only while the visitor value is not 0; flags of 1 do so
    // regardless of it.
    return (flags & kSelectableBit) != 0 || ((flags & kVisitorSelectableBit) != 0 && personValue(zora, kVisitor) != 0);
}

std::vector<std::int16_t> selectionOrder(World& world, CodeSource& code) {
    std::vector<Entry> entries;
    for (const std::int16_t id : world.personIds()) {
        const SimObject* zora = world.find(id);
        if (zora && isPerson(*zora) && isSelectable(*zora)) entries.push_back(entryOf(*zora, code));
    }
    // Stable, so persons equal in every key keep the order of personIds and the result does not
    // vary between calls.
    std::stable_sort(entries.begin(), entries.end(), comesBefore);
    std::vector<std::int16_t> ids;
    ids.reserve(entries.size());
    for (const Entry& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

void keepSelection(World& world, CodeSource& code, std::span<std::int16_t> globals) {
    if (globals.size() < kSelectionCount) return;
    // A reference into the globals, so assigning to it changes the selection itself.
    std::int16_t& selected = globals[global::kSelectedZora];
    if (selected != 0 && keepsSelection(world.find(selected))) return;

    // Without a selectable person that is not passed over the answer is 0 whatever the order, so the order (names
    // from the catalog and a sort) is only built when some Zora could take the selection.
    const std::vector<std::int16_t>& persons = world.personIds();
    const bool anyCandidate =
        std::any_of(persons.begin(), persons.end(), [&](std::int16_t id) { return keepsSelection(world.find(id)); });
    if (!anyCandidate) {
        selected = 0;
        return;
    }
    std::vector<std::int16_t> order = selectionOrder(world, code);
    auto at = std::find(order.begin(), order.end(), selected);
    // Starts just after the old selection, which is still listed if it was merely passed over.
    // With order 5, 8, 12 and 8 selected, first is 2 and the search tries 12, 5, then 8. A
    // selection no longer in the list starts the search at the top.
    std::size_t first = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1;
    for (std::size_t step = 0; step < order.size(); ++step) {
        std::int16_t candidate = order[(first + step) % order.size()];
        // Dereferenced without a null test, as selectionOrder lists only ids it has just found and
        // nothing is removed in between.
        if (!passedOver(*world.find(candidate))) {
            selected = candidate;
            return;
        }
    }
    selected = 0;
}

bool queueShows(const World& world, std::int16_t iconObject, std::uint32_t iconGuid) {
    // A usable GUID settles it without looking up the icon object, so the name may show even after
    // that object is gone.
    if (iconGuid != 0 && iconGuid != 0xFFFFFFFF) return true;
    return world.find(iconObject) != nullptr;
}

void markShownNames(World& world, std::span<const std::int16_t> globals) {
    if (globals.size() < kSelectionCount) return;
    SimObject* zora = world.find(globals[global::kSelectedZora]);
    if (!zora) return;
    // The running interaction shows the icon the Zora recorded for it.
    if (zora->running) markIf(*zora->running, world, zora->actionIcon.object, zora->actionIcon.guid);
    // Continued and queued interactions get their icon from the entry's own fields, unlike the
    // running one.
    if (zora->continued) markEntry(*zora->continued, world);
    for (QueuedInteraction& entry : zora->queue)
        markEntry(entry, world);
}

} // namespace wrn::sim
