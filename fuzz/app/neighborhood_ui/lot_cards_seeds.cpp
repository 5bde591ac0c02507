/*
 * Builds three record streams with the formats' own writers, each record framed by `append`. Order
 * matters: the second seed reuses the first's family after changing it, and the third extends the
 * first's bytes.
 */
#include "app/neighborhood_ui/lot_cards_input.h"

#include "formats/code/str.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/sdsc.h"
#include "seed_sink.h"

// A family on its lot with its names and a Zora, an apartment building with a tenant, and a damaged family.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using lotcards::append;
    nhood::LotDescriptionRecord lot;
    lot.lotNumber = 2;
    lot.info.name = "home";
    fami::Family family;
    family.currentLot = 2;
    family.vacationLot = 2;
    family.funds = 100;
    family.members = {7, 8};
    str::Record names{.name = "", .entries = {{1, "Family", ""}, {1, "About them", ""}}};
    sdsc::Record zora;
    zora.zoraId = 7;
    zora.personData[58] = 2;

    std::vector<std::uint8_t> home;
    // The kind indexes `kTypes`: 0 lot, 1 family, 2 names, 3 Zora. Family and names share instance
    // 5.
    append(home, 0, 2, nhood::writeLotDescriptionRecord(lot));
    append(home, 1, 5, fami::write(family));
    append(home, 2, 5, str::writeRecord(names));
    append(home, 3, 1, sdsc::writeRecord(zora));
    seeds.add("family_home.bin", home);

    nhood::LotDescriptionRecord building;
    building.info.lotType = 8;
    building.lotNumber = 3;
    building.tenants = {{.lot = 11}, {.lot = 12}};
    // Now the first tenant's lot; the vacation lot stays 2.
    family.currentLot = 11;
    std::vector<std::uint8_t> apartments;
    append(apartments, 0, 3, nhood::writeLotDescriptionRecord(building));
    append(apartments, 1, 6, fami::write(family));
    append(apartments, 3, 1, sdsc::writeRecord(zora));
    seeds.add("apartments.bin", apartments);

    std::vector<std::uint8_t> damaged = home;
    // Framed correctly as 1, 9, 3, 0, then the three bytes, so only the family's content is
    // damaged.
    append(damaged, 1, 9, {1, 2, 3});
    seeds.add("damaged_family.bin", damaged);
}
