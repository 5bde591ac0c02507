/*
 * Makes a grown neighbor from a template and hands the node over to makeChildren when the operand
 * asks for a birth. The order matters: the look of the character is settled from the locals, its
 * object type is registered under a new GUID, the record with that GUID is added as a neighbor,
 * and only then can the id be named and put in array 0 of the stack object. Draws come from the
 * run's one random source, so moving, adding or dropping one changes what later draws give. Births
 * share madeCharacterType, speciesFlag and neighborSurname.
 */
#include "sim/primitives/zora/new_characters.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/primitives/dialogs/object_names.h"
#include "sim/saving/characters/language_names.h"
#include "sim/saving/new_zora/personality.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"

// Make New Character (opcode 19) for a grown character: a neighbor made from a template type, with a drawn age,
// sex and sign, an object type of its own and names from the game's lists.
namespace wrn::sim::vm_detail {
namespace {

// Flags of operand byte 9 beyond those births read.
constexpr int kTemplateFromTempsFlag = 3;
constexpr int kFromTokenFlag = 4;
constexpr int kOutfitGivenFlag = 6;
constexpr int kOutfitFromTempsFlag = 7;
// Operand bytes that name locals of the running frame, and the outfit source GUID given in the operand.
constexpr std::size_t kKindLocalByte = 0;
constexpr std::size_t kAgeLocalByte = 1;
constexpr std::size_t kSexLocalByte = 2;
constexpr std::size_t kSpeciesLocalByte = 14;
constexpr std::size_t kOutfitSourceByte = 10;

constexpr std::uint16_t kTokenKind = 17; // a definition kind no character is made from
constexpr std::uint32_t kDrawnAgeCodes = 6;
constexpr std::uint32_t kFemale = 1;
constexpr std::uint32_t kMale = 2;
constexpr std::uint32_t kElderAgeCode = 64;
constexpr std::size_t kElderData = 175;
constexpr std::size_t kNoNamesWord = 48; // a template with it set makes characters without names
// Templates whose characters keep their names in one language.
constexpr std::array<std::uint32_t, 2> kOneLanguageTemplates{0x8EA1056C, 0xCF99CB2E};
// Enough words for the highest index written below, 71.
constexpr std::size_t kMadeDefinitionWords = 72;
constexpr std::size_t kSecondGuidLowWord = 29;
constexpr std::size_t kSecondGuidHighWord = 30;
constexpr std::size_t kTemplateGuidLowWord = 70;
constexpr std::size_t kTemplateGuidHighWord = 71;
// The count fills the low 29 bits of a made GUID; the three bits above it are drawn.
constexpr std::uint32_t kGuidCountMask = 0x1FFFFFFF;

// The high byte says the node is finished and the low byte holds its answer; a birth that has to
// wait returns 0 instead.
constexpr std::uint16_t kDoneFalse = 0x100;
constexpr std::uint16_t kDoneTrue = 0x101;

std::uint32_t guidInTemps(const std::array<std::int16_t, 8>& temps, std::size_t low) {
    // Each temp goes through an unsigned 16-bit value first, or a negative low word would fill the
    // high half with ones. Temps of -1 and 1 give 0x0001FFFF.
    return static_cast<std::uint16_t>(temps[low]) |
           static_cast<std::uint32_t>(static_cast<std::uint16_t>(temps[low + 1])) << 16;
}

// The outfit GUID is 0 when none is given, else it comes from temps 2 and 3 or from operand bytes
// 10 to 13. Temps 0 and 1 are left to the template.
std::uint32_t outfitSource(const bhav::Instruction& instruction, const ThreadState& thread) {
    const std::uint8_t flags = instruction.operands[kNewCharacterFlags];
    if (!operandBit(flags, kOutfitGivenFlag)) return 0;
    if (operandBit(flags, kOutfitFromTempsFlag)) return guidInTemps(thread.temps, 2);
    return operandWord(instruction, kOutfitSourceByte) |
           static_cast<std::uint32_t>(operandWord(instruction, kOutfitSourceByte + 2)) << 16;
}

// The GUID temps 0 and 1 give, which must name a type a character can be made from.
std::uint32_t givenTemplate(Execution& run) {
    const std::uint32_t guid = guidInTemps(run.thread.temps, 0);
    const ObjectType* type = run.code.objectType(guid);
    if (!type) stop(Outcome::error, "you sent me a crappy GUID, please fix it", hex(guid, 8));
    if (definitionWord(type->definition, kKindWord) == kTokenKind)
        stop(Outcome::error, "a new character can't be made from this object type", hex(guid, 8));
    return guid;
}

struct GrownCharacter {
    // One bit for each age, so that a drawn age is a shifted 1.
    std::uint32_t ageCode = 0;
    std::uint32_t sex = 0; // 1 female, 2 male
    std::uint16_t species = 0;
    std::int16_t kind = 0;
};

// The age, sex and species the locals ask for, drawing an age and a sex the locals leave open.
GrownCharacter grownCharacter(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    GrownCharacter made;
    const std::int16_t age = slotAt(frame.locals, instruction.operands[kAgeLocalByte], "local");
    // A draw gives one of the codes 1, 2, 4, 8, 16 and 32. The elder code 64 is never drawn and
    // has to come from the local.
    made.ageCode = age > 0 ? static_cast<std::uint32_t>(age) : 1u << run.random.below(kDrawnAgeCodes);
    const std::int16_t sex = slotAt(frame.locals, instruction.operands[kSexLocalByte], "local");
    // Below 1 the top bit of a draw decides; 1 is female and any higher value is male.
    const bool female = sex < 1 ? (run.random.next() >> 31) != 0 : sex == 1;
    made.sex = female ? kFemale : kMale;
    // A negative local turns into a large unsigned number, -1 into 65535, so the range check below
    // catches it as well.
    made.species = static_cast<std::uint16_t>(slotAt(frame.locals, instruction.operands[kSpeciesLocalByte], "local"));
    if (made.species >= kSpeciesTemplates.size())
        stop(Outcome::error, "species of a new character out of range", std::to_string(made.species));
    made.kind = slotAt(frame.locals, instruction.operands[kKindLocalByte], "local");
    return made;
}

std::uint16_t makeNewCharacter(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    SimObject& stack = run.stack();
    // Both births and grown characters put their ids in array 0, so it must exist before either
    // starts.
    if (stack.objectArrays.empty()) stop(Outcome::error, "bad object array", "0");
    const std::uint8_t flags = instruction.operands[kNewCharacterFlags];
    if (operandBit(flags, kFromTokenFlag)) stop(Outcome::unsupported, "Make New Character from an inventory token");
    std::optional<std::uint32_t> given;
    // Checked ahead of the births, so a bad template GUID stops those too.
    if (operandBit(flags, kTemplateFromTempsFlag)) given = givenTemplate(run);
    if (operandBit(flags, kChildrenFlag)) return run.makeChildren(instruction, frame, stack, given);

    const GrownCharacter made = grownCharacter(run, instruction, frame);
    World& world = run.world();
    // A given template replaces only the type of the species; the species from the local still
    // goes into the person data and picks the name lists.
    const ObjectType* model = run.code.objectType(given.value_or(kSpeciesTemplates[made.species]));
    // Tested before madeCharacterType, so this false answer leaves no new object type behind.
    if (!model || !world.neighborhood) return kDoneFalse;
    const std::uint32_t guid = run.madeCharacterType(*model, guidTopBits(run.random));

    SavedNeighbor record;
    record.guid = guid;
    std::vector<std::int16_t>& data = record.personData;
    data.assign(kNewPersonData, 0);
    data[kSpeciesData] = static_cast<std::int16_t>(made.species);
    data[kLifeStageData] = Execution::newCharacterAge(made.ageCode);
    // Codes 8 and 64 both get life stage 19, and this value is what tells the elder apart.
    if (made.ageCode == kElderAgeCode) data[kElderData] = 1;
    data[kGenderData] = made.sex == kFemale ? 1 : 0;
    fillMadeZoraPersonData(data, guid, run.random);
    // Set after the fill, so it holds whatever the fill wrote there.
    data[kSetAtMakingData] = kSetAtMakingValue;
    record.madeAs = SavedNeighbor::MadeAs{{made.ageCode, made.sex, static_cast<std::uint32_t>(std::int32_t{made.kind}),
                                           outfitSource(instruction, run.thread)}};

    const std::optional<std::int16_t> id = world.addNeighbor(std::move(record));
    if (!id) return kDoneFalse;
    run.nameNewCharacter(*id, *model, made.species, made.sex);
    // Replaces the old contents of the array, so exactly one id is left.
    stack.objectArrays[0] = {*id};
    return kDoneTrue;
}

// One name drawn from a text list, with its spread over the language slots when the lot has one; no name when the
// list is missing or empty.
struct DrawnName {
    std::optional<std::string> name;
    std::vector<std::string> inLanguages; // empty without them
};

// A missing or empty list returns before the draw and so uses up no random number.
DrawnName drawName(Execution& run, std::uint16_t list) {
    const World& world = run.world();
    DrawnName drawn;
    auto names = world.nameLists.find(list);
    if (names == world.nameLists.end() || names->second.empty()) return drawn;
    const std::uint32_t at = run.random.below(static_cast<std::uint32_t>(names->second.size()));
    drawn.name = names->second[at];
    // The same index is used for the languages, so each slot gets its form of the one drawn name.
    if (auto languages = world.languageNameLists.find(list); languages != world.languageNameLists.end())
        drawn.inLanguages = inEveryLanguage(languages->second, at);
    return drawn;
}

} // namespace

std::int16_t Execution::newCharacterAge(std::uint32_t ageCode) {
    // Codes are matched whole and not bit by bit: 24, which is 8 and 16 together, gets 51.
    switch (ageCode) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 4:
        return 16;
    case 8:
        return 19;
    case 32:
        return 1;
    case kElderAgeCode:
        return 19;
    default: // 16, and any code that isn't one age
        return 51;
    }
}

// Copies the template into an object type of its own and registers it under an unused GUID, which
// it returns. The kind is set to person whatever the template's kind was.
std::uint32_t Execution::madeCharacterType(const ObjectType& model, std::uint32_t top) {
    World& lot = world();
    std::uint32_t guid = 0;
    // The count lives in the World and goes up before each try, so numbers aren't reused from one
    // character to the next. With the count at 4 and top at 2 the first try is 0x40000005; a GUID
    // that already has a type is passed over.
    do {
        ++lot.madeCharacterCount;
        guid = (lot.madeCharacterCount & kGuidCountMask) | top << 29;
    } while (code.objectType(guid));

    ObjectType made = model;
    std::vector<std::uint16_t>& words = made.definition.words;
    // Shorter definitions are padded with zeros, because the words up to 71 are written by index.
    if (words.size() < kMadeDefinitionWords) words.resize(kMadeDefinitionWords, 0);
    const auto low = static_cast<std::uint16_t>(guid);
    const auto high = static_cast<std::uint16_t>(guid >> 16);
    words[kKindWord] = kPersonKind;
    words[kGuidLowWord] = words[kSecondGuidLowWord] = low;
    words[kGuidHighWord] = words[kSecondGuidHighWord] = high;
    // Read from the model and not from the copy, whose GUID words already hold the new GUID by
    // now.
    words[kTemplateGuidLowWord] = definitionWord(model.definition, kGuidLowWord);
    words[kTemplateGuidHighWord] = definitionWord(model.definition, kGuidHighWord);
    if (!code.addMadeObjectType(std::move(made)))
        stop(Outcome::unsupported, "this code source can't hold a new character's definition");
    return guid;
}

// Draws a first name and a surname by species and sex, and sets the language forms only when both
// names have all of them.
void Execution::nameNewCharacter(std::int16_t neighbor, const ObjectType& model, std::uint16_t species,
                                 std::uint32_t sex) {
    World& lot = world();
    // Such a template gets an empty surname, no first name and no draws.
    if (definitionWord(model.definition, kNoNamesWord) != 0) {
        lot.setNeighborSurname(neighbor, "");
        return;
    }
    const std::uint32_t modelGuid = guidOf(model);
    bool inLanguages =
        std::find(kOneLanguageTemplates.begin(), kOneLanguageTemplates.end(), modelGuid) == kOneLanguageTemplates.end();
    const bool female = sex == kFemale;
    // Species 0 takes first names from list 150 for males and 151 for females; the other species
    // share 234 and 235. The surname lists are not neighbors in the same way, so they are spelled
    // out below.
    const auto firstList = static_cast<std::uint16_t>((species == 0 ? 150 : 234) + (female ? 1 : 0));
    const std::uint16_t surnameList = species == 0 ? (female ? 204 : 152) : (female ? 237 : 236);

    std::vector<std::pair<std::string, std::string>> slots(kLanguageSlots);
    const DrawnName first = drawName(*this, firstList);
    const DrawnName surname = drawName(*this, surnameList);
    // One name without a full set of slots turns the languages off for both, so no slot ends up
    // with half a name. A list that gave no name has no slots and does the same.
    for (const DrawnName* drawn : {&first, &surname})
        if (drawn->inLanguages.size() != kLanguageSlots) inLanguages = false;
    if (inLanguages) {
        for (std::size_t slot = 0; slot < kLanguageSlots; ++slot)
            slots[slot] = {first.inLanguages[slot], surname.inLanguages[slot]};
    }
    // Each name is set on its own, so a missing surname list doesn't cost the first name.
    if (first.name) lot.setNeighborFirstName(neighbor, *first.name);
    if (surname.name) lot.setNeighborSurname(neighbor, *surname.name);
    if (inLanguages) lot.setNeighborLanguageNames(neighbor, std::move(slots));
}

// Gives the species as a single bit, which lets births compare parents and test a pair against a
// mask: species 2 gives 4. Missing or short data and values outside 0 to 3 count as species 0,
// which is 1.
std::uint16_t Execution::speciesFlag(std::int16_t neighbor) {
    const std::vector<std::int16_t>* data = world().livePersonData(neighbor);
    if (!data || data->size() <= kSpeciesData) return 1;
    const std::int16_t species = (*data)[kSpeciesData];
    return species >= 0 && species <= 3 ? static_cast<std::uint16_t>(1u << species) : 1;
}

std::string Execution::neighborSurname(std::int16_t neighbor) {
    const World& lot = world();
    // A surname in the World's own table goes first; the stored names are asked only without one,
    // and a neighbor with neither gets an empty string.
    if (auto given = lot.surnames.find(neighbor); given != lot.surnames.end()) return given->second;
    std::optional<std::pair<std::string, std::string>> names = vm_detail::neighborNames(lot, code, neighbor);
    return names ? names->second : std::string();
}

void installNewCharacters(VmHooks& hooks) { hooks.makeNewCharacter = makeNewCharacter; }

} // namespace wrn::sim::vm_detail
