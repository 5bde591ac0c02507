/*
 * Writes each chain's sample as a plain and as an archived record, then adds two records of older
 * versions made by the test builder instead of the library's writer.
 */
#include "formats/scene/cobject.h"
#include "seed_sink.h"
#include "support/cobject_builder.h"

#include <string>

// Every chain in both forms, and the older versions only the game-state reader takes.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using wrn::cobject::Chain;
    for (Chain chain : {Chain::Object, Chain::Animatable, Chain::Person}) {
        // The enum's number goes into the seed name, keeping the three chains' names distinct;
        // renumbering Chain renames the seeds.
        std::string name = std::to_string(static_cast<int>(chain));
        wrn::cobject::Record record = wrn::test::sampleCObject(chain);
        seeds.add("chain" + name + ".record", wrn::cobject::writeRecord(record));
        seeds.add("chain" + name + ".archived", wrn::cobject::writeArchived(record));
    }
    wrn::test::CObjectVersions old{14, 12, 7, 1, false};
    seeds.add("object14.record", wrn::test::buildCObject(wrn::test::sampleCObject(Chain::Person), old));
    wrn::test::CObjectVersions oldest{12, 8, 1, 1, true};
    seeds.add("object12.record", wrn::test::buildCObject(wrn::test::sampleCObject(Chain::Animatable), oldest));
}
