#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "seed_sink.h"

// A household, its version-76 form, a family history with one item and family ties.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    fami::Family family;
    family.currentLot = 3;
    family.vacationLot = 3;
    family.funds = 20000;
    family.members = {1, 2};
    family.secondFunds = 20000;
    std::vector<std::uint8_t> household = fami::write(family);
    seeds.add("family-85", household);
    // Version 76: no vacation lot, value4, value10 or second funds, and one older value after the funds.
    std::vector<std::uint8_t> older{household.begin(), household.begin() + 16};
    older[4] = 76;
    older.insert(older.end(), household.begin() + 24, household.begin() + 32);
    older.insert(older.end(), 4, 0);
    older.insert(older.end(), household.begin() + 32, household.end() - 8);
    seeds.add("family-76", older);
    fami::HistoryItem item;
    item.switches = {true, false, true};
    item.texts = {"moved in"};
    seeds.add("history", fami::writeHistory({item}));
    famt::FamilyTies ties;
    ties.zora = {{1, 1, {{0, 2}, {3, 4}}}, {2, 1, {}}};
    seeds.add("ties", famt::write(ties));
}
