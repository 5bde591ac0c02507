#include "formats/objects/xobj.h"
#include "seed_sink.h"
#include "support/xobj_builder.h"

#include <string>
#include <vector>

// Each record kind at the versions where the layout changes most, behind the kind and version bytes the target
// reads first.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using xobj::RecordKind;
    const char* kindNames[] = {"object", "xmto", "person"};
    for (RecordKind kind : {RecordKind::Object, RecordKind::Xmto, RecordKind::Person}) {
        for (std::uint32_t version : {0u, 24u, 55u, 102u, 146u, 150u, 165u, 181u, 205u, 216u}) {
            std::vector<std::uint8_t> input{static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(version), 0};
            std::vector<std::uint8_t> record = test::buildSavedObject(test::sampleSavedObject(version, kind), kind);
            input.insert(input.end(), record.begin(), record.end());
            seeds.add(std::string(kindNames[int(kind)]) + "-" + std::to_string(version), input);
        }
    }
    // Older people whose state is cut, so it can't be read: their upgrade must read back too.
    for (std::uint32_t version : {150u, 205u}) {
        std::vector<std::uint8_t> input{static_cast<std::uint8_t>(RecordKind::Person),
                                        static_cast<std::uint8_t>(version), 0};
        std::vector<std::uint8_t> record =
            test::buildSavedObject(test::sampleSavedObject(version, RecordKind::Person), RecordKind::Person);
        input.insert(input.end(), record.begin(), record.end() - 5);
        seeds.add("person-" + std::to_string(version) + "-state-cut", input);
    }
    test::XobjLayout archived;
    archived.withName = false;
    archived.archivedTexts = true;
    std::vector<std::uint8_t> input{0, 216, 0};
    std::vector<std::uint8_t> body =
        test::buildSavedObject(test::sampleSavedObject(216, RecordKind::Object), RecordKind::Object, archived);
    input.insert(input.end(), body.begin(), body.end());
    seeds.add("archived-object", input);
}
