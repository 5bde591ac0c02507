/*
 * Checks how objects and neighbors get their display names out of catalog texts and the given
 * names held by the World. A TextLot supplies the people, the lamp and their types; the tests
 * change it and ask again. An Execution made before such a change answers with the new data, so
 * names are looked up at the call and not kept.
 */
#include "sim/primitives/dialogs/object_names.h"

#include "support/text_lot_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace wrn::sim {
namespace {

using test::TextLot;
using Names = std::optional<std::pair<std::string, std::string>>;

TEST(ObjectNames, catalogNameIsTheFirstCatalogTextOfTheType) {
    TextLot lot;
    lot.addNamedType(0x0000CAFE, TextLot::kLampGroup, 9, {});
    vm_detail::Execution run = lot.execution();
    EXPECT_EQ(run.catalogName(TextLot::kLampGuid), "Lamp");
    EXPECT_EQ(run.catalogName(0x0000CAFE), ""); // its list has no text 0
    EXPECT_EQ(run.catalogName(0x0BADBEEF), ""); // no such type
}

TEST(ObjectNames, objectNamePrefersTheFirstNameGivenOnTheLot) {
    TextLot lot;
    vm_detail::Execution run = lot.execution();
    EXPECT_EQ(run.objectName(*lot.mia), "Mia");
    EXPECT_EQ(run.objectName(*lot.lamp), "Lamp");
    lot.world.setNeighborFirstName(TextLot::kMia, "Mira");
    EXPECT_EQ(run.objectName(*lot.mia), "Mira");
    // A given name counts only for a person: the lamp's GUID held by a neighbor changes nothing.
    lot.world.setNeighborFirstName(TextLot::kAnn, "Anna");
    // The GUID is spread over two 16-bit words, and the casts keep the low 16 bits of what they
    // are given. The lamp now has Ann's GUID but is still no person, so the answer is the type's
    // catalog text "Ann" and not the given "Anna".
    lot.lamp->definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(TextLot::kAnnGuid);
    lot.lamp->definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(TextLot::kAnnGuid >> 16);
    EXPECT_EQ(run.objectName(*lot.lamp), "Ann");
}

TEST(ObjectNames, anObjectOfFewerThanTenDefinitionWordsIsNamedByTheTypeOfGuidZero) {
    TextLot lot;
    // The spec still asks for the lamp's GUID, yet nine words can't hold it, so the object isn't
    // called "Lamp".
    sim::SimObject& shortOne = lot.add(test::ObjectSpec{.guid = TextLot::kLampGuid, .definitionWords = 9});
    vm_detail::Execution run = lot.execution();
    EXPECT_EQ(run.objectName(shortOne), "");
    lot.addNamedType(0, TextLot::kLampGroup, 11, {"Nameless"});
    EXPECT_EQ(run.objectName(shortOne), "Nameless");
}

TEST(ObjectNames, neighborNamesAreCatalogTextsZeroAndTwoWithGivenNamesReplacingTheirPart) {
    TextLot lot;
    EXPECT_EQ(vm_detail::neighborNames(lot.world, lot.code, TextLot::kAnn), Names({"Ann", "Lee"}));
    EXPECT_EQ(vm_detail::neighborNames(lot.world, lot.code, TextLot::kBo), Names({"Bo", ""}));
    EXPECT_EQ(vm_detail::neighborNames(lot.world, lot.code, TextLot::kUntyped), Names({"", ""}));
    // A neighbor without any name yields two empty strings, while an id nobody has yields no pair,
    // so callers can tell the two apart.
    EXPECT_EQ(vm_detail::neighborNames(lot.world, lot.code, TextLot::kUnknown), std::nullopt);
    lot.world.setNeighborSurname(TextLot::kAnn, "Park");
    EXPECT_EQ(vm_detail::neighborNames(lot.world, lot.code, TextLot::kAnn), Names({"Ann", "Park"}));
    lot.world.setNeighborFirstName(TextLot::kUntyped, "Uma");
    EXPECT_EQ(vm_detail::neighborNames(lot.world, lot.code, TextLot::kUntyped), Names({"Uma", ""}));
    // The run's own form asks its World.
    EXPECT_EQ(lot.execution().neighborNames(TextLot::kAnn), Names({"Ann", "Park"}));
}

TEST(ObjectNames, fullNameJoinsWithOneSpaceOrTakesTheOneThatIsThere) {
    EXPECT_EQ(vm_detail::fullName("Ann", "Lee"), "Ann Lee");
    EXPECT_EQ(vm_detail::fullName("Ann", ""), "Ann");
    EXPECT_EQ(vm_detail::fullName("", "Lee"), "Lee");
    EXPECT_EQ(vm_detail::fullName("", ""), "");
}

} // namespace
} // namespace wrn::sim
