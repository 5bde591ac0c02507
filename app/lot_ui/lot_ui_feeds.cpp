/*
 * Collects the figures, texts and pictures shown in the live mode panels for people and pets, and
 * in the aspiration popup. showZoraPanel and showPetPanel read the person's data cells and hand
 * each part of the panel its values, doing the costlier lists just for the tab in view. Wants are
 * rebuilt when they or their names change, or while one of their pictures is pending. Reward lists
 * and memory icons are read once and kept. The simulation must be present before definitionsOf or
 * showWants is used, since they read its world without a check.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/full_name.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/ui_text.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_globals.h"
#include "sim/core/world.h"
#include "sim/wants/want_helpers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace app {

namespace {

namespace cell {
constexpr int kAspiration = 46;
constexpr int kPetJob = 57;
constexpr int kAge = 58;
constexpr int kFemale = 65;
constexpr int kAgeFlags = 84;
constexpr int kPetJobLow = 89;
constexpr int kPetJobHigh = 90;
constexpr int kAgeDays = 91;
constexpr int kAgeDaysToo = 92;
constexpr int kAgeDaysDue = 156;
constexpr int kRewardPoints = 161;
constexpr int kAspirationPoints = 162;
constexpr int kBarKind = 176;
constexpr int kInfluence = 178;
constexpr int kSpecies = 186;
constexpr int kBarValue = 216;
constexpr int kSpendable = 217;
constexpr int kSpent = 218;
constexpr int kTeenFlag = 175;
} // namespace cell

constexpr std::uint32_t kAspirationSwap = 0x53D08989; // a token whose value flips aspiration bits
constexpr std::uint32_t kHobbyValues = 0x53F9DF4E;
constexpr std::uint32_t kMemoriesPage = 0x60000000;
// A badge counts when its inventory value is above this, so 333 is the first value that does.
constexpr int kBadgeLevel = 332;
constexpr std::array<std::uint32_t, 11> kBadges{0x505FDC28, 0x705FDC8F, 0x905FDBB5, 0x505FDBC6, 0xB05FDC1B, 0x105FDC52,
                                                0xD05FDB91, 0x1215A8C1, 0x12297157, 0xF3D9B8DA, 0xD3DB2A27};
constexpr std::uint32_t kGameTexts = 0x7F96C284;
constexpr std::uint32_t kTitles = 0x3360000;       // STR# 0x336, by title number
constexpr std::uint32_t kPopupTitle = 0x910018;    // "%s's aspiration"
constexpr std::uint32_t kPopupSubtitle = 0x9F0008; // the lifetime want's heading
constexpr std::uint32_t kPlatinumNote = 0x910027;  // at level 75 and up
constexpr std::uint32_t kGoldNote = 0x910026;      // at level 50 and up
constexpr std::size_t kRewardFlagsWord = 40;
constexpr std::size_t kRewardPointsWord = 18;
constexpr std::uint16_t kAspirationReward = 0x400;
constexpr std::uint16_t kCareerReward = 0x800;
constexpr std::uint32_t kMemoryIcon = 1;
constexpr std::uint32_t kMemoryIconSide = 256;
constexpr std::uint32_t kPackBit = 1u << 13;
constexpr int kPacksLow = 20; // the simulator global of the installed packs' low bits

// Applies the token's value to the aspiration bits by exclusive or, so a value holding the old and
// the new bit exchanges them: bits 2 with value 18 give 16. Without a token, or with a negative
// value, the bits come back unchanged.
std::int16_t swapped(LotLife& lotLife, std::int16_t zora, std::int16_t bits, bool zeroCounts) {
    const std::optional<std::uint16_t> token = lotLife.inventoryValue(zora, kAspirationSwap);
    if (!token) return bits;
    const auto value = static_cast<std::int16_t>(*token);
    if (value < 0 || (value == 0 && !zeroCounts)) return bits;
    return static_cast<std::int16_t>(bits ^ value);
}

// The world keeps ownership, and the result can be null; callers check it before use.
const wrn::content::WantDefinitions* definitionsOf(LotLife& lotLife) {
    return lotLife.simulation->world().wantDefinitions.get();
}

// The table and first text of the aspiration texts for an age and aspiration; nothing for any other.
std::optional<std::pair<std::uint32_t, std::int32_t>> aspirationTexts(std::int16_t age, std::int16_t bits) {
    // Ages 2 and 3 have one block of texts each, whatever the aspiration.
    if (age == 2) return std::pair{0x9Bu, 1};
    if (age == 3) return std::pair{0x9Bu, 14};
    std::uint32_t table = 0;
    if (age == 16)
        table = 0x9C;
    else if (age == 19)
        table = 0x9A;
    else if (age == 51)
        table = 0x9D;
    else
        return std::nullopt;
    // First text of each aspiration's block; the blocks are 13 texts apart. The bits must match
    // one entry exactly, so a value with two bits set has no texts.
    static constexpr std::array<std::pair<std::int16_t, std::int32_t>, 7> kStarts{
        {{1, 1}, {2, 14}, {4, 40}, {16, 27}, {32, 53}, {128, 66}, {256, 79}}};
    for (const auto& [aspiration, start] : kStarts)
        if (aspiration == bits) return std::pair{table, start};
    return std::nullopt;
}

// The first line, a line break, then the other lines joined by spaces.
std::string firstLineApart(std::string title) {
    const std::size_t first = title.find('\n');
    if (first == std::string::npos) return title;
    // Starts one past the first break, which stays. Lines "Own", "five" and "pets" become "Own" on
    // one line and "five pets" on the next.
    std::replace(title.begin() + static_cast<std::ptrdiff_t>(first) + 1, title.end(), '\n', ' ');
    return title;
}

// The same 16 bits read as signed numbers: 0xFFFF becomes -1.
std::vector<std::int16_t> signedValues(const std::vector<std::uint16_t>& values) {
    return {values.begin(), values.end()};
}

} // namespace

// Tells showWants whether the list it built from still holds. Order counts, and lists of different
// lengths are never equal, because std::equal gets both ends.
bool sameWants(const std::vector<wrn::swaf::Want>& a, const std::vector<wrn::swaf::Want>& b) {
    const auto same = [](const wrn::swaf::Want& x, const wrn::swaf::Want& y) {
        // Of the closing byte just the locked bit is compared, so a change in its other bits does
        // not cause a rebuild.
        const auto held = [](const wrn::swaf::Want& w) { return (w.closingByte & wrn::sim::want_flags::kLocked) != 0; };
        return x.version == y.version && x.id == y.id && x.instance == y.instance && x.argumentType == y.argumentType &&
               x.argument == y.argument && x.argument2 == y.argument2 && x.numbers == y.numbers && held(x) == held(y);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

std::string LotUi::fullName(LotLife& lotLife, std::int16_t zora) {
    const LotUiSeams::ZoraName name = seams.zoraName(lotLife, zora);
    const std::string joined = app::fullName(name.first, name.last);
    // A title number of 0 or less means no title, and a title whose text is empty is treated the
    // same way.
    if (name.title <= 0) return joined;
    // The low 16 bits of kTitles are zero, so the title number fits in there: title 5 asks for
    // 0x3360005. The text found has a placeholder that takes the joined name.
    const std::string titled = screen.data().text(kGameTexts, kTitles | static_cast<std::uint32_t>(name.title), 1);
    if (titled.empty()) return joined;
    const std::array texts{joined};
    return wrn::content::formatted(titled, texts);
}

// Fills the whole panel for one person, and does nothing while the panel is not open or no
// simulation is loaded. Parts visible on each tab are set on each call; rewards, badges, memories
// and relationships are gathered just when their tab is in view.
void LotUi::showZoraPanel(LotLife& lotLife, std::int16_t zora) {
    if (livePanel < 0 || !lotLife.simulation) return;
    const std::int32_t tab = liveZora.tab;
    const Cells data = lotLife.personData(zora);
    const std::int16_t stage = lotLife.lifeStage(zora);
    liveZora.setAspiration(lotLife.aspiration());
    if (tab == LivePanel::rewards) liveZora.rewardsPanel.show(rewardsOf(lotLife, zora));
    liveZora.needsPanel.show(zora, stage, 0, lotLife.motives(zora), tab == LivePanel::needs);
    const std::int16_t score = lotLife.aspirationScore(zora);
    liveZora.moodMeter.show(lotLife.mood(zora), score);
    const wrn::content::WantDefinitions* definitions = definitionsOf(lotLife);
    // Both the definitions and the curve in them may be missing; influenceMeterValue is then given
    // null.
    const wrn::content::TuningCurve* curve =
        definitions && definitions->influenceCurve ? &*definitions->influenceCurve : nullptr;
    // The kind is held between 0 and 4, so an odd value in the cell can't ask for a bar that does
    // not exist.
    liveZora.aspirationBars.show(score, cellAt(data, cell::kBarValue),
                                 wrn::content::influenceMeterValue(curve, cellAt(data, cell::kInfluence)),
                                 std::clamp<int>(cellAt(data, cell::kBarKind), 0, 4));
    const auto [progress, length] = lotLife.ageProgress(zora);
    // Picks bit 8 of the cell: 0x0100 gives 1, 0x00FF gives 0.
    const auto ageFlag = static_cast<std::int16_t>((cellAt(data, cell::kAgeFlags) >> 8) & 1);
    liveZora.ageMeter.show(stage, static_cast<std::int32_t>(progress), static_cast<std::int32_t>(length),
                           wrn::content::ageTip(stage, ageFlag, cellAt(data, cell::kAgeDaysDue),
                                                cellAt(data, cell::kAgeDays), cellAt(data, cell::kAgeDaysToo)));
    // Hobby values come from the inventory, so they are read just for their own tab; on the others
    // the panel gets an empty list.
    const std::vector<std::int16_t> hobbies = tab == LivePanel::zoraology
                                                  ? signedValues(lotLife.inventoryValues(zora, kHobbyValues))
                                                  : std::vector<std::int16_t>{};
    liveZora.zoraologyPanel.show(stage, data, hobbies);
    wrn::sim::CodeSource& code = lotLife.simulation->code();
    liveZora.jobPanel.show(data, std::as_const(lotLife).globals(), code);
    if (tab == LivePanel::job) {
        const auto badges = std::count_if(kBadges.begin(), kBadges.end(), [&](std::uint32_t guid) {
            const std::optional<std::uint16_t> value = lotLife.inventoryValue(zora, guid);
            // Read as signed, so a value from 0x8000 up is negative and does not count as a badge.
            return value && static_cast<std::int16_t>(*value) > kBadgeLevel;
        });
        liveZora.jobPanel.showBadges(data, static_cast<int>(badges));
    }
    if (tab == LivePanel::zoraology && liveZora.zoraologyPanel.tab == kMemoriesPage)
        liveZora.setMemories(panelMemories(lotLife, zora));
    if (tab == LivePanel::relationships)
        liveZora.setRelationships(panelRelationships(lotLife, zora), cellAt(data, cell::kSpecies));
    showWants(lotLife, zora);
}

// Keeps the built entries in shownWants and shownFears and makes them again just when something
// they depend on has changed: the person, the names, the wants or fears themselves, or a picture
// that was pending.
void LotUi::showWants(LotLife& lotLife, std::int16_t zora) {
    const std::vector<wrn::swaf::Want>& wants = lotLife.wants(zora);
    const std::vector<wrn::swaf::Want>& fears = lotLife.fears(zora);
    const std::uint32_t names = lotLife.simulation->world().namesVersion;
    if (wantsDirty || zora != wantsZora || names != wantsNamesVersion || !sameWants(wants, wantsBuiltFrom) ||
        !sameWants(fears, fearsBuiltFrom)) {
        shownWants = panelWants(lotLife, wants);
        shownFears = panelWants(lotLife, fears);
        // Copies, because wants and fears refer to lists the simulation goes on changing; the next
        // call compares against these.
        wantsBuiltFrom = wants;
        fearsBuiltFrom = fears;
        wantsZora = zora;
        wantsNamesVersion = names;
        // Cleared first and then set again by the loop if a picture is still pending, which makes
        // the next call rebuild. The loop pairs entry i with want i, so panelWants must keep the
        // order and not add entries.
        wantsDirty = false;
        for (const auto& [built, shown] : {std::pair{&wantsBuiltFrom, &shownWants}, {&fearsBuiltFrom, &shownFears}})
            for (std::size_t i = 0; i < shown->size(); ++i)
                wantsDirty = wantsDirty || wantPicturePending((*built)[i], (*shown)[i]);
    }
    // Slots and refill state are read on each call, outside the rebuild, so they stay current
    // while the entries are reused.
    const LotLife::WantSlots slots = lotLife.wantSlots(zora);
    const WantsPanel::Refill refill{zora, lotLife.wantsRefilling(zora), &lotLife.satisfiedWantPlaces(zora)};
    // A negative slot count is raised to 0 before the conversion to an unsigned size, where -1
    // would become a huge number.
    liveZora.wantsPanel.show(shownWants, shownFears, static_cast<std::size_t>(std::max(slots.wants, 0)),
                             static_cast<std::size_t>(std::max(slots.fears, 0)), refill);
}

// A portrait still loading or waiting to be drawn, or an object picture waiting to be drawn, comes next frame.
bool LotUi::wantPicturePending(const wrn::swaf::Want& want, const WantsPanel::Want& entry) const {
    if (want.argumentType == 1) {
        // An entry without a target picture has nothing to wait for, even if a portrait of that
        // neighbor is loading for another panel.
        if (!entry.hasTargetPicture) return false;
        const auto neighbor = static_cast<std::int16_t>(want.argument);
        return wantPortraits.pictures.jobs.contains(neighbor) || wantSmallPortraits.pictures.jobs.contains(neighbor) ||
               std::find(wantedPortraits.begin(), wantedPortraits.end(), neighbor) != wantedPortraits.end();
    }
    // For these three argument types the argument is an object's GUID, the key of objectQueue.
    const bool objectWant = want.argumentType == 2 || want.argumentType == 5 || want.argumentType == 6;
    return objectWant && objectQueue.contains(static_cast<std::uint32_t>(want.argument));
}

// The pet's counterpart of showZoraPanel. Needs, mood and age are set on each call, and the tab
// number decides which of relationships (2), job (3) and petology (4) is filled.
void LotUi::showPetPanel(LotLife& lotLife, std::int16_t pet) {
    if (petPanel < 0 || !lotLife.simulation) return;
    const std::int32_t tab = livePet.tab;
    const Cells data = lotLife.personData(pet);
    const std::int16_t kind = cellAt(data, cell::kSpecies);
    const std::int16_t stage = lotLife.lifeStage(pet);
    livePet.needsPanel.show(pet, stage, kind, lotLife.motives(pet), tab == 1);
    livePet.moodMeter.showMood(lotLife.mood(pet));
    const auto [progress, length] = lotLife.ageProgress(pet);
    livePet.ageMeter.showStage(wrn::content::petAgeWindow(kind, stage), static_cast<std::int32_t>(progress),
                               static_cast<std::int32_t>(length),
                               wrn::content::petAgeTip(kind, stage, cellAt(data, cell::kAgeDaysDue),
                                                       cellAt(data, cell::kAgeDays), cellAt(data, cell::kAgeDaysToo)));
    if (tab == 2) livePet.setRelationships(panelRelationships(lotLife, pet), kind);
    if (tab == 4) livePet.setPetology(data);
    if (tab == 3) {
        const std::uint32_t job =
            static_cast<std::uint16_t>(cellAt(data, cell::kPetJobLow)) |
            static_cast<std::uint32_t>(static_cast<std::uint16_t>(cellAt(data, cell::kPetJobHigh))) << 16;
        // The job cell alone is not enough: the GUID must also belong to a known object type.
        const bool hasJob = cellAt(data, cell::kPetJob) != 0 && lotLife.simulation->code().objectType(job) != nullptr;
        livePet.setJob(data, hasJob);
    }
}

// Uses the person's current cells; the other form takes them from the caller.
RewardsPanel::Zora LotUi::rewardsOf(LotLife& lotLife, std::int16_t zora) {
    return rewardsOf(lotLife, zora, lotLife.personData(zora));
}

RewardsPanel::Zora LotUi::rewardsOf(LotLife& lotLife, std::int16_t zora, Cells data) {
    RewardsPanel::Zora made;
    made.aspiration = swapped(lotLife, zora, lotLife.aspiration(), false);
    // With too few cells to hold an age, tab1 and tab2 keep their defaults.
    if (data.size() > cell::kAge) {
        const std::int16_t age = cellAt(data, cell::kAge);
        made.tab1 = age >= 16 && cellAt(data, cell::kTeenFlag) == 0;
        made.tab2 = age > 1;
    }
    for (const LotLife::InventoryObject& owned : lotLife.inventoryObjects(zora))
        made.tab3Items.push_back({objectPicture(lotLife, owned.guid, 60), owned.count, true, 0, nullptr});
    wrn::sim::CodeSource& code = lotLife.simulation->code();
    // Both reward lists are made on the first call. The optional aspirationRewards marks that they
    // exist, even when they are empty, so careerRewards must not be read before this line.
    if (!aspirationRewards) buildRewardLists(code);
    // The cell holds tenths of the points: 250 means 2500. A negative cell shows as 0.
    made.points = std::max(0, cellAt(data, cell::kRewardPoints) * 10);
    for (const std::uint32_t guid : *aspirationRewards) {
        const wrn::sim::ObjectType* type = code.objectType(guid);
        // A type that is unknown or too short counts as needing 0 points.
        const std::uint16_t needed = type && type->definition.words.size() > kRewardPointsWord
                                         ? wrn::sim::definitionWord(type->definition, kRewardPointsWord)
                                         : std::uint16_t{0};
        // Having exactly the points needed is enough: with 2500 points a reward of 2500 is
        // available and one of 2501 is not.
        made.tab2Items.push_back({objectPicture(lotLife, guid, 60), 1, made.points >= needed, needed, nullptr});
    }
    // Career rewards are not bought with points; a counted token in the person's inventory
    // decides.
    for (const std::uint32_t guid : careerRewards)
        made.tab1Items.push_back({objectPicture(lotLife, guid, 80, 72), 1, lotLife.hasCountedToken(zora, guid), 0,
                                  careerIcon(lotLife, guid)});
    made.tab4 = (static_cast<std::uint16_t>(cellAt(std::as_const(lotLife).globals(), kPacksLow)) & kPackBit) != 0;
    made.flag = data.size() >= cell::kSpent && cellAt(data, cell::kSpent) < cellAt(data, cell::kSpendable);
    return made;
}

// Every type of the code source that is a reward, in its order, then sorted by the points each needs.
void LotUi::buildRewardLists(wrn::sim::CodeSource& code) {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> aspiration;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> career;
    for (const std::uint32_t guid : code.objectTypeGuids()) {
        const wrn::sim::ObjectType* type = code.objectType(guid);
        // The length check against word 40 also covers the points word, 18, which lies below it.
        if (!type || type->definition.words.size() <= kRewardFlagsWord) continue;
        const wrn::objd::ObjectDefinition& definition = type->definition;
        // Of an object with several tiles just the lead, with sub-index 0xFFFF, is listed;
        // otherwise the same reward would appear once for each tile.
        if (wrn::sim::definitionWord(definition, wrn::sim::kMultiTileWord) != 0 &&
            wrn::sim::definitionWord(definition, wrn::sim::kSubIndexWord) != 0xFFFF)
            continue;
        const std::uint16_t flags = wrn::sim::definitionWord(definition, kRewardFlagsWord);
        const std::uint16_t points = wrn::sim::definitionWord(definition, kRewardPointsWord);
        // A type with both flags goes into the aspiration list alone.
        if (flags & kAspirationReward)
            aspiration.emplace_back(points, guid);
        else if (flags & kCareerReward)
            career.emplace_back(points, guid);
    }
    const auto sorted = [](std::vector<std::pair<std::uint16_t, std::uint32_t>>& list) {
        // The stable sort keeps the code source's order among equal points: A with 5, B with 3 and
        // C with 5 come out as B, A, C.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::uint32_t> guids;
        for (const auto& entry : list)
            guids.push_back(entry.second);
        return guids;
    };
    aspirationRewards = sorted(aspiration);
    careerRewards = sorted(career);
}

// Turns a person's memories into page entries in the same order. An entry whose type is unknown
// keeps its texts and has no icon.
std::vector<MemoriesPage::Memory> LotUi::panelMemories(LotLife& lotLife, std::int16_t zora) {
    std::vector<MemoriesPage::Memory> shown;
    if (!lotLife.simulation) return shown;
    wrn::sim::CodeSource& code = lotLife.simulation->code();
    for (LotLife::Memory& memory : lotLife.memories(zora)) {
        MemoriesPage::Memory entry;
        if (const wrn::sim::ObjectType* type = code.objectType(memory.guid)) {
            // Icons are kept by the type's group. The entry is added before the image is read, so
            // a group without an image keeps an empty one and is not read again.
            auto [icon, added] = memoryIcons.try_emplace(type->group);
            if (added)
                if (std::optional<wrn::tga::Pixels> read = code.image(type->group, kMemoryIcon, kMemoryIconSide))
                    icon->second = std::make_shared<const wrn::tga::Pixels>(std::move(*read));
            entry.icon = icon->second;
        }
        // A neighbor as the subject goes before an object; with neither, the entry has no subject
        // picture.
        if (memory.subjectNeighbor != 0)
            entry.subjectPicture = targetPicture(memoryPortraits, lotLife, memory.subjectNeighbor);
        else if (memory.subjectGuid != 0)
            entry.subjectPicture = objectPicture(lotLife, memory.subjectGuid, 64);
        // The texts are moved and not copied, so nothing further down may read them from memory.
        entry.text = std::move(memory.text);
        entry.description = std::move(memory.secondText);
        entry.subjectName = std::move(memory.subjectName);
        entry.flag = memory.flag;
        shown.push_back(std::move(entry));
    }
    return shown;
}

// The live lot's row: its first and third values are the daily and lifetime scores, its second the flags.
std::vector<RelationshipsPanel::Person> LotUi::panelRelationships(LotLife& lotLife, std::int16_t zora) {
    std::vector<RelationshipsPanel::Person> people;
    if (!lotLife.simulation) return people;
    for (const LotLife::Relationship& row : lotLife.relationships(zora)) {
        RelationshipsPanel::Person person;
        person.id = row.other;
        person.daily = row.values[0];
        person.lifetime = row.values[2];
        // The same 16 bits read without a sign, so that the flags can be tested as plain bits.
        person.flags = static_cast<std::uint16_t>(row.values[1]);
        // Level 4 needs bit 15 set, which makes the value negative, bit 3 clear, and the fourth
        // value set. With the fourth value set, 0x8000 gives 4 and 0x8008 gives 0.
        person.level = row.values[1] < 0 && row.fourthSet && (row.values[1] & 0x8) == 0 ? 4 : 0;
        person.familyTie = row.fourthSet;
        person.household = row.household;
        person.pet = row.species != 0;
        person.petDetail = row.tenthBit;
        // Someone without a known name is still listed, with empty name and sort texts.
        if (const std::optional<LotLife::NeighborName> name = lotLife.neighborName(row.other)) {
            person.name = app::fullName(name->first, name->last);
            person.sortText1 = name->first;
            person.sortText2 = name->last;
        }
        person.portrait = targetPicture(relationshipPortraits, lotLife, row.other);
        people.push_back(std::move(person));
    }
    return people;
}

AspirationPopup::Content LotUi::aspirationPopupContent(LotLife& lotLife, std::int16_t zora) {
    return aspirationPopupContent(lotLife, zora, lotLife.personData(zora));
}

// Fills the popup in stages and returns what it has as soon as a later stage lacks its data: first
// the two headings, then the aspiration text, then the lifetime want. A caller must expect an
// empty text or no want.
AspirationPopup::Content LotUi::aspirationPopupContent(LotLife& lotLife, std::int16_t zora, Cells data) {
    AspirationPopup::Content content;
    if (!lotLife.simulation) return content;
    wrn::content::UiData& ui = screen.data();
    // Both headings take the first name as their one placeholder text.
    const std::array first{seams.zoraName(lotLife, zora).first};
    content.title = wrn::content::formatted(ui.text(kGameTexts, kPopupTitle, 1), first);
    content.wantHeading = wrn::content::formatted(ui.text(kGameTexts, kPopupSubtitle, 1), first);
    const wrn::content::WantDefinitions* definitions = definitionsOf(lotLife);
    const std::int16_t age = cellAt(data, cell::kAge);
    // The bits come from the person's own cell here, where rewardsOf starts from
    // lotLife.aspiration().
    const std::int16_t bits = swapped(lotLife, zora, cellAt(data, cell::kAspiration), true);
    const std::optional<std::pair<std::uint32_t, std::int32_t>> texts =
        data.size() > cell::kAge ? aspirationTexts(age, bits) : std::nullopt;
    if (texts) {
        const wrn::sim::AspirationThresholds* table = nullptr;
        if (definitions)
            if (const auto found = definitions->aspirationLevels.find(wrn::sim::wantAgeCode(age));
                found != definitions->aspirationLevels.end())
                table = &found->second;
        const int score = data.size() > cell::kAspirationPoints ? cellAt(data, cell::kAspirationPoints) * 10 : 0;
        // Without thresholds for this age the band is 2, so a text is still chosen.
        const int band = table ? wrn::sim::aspirationBand(*table, score) : 2;
        // Each band has two texts, the second for a female person. At age 16 with bits 4 the block
        // starts at 40, so band 2 gives 44, or 45 for a female person, which is text 0x9C002D once
        // the table number is put in the upper half.
        const std::int32_t number = texts->second + 2 * band + (cellAt(data, cell::kFemale) == 1 ? 1 : 0);
        content.aspirationText = ui.text(kGameTexts, texts->first << 16 | static_cast<std::uint32_t>(number), 1);
        if (table) {
            const int level = wrn::sim::aspirationLevel(*table, score);
            // The higher level is tested first; the other way round, a level of 80 would get the
            // note for 50.
            if (level >= 75)
                content.aspirationText += " " + ui.text(kGameTexts, kPlatinumNote, 1);
            else if (level >= 50)
                content.aspirationText += " " + ui.text(kGameTexts, kGoldNote, 1);
        }
    }
    const wrn::sim::World& world = lotLife.simulation->world();
    if (!world.neighborhood || !definitions) return content;
    // Lifetime wants are stored by neighbor id and not by the person's id in the lot, so the id is
    // converted first.
    const auto lifetime = world.neighborhood->lifetimeWants.find(lotLife.neighborId(zora));
    if (lifetime == world.neighborhood->lifetimeWants.end()) return content;
    const wrn::swaf::Want& want = lifetime->second;
    const auto definition = definitions->definitions.find(want.instance);
    if (definition == definitions->definitions.end()) return content;
    WantsPanel::Want entry;
    // Fills the title and text of entry, which is used here just to carry them into the popup's
    // own want.
    wantPopupTexts(lotLife, want, definition->second, entry);
    content.want = AspirationPopup::Want{definition->second.primaryIcon, firstLineApart(entry.title), entry.text,
                                         !want.numbers.empty() && want.numbers.front() != 0};
    return content;
}

} // namespace app
