/*
 * These helpers turn animation operands into clip names for the animation primitives. An id comes
 * from the operand or a frame parameter, and is then looked up in string lists chosen by age or
 * species, going from the frame's own code group to wider ones. Whether the lot knows a clip
 * decides many of the fallbacks between lists and ages. A lookup that finds nothing returns an
 * empty result, while a broken precondition, such as a social animation without a person as
 * partner, ends the run through stop.
 */
#include "sim/primitives/animation/vm_animation.h"
#include "sim/vm/operand_bytes.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/catalog/animation_names.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/vm.h"

namespace wrn::sim {

namespace {

using vm_detail::operandBit;
using vm_detail::operandWord;

constexpr std::size_t kAge = 58;
constexpr std::size_t kSpecies = 186; // 0 for a human

// A person-data value without making the data.
std::int16_t personValue(const SimObject& object, std::size_t index) {
    // An object without person data reads as 0 throughout, so it passes for species 0, a human, of
    // age 0.
    return object.personData ? (*object.personData)[index] : 0;
}

// Above 15 reads as an adult when no social clip fits the real age.
std::int16_t asAdult(std::int16_t age) { return age > 15 ? 19 : age; }

} // namespace

AnimateOperands animateOperands(std::span<const std::uint8_t> bytes) {
    AnimateOperands operands;
    // Byte 13 is the highest one read below, so this one test covers every index.
    if (bytes.size() < 14) return operands;
    // With idFromParam set this is the number of a parameter, not an animation id; animationId()
    // does that lookup.
    operands.animationId = operandWord(bytes, 0);
    operands.mirrored = bytes[2] & 0x01;
    operands.speedFromTemp = bytes[2] & 0x02;
    operands.idFromParam = bytes[2] & 0x04;
    // The byte is signed: 64 is double speed and 0xE0 is -32. In a full block a zero byte means
    // speed 0, not the default 32.
    operands.speed = static_cast<std::int8_t>(bytes[3]);
    operands.eventTree = operandWord(bytes, 4);
    operands.list = bytes[6];
    operands.byte7 = bytes[7];
    operands.mirrorFromTemp = bytes[8] & 0x01;
    operands.valueOwner = bytes[9];
    operands.valueIndex = operandWord(bytes, 10);
    operands.priority = std::min<std::uint8_t>(bytes[12], 3);
    operands.byte13 = bytes[13];
    return operands;
}

namespace vm_detail {

double clipStartMs(const World& world) { return world.eventTime.value_or(world.simulationTime); }

bool sameClipName(const std::string& a, const std::string& b) {
    // Bytes outside A to Z stay as they are, so accented letters must match exactly.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); ++at)
        if (fold(a[at]) != fold(b[at])) return false;
    return true;
}

std::uint16_t animationId(Execution& execution, const bhav::Instruction& instruction, Frame& frame) {
    constexpr std::uint8_t kParamOwner = 9;
    const std::uint16_t id = operandWord(instruction.operands, 0);
    if (!(instruction.operands[2] & 0x04)) return id;
    // A negative parameter turns into a high id, -1 into 65535.
    return static_cast<std::uint16_t>(execution.read(kParamOwner, id, frame));
}

SimObject& referencedObject(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame) {
    const std::int16_t id = execution.read(owner, index, frame);
    SimObject* object = execution.world().find(id);
    if (!object) stop(Outcome::error, "could not find object reference", std::to_string(id));
    return *object;
}

std::optional<std::string> changedListAnimation(Execution& execution, const Frame& frame, std::uint16_t list,
                                                std::uint16_t changed, std::uint16_t id, std::uint8_t* category) {
    // An unknown clip is accepted here only if the list is unchanged; otherwise it leads to the
    // second lookup, which takes the original entry known or not. The category may have been set
    // by an entry that was then refused, so it means something only when a name comes back.
    std::optional<std::string> name = execution.animationEntry(frame, changed, id, changed == list, category);
    if (!name && changed != list) name = execution.animationEntry(frame, list, id, true, category);
    return name;
}

std::uint16_t ageListOf(const SimObject& zora, std::uint16_t list) {
    // Lists above 0xFF are returned as they are, because the cast to a byte would make 0x180 pass
    // for 0x80.
    if (!isPerson(zora) || list > 0xFF) return list;
    return content::ageAnimationList(static_cast<std::uint8_t>(list), personValue(zora, kAge));
}

bool Execution::clipKnown(const std::string& name) {
    const auto& length = world().clips.length;
    // With no length hook every name counts as known, so the callers' fallbacks for unknown clips
    // stay unused.
    return !length || length(name).has_value();
}

std::uint8_t Execution::entryCategory(const std::string& name, std::uint8_t category) {
    const auto& targetType2 = world().clips.hasTargetType2;
    // Only category 1 is split, into 3 for a clip with target type 2 and 2 for one without;
    // without the hook it stays 1.
    if (category != 1 || !targetType2) return category;
    return targetType2(name) ? 3 : 2;
}

std::optional<std::string> Execution::animationEntry(const Frame& frame, std::uint16_t list, std::uint16_t id,
                                                     bool acceptUnknown, std::uint8_t* category) {
    // The search runs from the frame's own group through its semi-global group to the global one,
    // so a narrower entry hides a wider one.
    const std::array<std::uint32_t, 3> groups{frame.codeGroup, code.semiGlobalGroup(frame.codeGroup),
                                              kGlobalAnimationGroup};
    for (std::uint32_t group : groups) {
        std::optional<std::string> text = code.string(group, list, id);
        // An empty string counts as absent and lets the next group answer.
        if (!text || text->empty()) continue;
        // The first entry present decides, known or not.
        std::string name = content::animationName(*text);
        // This is written before the name is tested, so it can change even when the result is
        // empty.
        if (category) *category = static_cast<std::uint8_t>(content::animationCategory(*text));
        if (name.empty() || !(acceptUnknown || clipKnown(name))) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

std::optional<std::string> Execution::specialAnimationName(const SimObject& zora, std::uint16_t id,
                                                           std::uint8_t* category) {
    if (!isPerson(zora)) stop(Outcome::error, "not a person", "animation list 0x80");
    struct Entry {
        std::string name;
        std::uint8_t category = 1;
    };
    // Special names are looked up in the global group alone. Name and category travel together, so
    // the category reported belongs to the entry that wins.
    auto entry = [&](std::uint16_t list) -> std::optional<Entry> {
        std::optional<std::string> text = code.string(kGlobalAnimationGroup, list, id);
        if (!text || text->empty()) return std::nullopt;
        return Entry{content::animationName(*text), static_cast<std::uint8_t>(content::animationCategory(*text))};
    };
    auto known = [&](const std::optional<Entry>& found) { return found && clipKnown(found->name); };

    const std::uint16_t ageList = content::ageAnimationList(kAdultAnimations, personValue(zora, kAge));
    std::optional<Entry> answer = entry(ageList);
    // The adult entry replaces the age's own only when the lot knows it. If neither is known, the
    // age's entry stays and is returned all the same; a missing age entry with an unknown adult
    // one gives nothing.
    if (ageList != kAdultAnimations && !known(answer))
        if (std::optional<Entry> adult = entry(kAdultAnimations); known(adult)) answer = std::move(adult);
    if (!answer || answer->name.empty()) return std::nullopt;
    if (category) *category = answer->category;
    return std::move(answer->name);
}

std::optional<std::string> Execution::socialAnimation(const Frame& frame, const SimObject& zora, std::uint16_t id) {
    std::optional<std::string> text = code.string(frame.codeGroup, kSocialAnimations, id);
    // The semi-global group is the last place tried; there is no global fallback. A missing text
    // returns before the partner is looked at, so it raises no error even without one.
    if (!text || text->empty()) text = code.string(code.semiGlobalGroup(frame.codeGroup), kSocialAnimations, id);
    if (!text || text->empty()) return std::nullopt;

    const SimObject* partner = world().find(zora.interactionTarget);
    if (!partner || !isPerson(*partner))
        stop(Outcome::error, "Trying to perform an animation from the Social Interaction list against a non person.");
    if (personValue(zora, kSpecies) != 0 || personValue(*partner, kSpecies) != 0)
        stop(Outcome::unsupported, "social animations with pets not implemented");

    const std::string name = content::animationName(*text);
    const std::int16_t mine = personValue(zora, kAge);
    const std::int16_t theirs = personValue(*partner, kAge);
    // The prefix depends on both ages, this Zora's first, so swapping them can name another clip.
    const std::string first = content::socialPrefix(mine, theirs) + name;
    if (clipKnown(first)) return first;
    // One side at a time is raised to adult, then both. Ages 17 and 16 are retried as 19 and 16,
    // 17 and 19, then 19 and 19. An age of 15 or less is left alone, so two children only repeat
    // the first name and end in the error.
    const std::array<std::pair<std::int16_t, std::int16_t>, 3> retries{
        {{asAdult(mine), theirs}, {mine, asAdult(theirs)}, {asAdult(mine), asAdult(theirs)}}};
    for (auto [myAge, theirAge] : retries)
        if (std::string retry = content::socialPrefix(myAge, theirAge) + name; clipKnown(retry)) return retry;
    stop(Outcome::error, "Invalid animation type specified in animation string", first);
}

std::string Execution::objectAnimationText(std::uint32_t group, const SimObject* zora, std::uint16_t id) {
    const std::uint32_t semiGlobal = code.semiGlobalGroup(group);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> places;
    if (zora) {
        const std::int16_t species = personValue(*zora, kSpecies);
        const std::int16_t age = personValue(*zora, kAge);
        const std::uint16_t list = content::objectAnimationList(species, age);
        // A pet under 19 or over 50 also tries the list for age 50, within each group before
        // moving to the next. For age 10 the order is own group at 10, own group at 50,
        // semi-global at 10, semi-global at 50.
        if (species != 0 && (age < 19 || age > 50)) {
            const std::uint16_t grown = content::objectAnimationList(species, 50);
            places = {{group, list}, {group, grown}, {semiGlobal, list}, {semiGlobal, grown}};
        } else {
            places = {{group, list}, {semiGlobal, list}};
        }
    }
    // The plain list comes last, after the age and species lists of both groups, and is the only
    // one tried when no Zora is given.
    places.emplace_back(group, kObjectAnimations);
    places.emplace_back(semiGlobal, kObjectAnimations);
    for (auto [where, list] : places) {
        // A group of 0 is skipped rather than looked up.
        if (where == 0) continue;
        if (std::optional<std::string> text = code.string(where, list, id); text && !text->empty()) return *text;
    }
    return {};
}

std::string Execution::childClip(const SimObject& zora, const std::string& name) {
    const std::int16_t age = personValue(zora, kAge);
    const auto& length = world().clips.length;
    // Ages 3 to 15 swap the leading letter, so "a2o-sit" becomes "c2o-sit" if the lot has that
    // clip. Without a length hook the adult name stays, whereas clipKnown would take the child
    // name on trust.
    if (age < 3 || age > 15 || !length || !name.starts_with("a2o-")) return name;
    std::string child = "c" + name.substr(1);
    return length(child) ? child : name;
}

void installAnimationPrimitives(VmHooks& hooks) {
    hooks.primitives[opcode::kAnimateObject] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.animateObject(at, frame);
    };
    hooks.primitives[opcode::kAnimateOverlay] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.animateOverlay(at, frame);
    };
    hooks.primitives[opcode::kAnimateStop] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.animateStop(at, frame);
    };
}

} // namespace vm_detail

} // namespace wrn::sim
