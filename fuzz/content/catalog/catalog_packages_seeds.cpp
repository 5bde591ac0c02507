/*
 * Builds four small packages from lists of typed property records and adds them as seeds for the
 * catalog package target. Their values are given as text, which lets one package mix spellings of
 * numbers, flags and names. Several records are near duplicates or hold values at the edge of what
 * a reader can take.
 */
#include "seed_sink.h"

#include "support/catalog_package.h"

// One small package of each catalog: skins, hairs and eyes; materials with defaults and flags; fences; neighborhood
// objects.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using wrn::test::catalogPackage;
    // "Tan" and "tan" differ only in case, which exercises the rule of one colour for each family.
    // The genetic values cover a fraction, an exponent (1e3 is 1000) and "nan", which the target
    // forbids a kept colour to have.
    seeds.add("skins.package",
              catalogPackage({{0x4C158081, 1, {{"family", "Tan"}, {"genetic", "0.5"}}},
                              {0x8C1580B5, 2, {{"family", "Black"}, {"genetic", "1e3"}}},
                              {0x2C1FD8A1, 3, {{"family", "Blue"}, {"genetic", "2"}, {"subtype", "3"}}},
                              {0x4C158081, 4, {{"family", "tan"}, {"genetic", "nan"}}}}));
    // Both materials are marked as default, one with "true" and one with "1", and their model and
    // subset names differ in case and in the _cres ending.
    seeds.add("materials.package", catalogPackage({{0x4C697E5A,
                                                    9,
                                                    {{"modelName", "Chair_cres"},
                                                     {"subsetName", "frame"},
                                                     {"name", "Oak"},
                                                     {"family", "wood"},
                                                     {"materialStateFlags", "0x3"},
                                                     {"defaultMaterial", "true"},
                                                     {"objectGUID", "010"}}},
                                                   {0x4C697E5A,
                                                    2,
                                                    {{"modelName", "chair"},
                                                     {"subsetName", "Frame"},
                                                     {"name", "Ash"},
                                                     {"family", "wood"},
                                                     {"defaultMaterial", "1"}}}}));
    // The guids are written in hex and in decimal, and the flag is on in one record and off in the
    // other.
    seeds.add("fences.package", catalogPackage({{0x2CB230B8, 1, {{"guid", "0x10"}, {"isgreenhouse", "true"}}},
                                                {0x2CB230B8, 2, {{"guid", "12"}, {"isgreenhouse", "0"}}}}));
    // 4294967338 is 2^32 + 42, so cut to 32 bits it would become 42, the guid of the first record.
    // The second record has a guid that is no decimal number and no model name.
    seeds.add("nhood_objects.package",
              catalogPackage({{0x6D619378, 1, {{"guid", "42"}, {"modelname", "oak"}, {"sort", "trees"}}},
                              {0x6D619378, 2, {{"guid", "abc"}}},
                              {0x6D619378, 3, {{"guid", "4294967338"}, {"modelname", "wrapped"}}}}));
}
