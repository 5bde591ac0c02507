#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/catalog/genetics_catalog.h"
#include "formats/code/propset.h"
#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/primitives/zora/new_characters.h"
#include "sim/saving/new_zora/genetics.h"
#include "sim/saving/new_zora/personality.h"
#include "sim/vm/operand_bytes.h"

// Make New Character (opcode 19) for a birth: one to ten children of two neighbors over two runs of the node, each
// with genes and a personality from its parents.
namespace wrn::sim::vm_detail {
namespace {

// The two parents as operands: owner byte, then a 16-bit index.
constexpr std::size_t kFirstParentOperand = 6;
constexpr std::size_t kSecondParentOperand = 3;
constexpr std::int16_t kMostChildren = 10;
// A draw above this takes the species of the first parent.
constexpr std::uint32_t kFirstParentSpecies = 0x828F5C28;
constexpr std::size_t kOneDonorData = 165; // set on a parent that gives no genes
constexpr std::size_t kClearedAtBirthData = 81;
constexpr std::int16_t kChildAspiration = 64;
constexpr std::uint16_t kDogFlags = 2 | 4; // the two dog species may have children together
constexpr std::uint16_t kWaitTick = 0;
constexpr std::uint16_t kDoneTrue = 0x101;

// The genes a parent without a DNA record passes on, from its type's age data.
constexpr std::array<std::pair<std::uint32_t, const char*>, 4> kAgeDataGenes{
    {{1, "haircolor"}, {2, "skincolor"}, {3, "eyecolor"}, {6, "skincolor"}}};

// Person data value of a neighbor: the World's copy, else the neighborhood's; 0 past its end.
std::int16_t storedValue(const World& world, std::int16_t neighbor, std::size_t index) {
    const std::vector<std::int16_t>* data = world.livePersonData(neighbor);
    return data && index < data->size() ? (*data)[index] : std::int16_t{0};
}

// Whose genes a child takes, and whether it is a girl.
struct Donors {
    std::int16_t first = 0;
    std::int16_t second = 0;
    bool female = false;
};

// One parent marked as giving no genes leaves both gene sets to the other, as does a parent twice; the child then
// takes the sex that donor does not have.
Donors donorsOf(const World& world, std::int16_t a, std::int16_t b, bool drawnFemale) {
    const bool aGivesNone = storedValue(world, a, kOneDonorData) != 0;
    const bool bGivesNone = storedValue(world, b, kOneDonorData) != 0;
    if (aGivesNone == bGivesNone && a != b) return {a, b, drawnFemale};
    const std::int16_t donor = aGivesNone != bGivesNone ? (aGivesNone ? b : a) : a;
    return {donor, donor, storedValue(world, donor, kGenderData) != 1};
}

std::uint16_t speciesOfFlag(std::uint16_t flag) {
    switch (flag) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// A parent operand names a neighbor, or an object whose GUID a neighbor holds (0 when no live object has it).
std::int16_t birthParent(Execution& run, const bhav::Instruction& instruction, std::size_t operand, bool isNeighbor,
                         Frame& frame) {
    const std::int16_t value = run.read(instruction.operands[operand], operandWord(instruction, operand + 1), frame);
    const World& world = run.world();
    if (isNeighbor) {
        if (!world.neighbor(value)) stop(Outcome::error, "neighbor not found", std::to_string(value));
        return value;
    }
    const SimObject* object = world.find(value);
    if (!object) return 0;
    const std::uint32_t guid = guidOf(*object);
    if (guid != 0 && world.neighborhood)
        for (const auto& [id, record] : world.neighborhood->neighbors)
            if (id != 0 && record.guid == guid) return id;
    stop(Outcome::error, "neighbor not found", std::to_string(value));
}

// Person data value of a parent as its live person on the lot has it, else as the World or the neighborhood keeps
// it.
std::int16_t parentValue(const World& world, std::int16_t neighbor, std::uint64_t index) {
    const SimObject* live = world.find(static_cast<std::int16_t>(world.neighborData(neighbor, 0).value_or(0)));
    if (live) return index < std::tuple_size_v<PersonData> ? personDataValue(*live, index) : std::int16_t{0};
    return storedValue(world, neighbor, index);
}

// A human child's genome, personality and what follows from them; nothing without the skin catalogs or a genome.
void inherit(Execution& run, SavedNeighbor& child, const Donors& donors) {
    const World& world = run.world();
    const std::optional<Genome> first = run.parentGenes(donors.first);
    const std::optional<Genome> second = run.parentGenes(donors.second);
    if (!world.genetics || !first || !second) return;
    child.genes = childGenome(*first, *second, world.genetics(), run.random, &child.madeTexts);
    child.madeValues = {donors.first, donors.second};
    const Personality personality = childPersonality(
        [&](bool ofFirst, std::uint64_t index) {
            return parentValue(world, ofFirst ? donors.first : donors.second, index);
        },
        run.random, true);
    std::vector<std::int16_t>& data = child.personData;
    for (auto [index, value] : personality)
        if (index < data.size()) data[index] = value;
    using namespace person_data;
    data[kFirstCopy] = data[7];
    data[kFirstCopy + 1] = data[2];
    data[kFirstCopy + 2] = data[3];
    data[kFirstCopy + 3] = data[6];
    data[kFirstCopy + 4] = data[5];
    data[kZodiacSign] = zodiacSign(personality);
    data[kTypeGuidLow] = static_cast<std::int16_t>(child.guid);
    data[kAspiration] = kChildAspiration;
    child.madeNumber = run.random.next();
}

} // namespace

std::uint16_t Execution::makeChildren(const bhav::Instruction& instruction, Frame& frame, SimObject& stack,
                                      std::optional<std::uint32_t> templateGuid) {
    if (frame.resumed) {
        frame.resumed = false;
        return kDoneTrue;
    }
    stack.objectArrays[0].clear();
    const std::uint8_t flags = instruction.operands[kNewCharacterFlags];
    const std::int16_t first =
        birthParent(*this, instruction, kFirstParentOperand, operandBit(flags, kFirstParentIsNeighborFlag), frame);
    const std::int16_t second =
        birthParent(*this, instruction, kSecondParentOperand, operandBit(flags, kSecondParentIsNeighborFlag), frame);
    const std::int16_t count = thread.temps[0];
    if (count < 1 || count > kMostChildren)
        stop(Outcome::error, "number of new characters out of range", std::to_string(count));
    if (first == 0 || second == 0) stop(Outcome::error, "neighbor not found", "0");
    const std::uint16_t firstFlag = speciesFlag(first);
    const std::uint16_t secondFlag = speciesFlag(second);
    const bool dogs = (firstFlag | secondFlag | kDogFlags) == kDogFlags;
    if (firstFlag != secondFlag && !dogs)
        stop(Outcome::error, "parents of different species",
             std::to_string(firstFlag) + " " + std::to_string(secondFlag));
    for (std::int16_t i = 0; i < count; ++i)
        if (std::optional<std::int16_t> child = makeChild(first, second, templateGuid))
            stack.objectArrays[0].push_back(*child);
    frame.resumed = true;
    return kWaitTick;
}

std::optional<std::int16_t> Execution::makeChild(std::int16_t first, std::int16_t second,
                                                 std::optional<std::uint32_t> templateGuid) {
    World& lot = world();
    if (!lot.neighbor(first) || !lot.neighbor(second)) return std::nullopt;
    std::uint16_t species = 0;
    if (!templateGuid) {
        const std::uint32_t draw = random.next();
        species = speciesOfFlag(speciesFlag(draw > kFirstParentSpecies ? first : second));
    }
    const ObjectType* model = code.objectType(templateGuid.value_or(kSpeciesTemplates[species]));
    if (!model) return std::nullopt;

    SavedNeighbor child;
    child.guid = madeCharacterType(*model, guidTopBits(random));
    child.personData.assign(kNewPersonData, 0);
    const bool drawnFemale = static_cast<double>(random.next()) / 4294967296.0 <= 0.5;
    const Donors donors = donorsOf(lot, first, second, drawnFemale);
    std::vector<std::int16_t>& data = child.personData;
    data[kLifeStageData] = 1;
    data[kSpeciesData] = static_cast<std::int16_t>(species);
    data[kGenderData] = donors.female ? 1 : 0;
    data[kClearedAtBirthData] = 0;
    data[kSetAtMakingData] = kSetAtMakingValue;
    if (species == 0) inherit(*this, child, donors);
    std::string surname = neighborSurname(first);

    const std::optional<std::int16_t> id = lot.addNeighbor(std::move(child));
    if (!id) return std::nullopt;
    const std::string& firstName = lot.newbornFirstNames[donors.female ? 1 : 0];
    if (!firstName.empty()) lot.setNeighborFirstName(*id, firstName);
    lot.setNeighborSurname(*id, std::move(surname));
    return id;
}

std::optional<Genome> Execution::parentGenes(std::int16_t neighbor) {
    const SavedNeighbor* record = world().neighbor(neighbor);
    if (!record) return std::nullopt;
    if (!record->genes.empty()) return record->genes;
    const ObjectType* type = record->guid != 0 ? code.objectType(record->guid) : nullptr;
    const propset::Map* ageData = type ? code.ageData(type->group) : nullptr;
    if (!ageData) return std::nullopt;
    Genome genes;
    for (auto [gene, property] : kAgeDataGenes) {
        auto found = ageData->find(property);
        const std::string text = found != ageData->end() ? found->second : std::string();
        genes[gene] = Gene{text, text};
    }
    return genes;
}

} // namespace wrn::sim::vm_detail
