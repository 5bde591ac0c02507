/*
 * Passes one property list, then an empty one, through both writers, and adds an XML text that is
 * written by hand.
 */
#include "formats/code/propset.h"
#include "seed_sink.h"

#include <bit>
#include <vector>

// One property of every type, in both forms, and an empty set.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::propset;
    // Numbers are held as raw 32-bit patterns: 0xFFFFFFFF is -1 in the signed entry. The name and
    // text contain characters that XML must escape or may quote with.
    std::vector<Property> properties{
        {AnyBoolean, "flag", 1, "", {}},          {AnyUint32, "age", 0x1F, "", {}},
        {AnySint32, "delta", 0xFFFFFFFF, "", {}}, {AnyFloat32, "scale", std::bit_cast<std::uint32_t>(0.1f), "", {}},
        {AnyString, "name<&>", 0, "it's", {}},    {AnyStringSet, "tags", 0, "", {"a", ""}},
        {AnyStringSet, "none", 0, "", {}},
    };
    seeds.add("every-type.bin", writeBinary(properties));
    seeds.add("every-type.xml", writeXml(properties));
    seeds.add("empty.bin", writeBinary({}));
    seeds.add("empty.xml", writeXml({}));
    seeds.add("loose.xml", "<cGZPropertySetString>\r\n<AnyUint32 key=\"age\" type=\"0xeb61e4f7\"> 0x10 </AnyUint32>\r\n"
                           "<AnyString key=\"n\"/>\r\n</cGZPropertySetString>\r\n");
}
