/*
 * Writes six lot packages, each from its own LotPackageBuilder, whose chained calls add records or
 * alter them before build() turns them into bytes. The first two hold well-formed records. The
 * next three keep one wall graph whole beside damaged records, and the last holds a type table
 * alone.
 */
#include "seed_sink.h"
#include "support/cobject_builder.h"
#include "support/lot_package_builder.h"

// Lot packages holding each record kind the lot reader takes, with objects tied to their types, and packages that
// stop the read or only add problems, so the target's error rule is reached from the seeds alone.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::LotPackageBuilder;
    using xobj::RecordKind;
    LotPackageBuilder build;
    build.worldBounds({0, 0, -1, 9, 9, 1})
        .wallGraph(5, test::sampleWallGraph(-1, 2))
        .wallGraph(0x18, test::sampleWallGraph(-1, 2))
        .wallGraph(7, test::sampleWallGraph(0, 1))
        .wallLayer(4, {{1, 2, 3, 4}})
        .stringMap(0x0D, {{1, {"brick", 2}}})
        .grid(0, test::sampleGrid(3, 3, 2, 2))
        .compressed()
        .listGrid(0x0C, {1, 1, 1, {{4, 5}}})
        .flatGrid(15222, test::sampleFlatGrid(3, 3))
        .fencePosts({{0, 1, 1, 2}})
        .roofs({roofs::Roof{}})
        .poolCorners({0, 3, 4, 2})
        .relationship(0x00020005, {1, 2});
    seeds.add("build.package", build.build());

    // The object map joins the saved objects to the type table by number: object 3 goes with type
    // 1, and object 4 with type 2. Type 2 is of the person kind, so object 4 is saved as a Person
    // and its scene object uses the Person chain. Changing one of these numbers or kinds alone
    // would untie the set.
    LotPackageBuilder objects;
    objects.objectTypes({85, 0, {test::sampleTypeEntry(1), test::sampleTypeEntry(2, objt::kPersonKind)}})
        .objectMap(test::sampleObjectMap({{3, 1}, {4, 2}}))
        .savedObject(3, test::sampleLotObject(3, RecordKind::Object), RecordKind::Object)
        .savedObject(4, test::sampleLotObject(4, RecordKind::Person), RecordKind::Person)
        .sceneObject(4, test::sampleCObject(cobject::Chain::Person));
    seeds.add("objects.package", objects.build());

    LotPackageBuilder guardedDamage;
    guardedDamage.wallGraph(5, test::sampleWallGraph(-1, 2))
        .wallGraph(0x18, test::sampleWallGraph(-1, 2))
        .cut(70)
        .wallLayer(4, {{1, 2, 3, 4}})
        .cut(3);
    seeds.add("guarded-records-cut.package", guardedDamage.build());

    // Here the damage falls on graph 7, after a whole graph 5, where the package before it damages
    // graph 0x18 and the wall layer instead. The pair differs in which records are hurt, so keep
    // the kinds apart when editing.
    LotPackageBuilder coreDamage;
    coreDamage.wallGraph(5, test::sampleWallGraph(-1, 2)).wallGraph(7, test::sampleWallGraph(0, 1)).cut(70);
    seeds.add("core-wall-graph-cut.package", coreDamage.build());

    LotPackageBuilder brokenCorners;
    brokenCorners.wallGraph(5, test::sampleWallGraph(-1, 2)).poolCorners({0, 3, 4, 2}).badQfs();
    seeds.add("pool-corners-bad-qfs.package", brokenCorners.build());

    LotPackageBuilder untied;
    untied.objectTypes({85, 0, {test::sampleTypeEntry(1)}});
    seeds.add("type-table-without-map.package", untied.build());
}
