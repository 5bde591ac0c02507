#include "seed_sink.h"
#include "support/object_code_builder.h"

#include <string>

// One tree per header format, holding a node of each opcode that has an upgrade rule at node version 0.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    std::vector<test::BhavNode> nodes;
    for (std::uint16_t opcode : {16, 22, 25, 26, 31, 36, 45, 46, 50, 51, 107, 109, 110, 113, 256, 2})
        nodes.push_back({.opcode = opcode,
                         .trueTarget = 1,
                         .falseTarget = 254,
                         .operands = {0x0F, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F, 0x9F, 0xAF, 0xBF}});
    for (std::uint16_t format = 0x8000; format <= 0x8009; ++format) {
        test::BhavSpec spec{.format = format, .argumentCount = 2, .localCount = 1, .nodes = nodes, .trailing = {0}};
        seeds.add("format-" + std::to_string(format - 0x8000) + ".bhav", test::bhavResource(spec).bytes);
    }
}
