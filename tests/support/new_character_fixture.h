#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/catalog/genetics_catalog.h"
#include "sim/core/object_type.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "support/neighborhood_builder.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {

inline constexpr std::array<std::uint32_t, 4> kTemplateGuids{0x7FD96B54, 0x0F83C946, 0x111D8FFF, 0x911D900A};

// Locals of the running frame the instruction names: kind, age, sex and species.
inline constexpr std::size_t kKindLocal = 0;
inline constexpr std::size_t kAgeLocal = 1;
inline constexpr std::size_t kSexLocal = 2;
inline constexpr std::size_t kSpeciesLocal = 3;

// A person type to make characters from, of `words` definition words with the GUID in words 14 and 15.
inline sim::ObjectType templateType(std::uint32_t guid, std::size_t words = 40) {
    sim::ObjectType type;
    type.group = PrimitiveHarness::kCodeGroup;
    type.definition.name = "template";
    type.definition.words.assign(words, 0);
    type.definition.words[sim::kKindWord] = sim::kPersonKind;
    if (words > sim::kGuidLowWord) type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    if (words > sim::kGuidHighWord) type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
    return type;
}

inline constexpr std::uint8_t kBirthFlags = 1 | 1 << 1 | 1 << 2; // children, both parents given as neighbors
inline constexpr std::uint32_t kFirstParentGuid = 0x000A0001;
inline constexpr std::uint32_t kSecondParentGuid = 0x000B0002;
inline constexpr std::size_t kPersonGender = 65; // person data: 1 for a female

// Make New Character with the locals above, flags in byte 9, parent 2 in bytes 3 to 5 and parent 1 in bytes 6 to
// 8 (literals unless other owners are given), and an outfit source GUID in bytes 10 to 13.
struct NewCharacterOperands {
    std::uint8_t flags = 0;
    std::int16_t firstParent = 0;
    std::int16_t secondParent = 0;
    std::uint32_t outfitGuid = 0;
    std::uint8_t firstOwner = kLiteralOwner;
    std::uint8_t secondOwner = kLiteralOwner;
};

inline bhav::Instruction newCharacterInstruction(const NewCharacterOperands& given) {
    return instructionOf(19, {lowByte(kKindLocal), lowByte(kAgeLocal), lowByte(kSexLocal), given.secondOwner,
                              lowByte(given.secondParent), highByte(given.secondParent), given.firstOwner,
                              lowByte(given.firstParent), highByte(given.firstParent), given.flags,
                              lowByte(given.outfitGuid), highByte(given.outfitGuid), lowByte(given.outfitGuid >> 16),
                              highByte(given.outfitGuid >> 16), lowByte(kSpeciesLocal)});
}

// A lot whose code knows the four species' templates, with a stack object of one array and a neighborhood the
// test fills before `share`.
class NewCharacters : public ZoraPrimitives {
protected:
    NewCharacters() {
        for (std::uint32_t guid : kTemplateGuids)
            lot.code.addType(templateType(guid));
        stack = &lot.add(ObjectSpec{.arrays = {{7, 8, 9}}});
        lot.setStack(stack->id);
        lot.frame().locals.assign(4, 0);
    }

    void share() { lot.world.setNeighborhood(hood.share()); }
    void useCatalog() {
        lot.world.genetics = [this]() -> const content::GeneticsCatalog& { return catalog; };
    }
    void locals(std::int16_t kind, std::int16_t age, std::int16_t sex, std::int16_t species) {
        lot.frame().locals = {kind, age, sex, species};
    }

    // One run of the node; the answer's value is the step word.
    StepAnswer run(const NewCharacterOperands& operands) {
        const bhav::Instruction instruction = newCharacterInstruction(operands);
        return lot.attempt([&](sim::vm_detail::Execution& execution, StepAnswer& answer) {
            answer.value = static_cast<std::int16_t>(execution.makeNewCharacter(instruction, lot.frame()));
        });
    }

    // Neighbors 1 (a woman) and 2 (a man), each of a person type in a group of its own; the test shares them.
    void addParents() {
        hood.neighbor(1, kFirstParentGuid, personDataOf(231, {{kPersonGender, 1}}));
        hood.neighbor(2, kSecondParentGuid, personDataOf(231));
        for (std::uint32_t guid : {kFirstParentGuid, kSecondParentGuid}) {
            sim::ObjectType type = templateType(guid, 60);
            type.group = guid;
            lot.code.addType(type);
        }
    }
    // Both runs of a birth of one child to neighbors 1 and 2; the child's neighbor id.
    std::int16_t bornChild() {
        for (int pass = 0; pass < 2; ++pass) {
            lot.thread.temps[0] = 1;
            run({.flags = kBirthFlags, .firstParent = 1, .secondParent = 2});
        }
        EXPECT_EQ(stack->objectArrays[0].size(), 1u);
        return stack->objectArrays[0].empty() ? std::int16_t{0} : stack->objectArrays[0].front();
    }

    const sim::SavedNeighbor& made(std::int16_t id) {
        const sim::SavedNeighbor* record = lot.world.neighbor(id);
        EXPECT_NE(record, nullptr) << id;
        static const sim::SavedNeighbor none;
        return record ? *record : none;
    }
    const sim::ObjectType& typeOf(std::uint32_t guid) {
        const sim::ObjectType* type = lot.code.objectType(guid);
        EXPECT_NE(type, nullptr) << guid;
        static const sim::ObjectType none;
        return type ? *type : none;
    }

    NeighborhoodBuilder hood;
    content::GeneticsCatalog catalog;
    sim::SimObject* stack = nullptr;
};

// The same lot with one neighbor in its shared neighborhood, asked for an adult male of species 0.
class GrownCharacters : public NewCharacters {
protected:
    GrownCharacters() {
        hood.neighbor(1, 0x11111111, personDataOf(231));
        share();
        locals(0, 8, 2, 0);
    }
};

} // namespace wrn::test
