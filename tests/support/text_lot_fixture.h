#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/object_type.h"
#include "sim/primitives/dialogs/dialogs.h"
#include "sim/primitives/dialogs/object_names.h"
#include "sim/vm/vm.h"
#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"
#include "support/primitive_harness.h"

namespace wrn::test {

// A lot for names, tokens, notifications and dialogs: me is Mia (object 1, the person of neighbor 2), object 2 a
// lamp with two attributes; the neighborhood holds Mia, Ann Lee (3), Bo without a surname (5) and a neighbor whose
// GUID names no type (7). The frame has eight locals; the dialogs' hooks are installed.
struct TextLot : PrimitiveHarness {
    static constexpr std::uint32_t kMiaGuid = 0x0001A1A1;
    static constexpr std::uint32_t kAnnGuid = 0x0002A2A2;
    static constexpr std::uint32_t kBoGuid = 0x0003B0B0;
    static constexpr std::uint32_t kUntypedGuid = 0x00040707;
    static constexpr std::uint32_t kLampGuid = 0x11112222;
    static constexpr std::uint32_t kPeopleGroup = 0x7F00AA00; // the persons' types
    static constexpr std::uint32_t kLampGroup = 0x7F00BB00;
    static constexpr std::int16_t kMia = 2, kAnn = 3, kBo = 5, kUntyped = 7, kUnknown = 9;
    static constexpr std::uint16_t kLampTexts = 4; // the lamp's catalog list

    TextLot() : PrimitiveHarness(8) {
        sim::vm_detail::installDialogs(vm.hooks);
        NeighborhoodBuilder builder;
        builder.neighbor(kMia, kMiaGuid);
        builder.neighbor(kAnn, kAnnGuid);
        builder.neighbor(kBo, kBoGuid);
        builder.neighbor(kUntyped, kUntypedGuid);
        world.setNeighborhood(builder.share());
        addNamedType(kMiaGuid, kPeopleGroup, 1, {"Mia"}, 2);
        addNamedType(kAnnGuid, kPeopleGroup, 2, {"Ann", "", "Lee"}, 2);
        addNamedType(kBoGuid, kPeopleGroup, 3, {"Bo"}, 2);
        addNamedType(kLampGuid, kLampGroup, kLampTexts, {"Lamp"});
        mia = &person(kMiaGuid);
        lamp = &add(ObjectSpec{.guid = kLampGuid, .attributes = 2});
        setMe(*mia);
    }

    // A type whose catalog list (definition word 41) holds the texts.
    void addNamedType(std::uint32_t guid, std::uint32_t group, std::uint16_t list, std::vector<std::string> texts,
                      std::uint16_t kind = 4, std::size_t words = 80) {
        sim::ObjectType type;
        type.group = group;
        type.definition = definitionOf({{objd_word::kKind, kind},
                                        {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                        {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                        {sim::vm_detail::kCatalogTextsWord, list}},
                                       words);
        code.addType(std::move(type));
        code.catalogTexts[{group, list}] = std::move(texts);
    }

    // The frame's locals from the front.
    void setLocals(std::initializer_list<std::int16_t> values) {
        frame().locals.assign(8, 0);
        std::size_t at = 0;
        for (std::int16_t value : values)
            frame().locals[at++] = value;
    }

    // The text as the frame expands it, with the picture it leaves; a stop fails the test.
    std::string expand(const std::string& text) {
        picture = {};
        std::string expanded;
        StepAnswer answer = attempt([&](sim::vm_detail::Execution& execution, StepAnswer&) {
            expanded = execution.expandTokens(text, frame(), picture);
        });
        EXPECT_FALSE(answer.stopped) << answer.message;
        return expanded;
    }

    // One dialog or camera run of the instruction: its answer, or the stop that ended it.
    StepAnswer run(const bhav::Instruction& instruction) {
        return attempt([&](sim::vm_detail::Execution& execution, StepAnswer& answer) {
            const std::uint16_t result = instruction.opcode == 35 ? execution.cameraControl(instruction, frame())
                                                                  : execution.dialog(instruction, frame());
            answer.value = static_cast<std::int16_t>(result);
        });
    }

    sim::SimObject* mia = nullptr;
    sim::SimObject* lamp = nullptr;
    sim::vm_detail::Execution::TokenPicture picture;
};

} // namespace wrn::test
