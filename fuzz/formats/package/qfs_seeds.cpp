#include "formats/package/qfs.h"
#include "seed_sink.h"
#include "support/payloads.h"

#include <string>

// Packed streams of each payload kind at a few sizes, so the fuzzer starts from every command form.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::Payload;
    for (Payload kind : {Payload::TextLike, Payload::Random, Payload::TwoSymbol, Payload::RunHeavy}) {
        for (std::size_t size : {1u, 40u, 700u, 3000u}) {
            std::string name = std::string(test::payloadName(kind)) + "-" + std::to_string(size) + ".qfs";
            seeds.add(name, qfs::compress(test::makePayload(kind, size, static_cast<std::uint32_t>(size))));
        }
    }
    seeds.add("empty.qfs", qfs::compress({}));
}
