#include "seed_sink.h"

// An options file as the game writes it, and the template a missing file starts from.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("userProps.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cGZPropertySetString>\r\n"
                               "  <AnyBoolean key=\"fuzzOption\" type=\"0xcba908e1\">true</AnyBoolean>\r\n"
                               "  <AnyUint32 key=\"optionLighting\" type=\"0xeb61e4f7\">2</AnyUint32>\r\n"
                               "  <AnyString key=\"town\" type=\"0x0b8bea18\"/>\r\n"
                               "</cGZPropertySetString>\r\n");
    seeds.add("template.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cGZPropertySetString>\r\n"
                              "</cGZPropertySetString>\r\n");
}
