/*
 * Crosses 11 versions with two header forms into 22 seeds, all built from the same interaction
 * spec.
 */
#include "seed_sink.h"
#include "support/object_code_builder.h"

#include <string>

// One table per layout step, in both header forms, each with motive effects (and pet effects where stored).
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // One spec serves every version, so it fills both the ordinary and the pet groups; the version
    // passed to the builder is what varies.
    test::TtabInteractionSpec interaction{.actionTree = 0x1001,
                                          .checkTree = 0x1002,
                                          .storedFlags = 0x50,
                                          .number = 2,
                                          .attenuationValue = 0.5f,
                                          .groups = {{{1, 2, 3}}, {{4, 5, 6}}},
                                          .petGroups = {{{{7, 8, 9}}}}};
    for (std::uint32_t version : {8u, 9u, 0x43u, 0x44u, 0x45u, 0x46u, 0x4Au, 0x4Cu, 0x52u, 0x53u, 0x54u}) {
        for (auto header : {test::TtabHeader::Classic, test::TtabHeader::Extended}) {
            // The interaction is listed twice, so both entries have number 2 and a search by
            // number meets a duplicate.
            test::TtabSpec spec{.header = header,
                                .version = version,
                                .interactions = {interaction, interaction},
                                .trailer = {2, 'o', 'k'}};
            // Header form and version together keep the names distinct; the version is decimal, so
            // 0x43 gives classic-67.ttab.
            std::string name = std::string(header == test::TtabHeader::Classic ? "classic-" : "extended-") +
                               std::to_string(version) + ".ttab";
            seeds.add(name, test::ttabResource(spec).bytes);
        }
    }
}
