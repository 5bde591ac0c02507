/*
 * Builds archive records in memory from the sample objects of the test support code and writes
 * them with the archive's own writer. The first archive is dense, the second has one object with a
 * single empty part.
 */
#include "formats/objects/object_archive.h"
#include "seed_sink.h"
#include "support/cobject_builder.h"
#include "support/xobj_builder.h"

// One archive of two objects with every value type, nested lists, and each scene record chain.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::archive;
    // Takes the groups by value and moves them into the part, so each call makes an independent
    // part around a fresh sample object.
    auto part = [](std::vector<NamedValues> groups) {
        Part made{wrn::test::sampleSavedObject(wrn::xobj::kWrittenVersion, wrn::xobj::RecordKind::Object),
                  std::move(groups)};
        made.object.floats[0] = 0; // a part starts with a zero word
        return made;
    };
    // A list inside the list, holding an empty value and a text, so reading has to recurse.
    Value inner{5, 0, {}, {Value{0, 8, {}, {}}, Value{4, 0, "inner", {}}}};
    // The first members run from 0 to 5 in order, ending with the nested list.
    std::vector<Value> values{Value{0, 1, {}, {}}, Value{1, 2, {}, {}},    Value{2, 3, {}, {}},
                              Value{3, 1, {}, {}}, Value{4, 0, "key", {}}, inner};
    Record record;
    record.keys = {{1, 2, 3}};
    // Animatable and Person chains go here; the plain archive below carries the Object chain.
    record.objects.push_back(
        {0x44, 9, {part({{5, "state", values}}), part({})}, wrn::test::sampleCObject(wrn::cobject::Chain::Animatable)});
    record.objects.push_back({0x45, 0, {part({})}, wrn::test::sampleCObject(wrn::cobject::Chain::Person)});
    seeds.add("two_objects.archive", writeRecord(record));
    Record plain;
    plain.objects.push_back({7, 0, {part({})}, wrn::test::sampleCObject(wrn::cobject::Chain::Object)});
    seeds.add("plain.archive", writeRecord(plain));
}
