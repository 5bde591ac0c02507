/*
 * Applies the looks primitives by writing to the target object: changeLight sets its light level,
 * and changeMaterial resolves a material name and a subset name and passes them to setMaterial.
 * That function keeps the object's list of overrides and raises its version number when the list
 * changes. Names are resolved before the target is touched, so a run stopped by a missing name
 * leaves its looks as they were. The cinematic primitive only reads and checks, then answers
 * false.
 */
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/objects/text_entries.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// How behaviour code changes an object's looks for the live lot: its light level and the materials of its parts,
// which the object holds for the drawn lot to read; and the cinematic primitive, which only checks its operands.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::uint16_t kLightNames = 142;
constexpr std::uint16_t kSubsetNames = 135;
constexpr std::uint16_t kMaterialNames = 136;
constexpr std::uint8_t kNoLightName = 0xFF;
constexpr std::int32_t kHalfLight = 50; // what a level above 100 or below 0 counts as

// Change Material's flags (operand byte 2).
constexpr int kSubsetOfSource = 0;
constexpr int kGlobalMaterial = 1;
constexpr int kSemiGlobalMaterial = 2;
constexpr int kMaterialOfSource = 3;
constexpr int kMaterialByTemp = 4;
constexpr int kSubsetByTemp = 5;
constexpr int kGlobalSubset = 6;
constexpr int kSemiGlobalSubset = 7;

// The object's own recolour of row `index`, unless the flags ask for a group's list; then that group's list 136.
std::string materialName(CodeSource& code, const SimObject& owner, std::uint32_t ownerGroup, std::uint8_t flags,
                         std::int32_t index) {
    const bool fromGroupList = operandBit(flags, kGlobalMaterial) || operandBit(flags, kSemiGlobalMaterial);
    // Rows sit one above the index: index 2 reads materialNames[3] and index -1 reads row 0. The
    // sum is 64 bits wide so the largest index cannot overflow. A row that is negative, past the
    // end or empty falls through to the text list.
    const std::int64_t row = static_cast<std::int64_t>(index) + 1;
    if (!fromGroupList && row >= 0 && static_cast<std::size_t>(row) < owner.materialNames.size() &&
        !owner.materialNames[static_cast<std::size_t>(row)].empty())
        return owner.materialNames[static_cast<std::size_t>(row)];
    const std::uint32_t group =
        chosenGroup(code, ownerGroup, operandBit(flags, kGlobalMaterial), operandBit(flags, kSemiGlobalMaterial));
    const std::optional<std::string> name = filledText(code, group, kMaterialNames, index);
    if (!name) stop(Outcome::error, "Missing Material / Mesh Group Name", std::to_string(index));
    return *name;
}

// Unlike a material, a missing subset name is no error. It becomes an empty string, which
// setMaterial takes as a change that replaces all earlier ones.
std::string subsetName(CodeSource& code, std::uint32_t ownerGroup, std::uint8_t flags, std::int32_t index) {
    const std::uint32_t group =
        chosenGroup(code, ownerGroup, operandBit(flags, kGlobalSubset), operandBit(flags, kSemiGlobalSubset));
    return filledText(code, group, kSubsetNames, index).value_or(std::string());
}

} // namespace

bool Execution::changeLight(const bhav::Instruction& instruction, Frame& frame) {
    const std::int16_t id = read(instruction.operands[2], operandWord(instruction, 3), frame);
    SimObject* object = world().find(id);
    if (!object) stop(Outcome::error, "object not found for Change Light", std::to_string(id));
    // Bit 1 of operand byte 1 takes the level from temp 0, which may be negative; otherwise it is
    // operand byte 7, from 0 to 255.
    std::int32_t level = operandBit(instruction.operands[1], 1) ? thread.temps[0] : instruction.operands[7];
    const std::uint8_t light = instruction.operands[8];
    // The light's name only has to be there.
    if (light != kNoLightName) {
        // The name is looked up in the stack object's group, which need not be the object whose
        // light changes.
        const std::int16_t stackId = stackValue(frame);
        const SimObject* named = world().find(stackId);
        if (!named)
            stop(Outcome::error, "Change Light needs a stack object to name its light", std::to_string(stackId));
        if (!filledText(code, named->group, kLightNames, light))
            stop(Outcome::error, "Missing Light Name", std::to_string(light));
    }
    // Out-of-range levels are not clamped to the nearest end: 250 and -5 both become 50 and store
    // 0.5, while 100 stores 1.0.
    if (level > 100 || level < 0) level = kHalfLight;
    object->lightLevel = static_cast<float>(level) * 0.01f;
    return true;
}

bool Execution::changeMaterial(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t flags = instruction.operands[2];
    const std::uint8_t mode = instruction.operands[13];
    if (mode > 1) stop(Outcome::unsupported, "Change Material mode " + hex(mode, 2) + " not implemented");
    SimObject* target = world().find(read(instruction.operands[5], operandWord(instruction, 6), frame));
    if (!target) stop(Outcome::error, "could not find object reference", "Change Material");
    // The operand word is read as signed, so 0xFFFF means index -1 and can pick row 0 of the
    // object's own names.
    const std::int32_t index =
        operandBit(flags, kMaterialByTemp) ? thread.temps[0] : static_cast<std::int16_t>(operandWord(instruction, 0));
    SimObject* source = nullptr;
    // Covers both flags that use source further down; without either it stays null, and the source
    // operands are not read.
    if (operandBit(flags, kMaterialOfSource) || operandBit(flags, kSubsetOfSource)) {
        source = world().find(read(instruction.operands[8], operandWord(instruction, 9), frame));
        if (!source) stop(Outcome::error, "could not find object reference", "Change Material source");
    }

    const bool ofSource = operandBit(flags, kMaterialOfSource);
    MaterialChange change;
    // Without the source flag the recolour rows are the target's, but the group is that of the
    // running code, not the target's.
    change.material =
        materialName(code, ofSource ? *source : *target, ofSource ? source->group : frame.codeGroup, flags, index);
    const std::int32_t subset = operandBit(flags, kSubsetByTemp) ? thread.temps[1] : operandWord(instruction, 3);
    change.subset =
        subsetName(code, operandBit(flags, kSubsetOfSource) ? source->group : frame.codeGroup, flags, subset);

    // Mode is 0 or 1 here, so bit 0 decides between joining a TV link under this material and
    // leaving it. This has to precede setMaterial, because the change is moved away there.
    if (operandBit(mode, 0)) {
        world().tvLinks.tune(*target, change.material);
    } else {
        world().tvLinks.leave(*target);
    }
    setMaterial(*target, std::move(change));
    return true;
}

void Execution::setMaterial(SimObject& object, MaterialChange change) {
    std::vector<MaterialChange>& overrides = object.materialChanges;
    // Repeating the latest change does nothing and leaves the version alone. A match further back
    // in the list does not count: it is moved to the end and the version goes up.
    if (!overrides.empty() && overrides.back().subset == change.subset && overrides.back().material == change.material)
        return;
    // This keeps at most one entry per subset, newest last. From hair:a, body:b, a change hair:c
    // gives body:b, hair:c; an empty subset clears both and stands alone.
    if (change.subset.empty()) {
        overrides.clear();
    } else {
        std::erase_if(overrides, [&change](const MaterialChange& each) { return each.subset == change.subset; });
    }
    overrides.push_back(std::move(change));
    ++object.materialVersion;
}

bool Execution::cinematic(const bhav::Instruction& instruction, Frame& frame) {
    const std::int16_t id = read(instruction.operands[9], operandWord(instruction, 10), frame);
    const SimObject* object = world().find(id);
    if (!object) stop(Outcome::error, "could not find object reference", std::to_string(id));
    if (object->objectArrays.empty()) stop(Outcome::error, "bad object array", "0");
    // The value read is dropped; the call remains for any stop that reading the operand may cause.
    if (operandBit(instruction.operands[5], 4)) read(instruction.operands[6], operandWord(instruction, 7), frame);
    return false;
}

} // namespace wrn::sim::vm_detail
