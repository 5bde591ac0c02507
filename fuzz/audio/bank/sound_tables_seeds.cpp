/*
 * Writes starting inputs for each reader the target runs: binary words, two texts, and property
 * sets in XML and in binary form, so that both encodings reach the parse.
 */
#include "formats/code/propset.h"
#include "seed_sink.h"
#include "support/byte_builder.h"

// A hit list, an audio ini text, a modifier list, and property sets of track settings and of tuning.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    test::ByteBuilder hitList;
    // After the words 0 and 2 come two pairs of words, a pair for each 64-bit sample key.
    hitList.u32(0).u32(2).u32(0xFF001234).u32(0x89ABCDEF).u32(0xFF005678).u32(0x01234567);
    seeds.add("hit-list.bin", hitList.bytes);
    seeds.add("packed.ini", "; sounds\r\n[PackedDBSegments]\r\nsegment0=1;%DataDirectory%Res\\Sound\\Vox.package\r\n"
                            "[Other]\r\nx=1;%DataDirectory%Res\\Sound\\Other.package\r\n");
    // The spaces around the first name and the empty piece between two commas exercise the
    // splitting, not just the lookup of names.
    seeds.add("modifiers.txt", " DestSurfaceType ,vox,,objectquality,alias");
    using namespace wrn::propset;
    seeds.add("track-settings.xml", writeXml({{AnyString, "0xFF90AAC8", 0, "2048", {}},
                                              {AnyString, "0xfff7b8df", 0, "1", {}},
                                              {AnyString, "0xFF0150F2", 0, "0", {}},
                                              {AnyString, "0xFFE1CF85", 0, "50.9", {}}}));
    // 1e9 is far past the 60000 that the target allows for the fade-out time, so the reader has to
    // bound it.
    seeds.add("tuning.bin", writeBinary({{AnyString, "MaxPlayingSoundsPerPerformanceLevel", 0, "8,12,16", {}},
                                         {AnyString, "SimSpeedPitchMultipliers", 0, "1,1,1.2,1.5,2", {}},
                                         {AnyString, "dippingstarttime", 0, "0.25", {}},
                                         {AnyString, "trackfadeouttime", 0, "1e9", {}}}));
}
